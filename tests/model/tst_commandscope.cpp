// The command boundary: the number of the command running, nested scopes
// that end the command only with the outermost, and the end hooks that
// code collecting work for the end of a command registers.

#include "model/CommandScope.h"

#include <QtTest>

#include <optional>

using namespace qme;

class TestCommandScope : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void numberedPerOutermostScope();
    void hooksRunAtTheOutermostEnd();
    void hooksChangedWhileRunning();
    void hooksRunOnRequest();

private:
    QList<qint32> m_hooks;
};

void TestCommandScope::cleanup()
{
    for (const qint32 id : std::as_const(m_hooks))
        gRemoveCommandEndHook(id);
    m_hooks.clear();
    QVERIFY(!gbCommandOpen());
}

void TestCommandScope::numberedPerOutermostScope()
{
    QVERIFY(!gbCommandOpen());
    QCOMPARE(gCommandNumber(), quint64(0));
    quint64 first = 0;
    {
        const CommandScope outer;
        first = gCommandNumber();
        QVERIFY(first != 0);
        {
            const CommandScope inner;
            QCOMPARE(gCommandNumber(), first);
        }
        QVERIFY(gbCommandOpen());
        QCOMPARE(gCommandNumber(), first);
    }
    QVERIFY(!gbCommandOpen());
    QCOMPARE(gCommandNumber(), quint64(0));
    const CommandScope next;
    QVERIFY(gCommandNumber() > first);
}

void TestCommandScope::hooksRunAtTheOutermostEnd()
{
    QStringList ran;
    m_hooks << giAddCommandEndHook([&ran] {
        ran << QStringLiteral("first, open %1").arg(gbCommandOpen());
    });
    m_hooks << giAddCommandEndHook([&ran] { ran << QStringLiteral("second"); });
    {
        const CommandScope outer;
        {
            const CommandScope inner;
        }
        QVERIFY(ran.isEmpty());
    }
    QCOMPARE(ran, QStringList({"first, open 0", "second"}));

    // A hook may open a command of its own: its end does not run the hooks
    // again.
    ran.clear();
    gRemoveCommandEndHook(m_hooks.takeLast());
    m_hooks << giAddCommandEndHook([&ran] {
        const CommandScope flush;
        ran << QStringLiteral("flush");
    });
    {
        const CommandScope command;
    }
    QCOMPARE(ran, QStringList({"first, open 0", "flush"}));
}

void TestCommandScope::hooksChangedWhileRunning()
{
    // A hook removed by an earlier one does not run; one added runs from
    // the next end on.
    QStringList ran;
    qint32 second = 0;
    m_hooks << giAddCommandEndHook([&] {
        ran << QStringLiteral("first");
        gRemoveCommandEndHook(second);
        if (ran.size() == 1)
            m_hooks << giAddCommandEndHook([&ran] { ran << QStringLiteral("added"); });
    });
    second = giAddCommandEndHook([&ran] { ran << QStringLiteral("second"); });
    m_hooks << second;
    {
        const CommandScope command;
    }
    QCOMPARE(ran, QStringList({"first"}));
    {
        const CommandScope command;
    }
    QCOMPARE(ran, QStringList({"first", "first", "added"}));
}

void TestCommandScope::hooksRunOnRequest()
{
    // The program's end runs the hooks while its command is still open.
    int runs = 0;
    m_hooks << giAddCommandEndHook([&runs] { ++runs; });
    std::optional<CommandScope> command;
    command.emplace();
    gRunCommandEndHooks();
    QCOMPARE(runs, 1);
    QVERIFY(gbCommandOpen());
    command.reset();
    QCOMPARE(runs, 2);
}

QTEST_GUILESS_MAIN(TestCommandScope)
#include "tst_commandscope.moc"
