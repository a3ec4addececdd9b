// Placeholders asked before the start-up has described their tables.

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

// Checks that the output placeholder for a message text has its full width even when only the form
// tables have been described. The width shows in the call text that the simulated host logs.
class TestEarlyPlaceholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageTextBeforeItsTableIsDescribed_data();
    void messageTextBeforeItsTableIsDescribed();
};

// The width is 132 characters times the bytes per character, so 2 bytes give 264. The last row
// describes all tables and must give the same width as the row before it.
void TestEarlyPlaceholders::messageTextBeforeItsTableIsDescribed_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<bool>("allDescribed");
    QTest::addColumn<int>("width");
    QTest::newRow("only the form tables, 1 byte") << 1 << false << 132;
    QTest::newRow("only the form tables, 2 bytes") << 2 << false << 264;
    QTest::newRow("all tables, 2 bytes") << 2 << true << 264;
}

void TestEarlyPlaceholders::messageTextBeforeItsTableIsDescribed()
{
    QFETCH(int, bytesPerChar);
    QFETCH(bool, allDescribed);
    QFETCH(int, width);

    TestPlatform platform;
    RecordingMessageService messages;
    auto host = std::make_shared<sim::VemoSimulator>(sim::VemoSimulator::Config {});
    goVemoApplication = host;
    // Output values are keyed by argument position from 0, so 2 is the single TextOut argument.
    host->registerFunction("okxdllextint", "get.message",
                           {sim::ArgKind::TextIn, sim::ArgKind::TextIn, sim::ArgKind::TextOut},
                           [](const sim::CallArgs &) {
                               sim::HandlerResult r;
                               r.textOutputs.insert(2, "The host refused the call.");
                               return r;
                           });
    // Set before the tables are described, because the expected width depends on it.
    glBytesPerChar = bytesPerChar;
    gInitFormTableDescriptions();
    if (allDescribed)
        gInitTableDescriptions();

    QString text = "unchanged";
    gGetMessage("kxqmrs0212", "2", text);
    QCOMPARE(host->callLog().size(), 1);
    QCOMPARE(host->callLog().first().callText,
             "get.message(\"kxqmrs0212\",\"2\",\"" + QString(width, ' ') + "\")");
    QCOMPARE(text.trimmed(), QString("The host refused the call."));

    // Host, descriptions and byte count are global, so they are put back before the next row sets
    // its own.
    goVemoApplication.reset();
    gResetTableDescriptions();
    glBytesPerChar = 0;
}

QTEST_GUILESS_MAIN(TestEarlyPlaceholders)
#include "tst_earlyplaceholders.moc"
