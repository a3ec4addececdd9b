// Fills the main window's tree from a generated design of 999 fields, as
// start-up does after a load, and rewrites every node text in the default
// view, then prints the median time of each over several rounds.
//
// Run by hand: bench_filltree [rounds] (default 9). Uses the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.

#include "BenchSupport.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "editor/MainWindow.h"
#include "host/globals.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 9;

    TestPlatform platform;
    RecordingMessageService messages;
    FakeModelHost modelHost;
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");

    std::vector<double> fills;
    std::vector<double> refreshes;
    int nodes = 0;
    for (int round = 0; round < rounds; ++round) {
        // The design as a load leaves it: records and links, no nodes.
        RecordingMainWindow scratch;
        installMainWindowServices(&scratch);
        const GeneratedDesign design = generateDesign(scratch.groups, 999, quint32(round + 1));
        // A generated design has no form commands due: the rebuild does
        // not stop.
        (void)gRebuildPointers();
        forgetNodes();
        installMainWindowServices(nullptr);

        frm_QuillmarEditor window([](int) {});
        installMainWindowServices(&window);
        QElapsedTimer timer;
        timer.start();
        window.mFillTree();
        fills.push_back(double(timer.nsecsElapsed()) / 1e6);
        nodes = window.tvwGroups().count();
        if (nodes < design.fieldCount + design.groupCount + 1) {
            std::fprintf(stderr, "round %d: %d nodes for %d fields and %d groups\n", round + 1,
                         nodes, design.fieldCount, design.groupCount);
            return 1;
        }

        timer.restart();
        window.mShowPropertyView(true, true);
        refreshes.push_back(double(timer.nsecsElapsed()) / 1e6);
        installMainWindowServices(nullptr);
    }

    std::printf("bench_filltree: 999 fields, %d nodes, %d rounds\n", nodes, rounds);
    std::printf("  fill of the tree:           median %.2f ms\n", median(fills));
    std::printf("  default view texts rewritten: median %.2f ms\n", median(refreshes));
    std::printf("  messages shown: %d\n", int(messages.records.size()));
    gResetModelArrays();
    return 0;
}
