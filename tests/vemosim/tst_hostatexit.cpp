// The simulated host still connected when the program ends: the editor
// keeps it in goVemoApplication, a global that goes with the static
// destructors, after main has returned. This test ends connected on
// purpose; it passes when the process then exits cleanly (under the
// sanitizers, a destructor that reads an object already destroyed makes the
// process fail after every test function passed).

#include "SimulatorTestSupport.h"

#include "host/globals.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/KirvService.h"
#include "vemosim/SimulatorFactory.h"

#include <QtTest>

using namespace qme;
using namespace qme::sim;

class TestHostAtExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Connects the way the editor does and leaves the host connected, with
    // its write transaction open, so that its end at exit has work to do.
    void hostStaysConnectedPastMain()
    {
        QString reason;
        const std::shared_ptr<VemoSimulator> host = createVemoSimulator(&reason);
        QVERIFY2(host, qPrintable(reason));
        QVERIFY(CatalogueAnswers::of(*host));
        QVERIFY(KirvService::of(*host));

        const test::Outcome opened
            = test::call(*host, test::kSamMain, QStringLiteral("am_open_object_set(\"kxadv301\")"));
        QCOMPARE(opened.lastError, 0);
        QCOMPARE(opened.returnValue, QStringLiteral("1"));
        QVERIFY(host->dictionary()->write([] { return RowResult {}; }).ok());
        QVERIFY(host->dictionary()->inTransaction());

        goVemoApplication = host;
    }
};

QTEST_MAIN(TestHostAtExit)
#include "tst_hostatexit.moc"
