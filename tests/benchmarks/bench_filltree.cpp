// Fills the main window's tree from a generated design of 999 fields, as
// start-up does after a load, and rewrites every node text in the default
// view, then prints the median time of each over several rounds.
//
// Run by hand: bench_filltree [rounds] (default 9); --short runs one round.
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise. Exits
// with 1 when the fill gave too few nodes, the rewrite left a node's text as
// it was, or a box was shown.

#include "BenchSupport.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "editor/MainWindow.h"
#include "host/globals.h"
#include "model/Items.h"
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
    const int rounds = benchRun(app.arguments()).rounds(9);

    TestPlatform platform;
    QStringList problems;
    platform.prompts.report = [&problems](const QString &why) { problems << why; };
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

        // A field's text made stale, so that the rewrite shows it ran.
        Node *field = window.tvwGroups().node(gsFieldKey(design.fieldCount / 2));
        const QString text = field ? field->text() : QString();
        if (field)
            field->setText(QStringLiteral("stale"));
        timer.restart();
        window.mShowPropertyView(true, true);
        refreshes.push_back(double(timer.nsecsElapsed()) / 1e6);
        installMainWindowServices(nullptr);
        if (!field || field->text() != text) {
            std::fprintf(stderr, "round %d: the rewrite did not give the field its text again\n",
                         round + 1);
            return 1;
        }
    }

    std::printf("bench_filltree: 999 fields, %d nodes, %d rounds\n", nodes, rounds);
    std::printf("  fill of the tree:           median %.2f ms\n", median(fills));
    std::printf("  default view texts rewritten: median %.2f ms\n", median(refreshes));
    std::printf("  messages shown: %d\n", int(messages.records.size()));
    gResetModelArrays();
    for (const QString &problem : std::as_const(problems))
        std::fprintf(stderr, "box: %s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}
