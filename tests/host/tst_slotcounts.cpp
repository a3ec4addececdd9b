// The slot-list calls (index, view and combined fields) answer a count of
// names and the list: the count is taken only as far as the list that came
// back holds names, and one beyond them, or below 0, is logged and counted
// as a missed answer.

#include "LogLines.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/Catalogue.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::VemoSimulator;

class TestSlotCounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void countGoesNoFurtherThanTheList_data();
    void countGoesNoFurtherThanTheList();

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestSlotCounts::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    goVemoApplication = m_host;
}

void TestSlotCounts::cleanup()
{
    goVemoApplication.reset();
    m_host.reset();
    gResetTableDescriptions();
    glBytesPerChar = 0;
    gbLogging = false;
    m_messages.reset();
    QVERIFY(m_platform->prompts.verifyAllShown());
    m_platform.reset();
}

void TestSlotCounts::countGoesNoFurtherThanTheList_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("claimed");
    QTest::addColumn<int>("names"); // in the list that comes back
    QTest::addColumn<int>("count");

    for (const char *function : {"get.index.fields", "get.view.fields", "get.combined.fields"}) {
        QTest::addRow("%s: as many as listed", function) << function << 2 << 2 << 2;
        QTest::addRow("%s: fewer than listed", function) << function << 1 << 2 << 1;
        QTest::addRow("%s: empty list", function) << function << 0 << 0 << 0;
        QTest::addRow("%s: beyond the list", function) << function << 32000 << 2 << 2;
        QTest::addRow("%s: below 0", function) << function << -3 << 1 << 0;
    }
}

void TestSlotCounts::countGoesNoFurtherThanTheList()
{
    QFETCH(QString, function);
    QFETCH(int, claimed);
    QFETCH(int, names);
    QFETCH(int, count);

    const int listArgument = function == QLatin1String("get.index.fields") ? 6
        : function == QLatin1String("get.view.fields")                     ? 9
                                                                           : 1;
    QList<ArgKind> signature(listArgument, ArgKind::TextIn);
    signature << ArgKind::TextOut;
    // The names fill whole slots of 18; the last one ends in blanks.
    m_host->registerFunction(kLibExtInt, function, signature, [&](const CallArgs &) {
        QString list;
        for (int n = 1; n <= names; ++n)
            list += QStringLiteral("dmord100.f%1").arg(n).leftJustified(18);
        HandlerResult r;
        r.returnValue = QString::number(claimed);
        r.textOutputs.insert(listArgument, list);
        return r;
    });

    QString list(576, QLatin1Char(' '));
    const quint64 missedBefore = glHostAnswersMissed;
    qint16 answered = -1;
    if (function == QLatin1String("get.index.fields"))
        answered = glGetIndexFields("dm", "ord", "100", "D01 ", "00", "    ", list);
    else if (function == QLatin1String("get.view.fields"))
        answered = glGetViewFields("dm", "ord", "1110m000", "dm", "ord", "100", "D01 ", "00",
                                   "    ", list);
    else
        answered = glGetCombinedFields("dmord100.cmbf", list);

    QCOMPARE(int(answered), count);
    const QStringList expected = claimed == count
        ? QStringList()
        : QStringList {QStringLiteral("%1: %2 names claimed, %3 received")
                           .arg(function)
                           .arg(claimed)
                           .arg(names)};
    QCOMPARE(logLines(QStringLiteral(" names claimed, ")), expected);
    // A count the list does not hold is no whole answer: what the list
    // fills is filled again at its next use.
    QCOMPARE(glHostAnswersMissed - missedBefore, quint64(expected.size()));
}

QTEST_GUILESS_MAIN(TestSlotCounts)
#include "tst_slotcounts.moc"
