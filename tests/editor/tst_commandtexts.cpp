// The status lines of whole commands, in-process on the demo form against
// the simulated host: start-up and Save each fetch a status line's text once
// and fill in its percentages every time; a text changed in the host between
// two Saves is shown by the second.

#include "DesignGenerator.h"
#include "EditorRunFixture.h"
#include "ForwardingMainWindow.h"

#include "model/MainWindowServices.h"
#include "model/globals.h"

#include <QAction>
#include <QSqlQuery>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The main window's services, recording every status line on its way to
// the window.
class StatusRecorder : public ForwardingMainWindow
{
public:
    using ForwardingMainWindow::ForwardingMainWindow;

    void setStatusText(const QString &text) override
    {
        texts << text;
        ForwardingMainWindow::setStatusText(text);
    }

    QStringList texts;
};

// The codes of the get.message calls among calls, in order.
QStringList messageCodes(const QStringList &calls)
{
    QStringList codes;
    for (const QString &call : calls)
        codes << call.section(QLatin1Char('"'), 1, 1).trimmed();
    return codes;
}

} // namespace

class TestCommandTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUpFetchesEachStatusTextOnce();
    void saveFetchesItsStatusTextsOncePerCommand();

private:
    EditorRunFixture f;
};

void TestCommandTexts::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.reason()));
}

void TestCommandTexts::cleanup()
{
    QVERIFY(f.platform->prompts.verifyAllShown());
    f.tearDown();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestCommandTexts::startUpFetchesEachStatusTextOnce()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    // The load's percentages and the 95% of the labels share one text.
    const QStringList codes = messageCodes(f.calls({QStringLiteral("get.message")}));
    QCOMPARE(codes.count(QStringLiteral("kxqmrs0405")), 1);
    QCOMPARE(codes.count(QStringLiteral("kxqmrs0401")), 1);
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
}

void TestCommandTexts::saveFetchesItsStatusTextsOncePerCommand()
{
    frm_QuillmarEditor &w = f.open();
    QVERIFY(!w.programEnded());
    EditorRunFixture::growDesignTo(w, 150);
    StatusRecorder watch(w);
    const auto storePercentages = [&watch](const QString &before, const QString &after) {
        QStringList shown;
        for (const QString &text : std::as_const(watch.texts)) {
            if (text.startsWith(before) && text.endsWith(QLatin1Char('%') + after))
                shown << text;
        }
        return shown;
    };

    // A fully changed store: its status text once, its percentage each time.
    flagEveryFieldChanged();
    qsizetype mark = f.callMark();
    w.menuItem(QStringLiteral("mnuFSave"))->trigger();
    QVERIFY(!gbDesignChanged);
    QStringList codes = messageCodes(f.calls({QStringLiteral("get.message")}, mark));
    QCOMPARE(codes.count(QStringLiteral("kxqmrs0410")), 1);
    QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
    const QString storing = f.hostText(QStringLiteral("qmrs0410"));
    QCOMPARE(storing, QStringLiteral("Storing the design %s"));
    QStringList shown = storePercentages(QStringLiteral("Storing the design "), QString());
    QVERIFY2(shown.size() > 50, qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(shown.first(), QStringLiteral("Storing the design 1%"));
    QCOMPARE(shown.last(), QStringLiteral("Storing the design 100%"));
    QVERIFY(shown.contains(QStringLiteral("Storing the design 50%")));

    // The user changes the text in the host; the next Save shows it.
    QSqlQuery query(f.dictionary.shared()->database());
    QVERIFY(query.exec(QStringLiteral("UPDATE kxadv450 SET mess = 'Saving %s now' WHERE clan = "
                                      "'2' AND cpac = 'kx' AND cmes = 'qmrs0410'")));
    watch.texts.clear();
    flagEveryFieldChanged();
    mark = f.callMark();
    w.menuItem(QStringLiteral("mnuFSave"))->trigger();
    QVERIFY(!gbDesignChanged);
    codes = messageCodes(f.calls({QStringLiteral("get.message")}, mark));
    QCOMPARE(codes.count(QStringLiteral("kxqmrs0410")), 1);
    QVERIFY(storePercentages(QStringLiteral("Storing the design "), QString()).isEmpty());
    shown = storePercentages(QStringLiteral("Saving "), QStringLiteral(" now"));
    QVERIFY2(shown.size() > 50, qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(shown.last(), QStringLiteral("Saving 100% now"));
}

QTEST_MAIN(TestCommandTexts)
#include "tst_commandtexts.moc"
