#pragma once

// What the tests of a dictionary in use share: the demo form opened on a
// dictionary file, a third connection to it, another program that holds a
// lock on it, and the host's wait for a lock set short for the test and
// back to 5 s after it.

#include "LockWaits.h"
#include "TwoEditorsSupport.h"

#include "host/HostTexts.h"
#include "model/RegistrySettings.h"

#include <functional>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(qme::test::DictionaryLockHolder::Lock)
Q_DECLARE_METATYPE(std::optional<qme::test::DictionaryLockHolder::Lock>)

namespace qme::test {

inline const QString kThirdConnection = QStringLiteral("a third connection");

// The base of the test classes: the run of one editor on the demo form,
// with the dictionary file a test opens ended after it.
class DictionaryInUseTest : public TwoEditorsTest
{
protected:
    // For init() and cleanup().
    void setUpInUseRun() { setUpRun(); }
    void tearDownInUseRun()
    {
        if (m_folder)
            closeFile();
        tearDownRun();
        gsMainTable.clear();
    }

    // The host waits 600 ms for a lock; its dictionary a file in folder,
    // with other a third connection to it (kThirdConnection); the log on;
    // for an automatic run, a field's stored column away from what the
    // layout computes, so that the automatic save has a change to store.
    void prepareSave(const QTemporaryDir &folder, QSqlDatabase &other, bool automatic);
    // The demo form opened on a dictionary file, with a third connection
    // to it (m_other), the host waiting busyTime ms for a lock, and when
    // changed the third address moved down; null when that failed.
    // On another command line when line is not empty.
    frm_QuillmarEditor *openOnFile(int busyTime, bool changed = false,
                                   const QString &line = QString());
    // Another program holding lock on that file from now on; null when it
    // could not take it.
    std::unique_ptr<DictionaryLockHolder> holdLock(HeldLock lock);
    // Ends the run on the file; the host waits 5 s again.
    void closeFile();
    // Every box runs the event loop while it waits for its answer, as a
    // shown one does, until whileShown is reset.
    void boxesRunTheEventLoop()
    {
        f.platform->prompts.whileShown
            = [](const ScriptedPrompts::Shown &) { QCoreApplication::processEvents(); };
    }
    // A command waited for a lock once, not once per call: the host's
    // statements met the lock once since waits was made.
    static void expectOneWait(const LockWaits &waits) { QCOMPARE(waits.count(), quint64(1)); }
    // The tree's nodes, one line each, indented by depth.
    static QString treeShape(frm_QuillmarEditor &w);

    std::optional<QTemporaryDir> m_folder;
    QSqlDatabase m_other;
};

inline void DictionaryInUseTest::prepareSave(const QTemporaryDir &folder, QSqlDatabase &other,
                                             bool automatic)
{
    sim::Dictionary::setBusyTimeout(600);
    QVERIFY(folder.isValid());
    other = openDictionaryFile(folder, kThirdConnection);
    QVERIFY(other.isOpen());
    QVERIFY(gbSaveRegDword(kRegistryKey, QStringLiteral("LOGGING"), 1));
    if (!automatic)
        return;
    QSqlQuery move(f.dictionary.shared()->database());
    QVERIFY2(move.exec(QStringLiteral("UPDATE kxadv301 SET xpos = xpos + 5 WHERE cfrm = "
                                      "'1110m0001' AND vers = 'D01' AND sequ = 12")),
             qPrintable(move.lastError().text()));
}

inline frm_QuillmarEditor *DictionaryInUseTest::openOnFile(int busyTime, bool changed,
                                                           const QString &line)
{
    sim::Dictionary::setBusyTimeout(busyTime);
    m_folder.emplace();
    if (!m_folder->isValid())
        return nullptr;
    m_other = openDictionaryFile(*m_folder, kThirdConnection);
    if (!m_other.isOpen())
        return nullptr;
    frm_QuillmarEditor &w = line.isEmpty() ? f.open() : f.openLine(line);
    if (w.programEnded())
        return nullptr;
    // The start-up's read snapshot ends.
    QCoreApplication::processEvents();
    if (changed)
        moveThirdAddressDown(w);
    return QTest::currentTestFailed() ? nullptr : &w;
}

inline std::unique_ptr<DictionaryLockHolder> DictionaryInUseTest::holdLock(HeldLock lock)
{
    auto holder = std::make_unique<DictionaryLockHolder>(
        m_folder->filePath(QStringLiteral("vemo.sqlite")), lock, std::chrono::minutes(1));
    if (!holder->held()) {
        qWarning("%s", qPrintable(holder->why()));
        return nullptr;
    }
    return holder;
}

inline void DictionaryInUseTest::closeFile()
{
    closeDictionaryFile(m_other, kThirdConnection);
    m_folder.reset();
    sim::Dictionary::setBusyTimeout(5000);
}

inline QString DictionaryInUseTest::treeShape(frm_QuillmarEditor &w)
{
    QString shape;
    const std::function<void(Node *, int)> add = [&](Node *node, int depth) {
        shape += QString(depth * 2, QLatin1Char(' ')) + node->key() + QLatin1Char(' ')
            + node->text() + QLatin1Char('\n');
        for (Node *child : node->children())
            add(child, depth + 1);
    };
    add(w.tvwGroups().node(kRootKey), 0);
    return shape;
}

} // namespace qme::test
