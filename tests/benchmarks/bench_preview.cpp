// Times the preview of the generated 999-field design in both views: the
// plan alone, the window's load (the plan again and its widgets) up to the
// shown window, and the road of a preview command (the layout for the
// preview, the window loaded and shown), each with the host calls it made
// against a host without a dictionary. Goal: the command's road within
// 150 ms in a Release build.
//
//   bench_preview [rounds] [seed]     (defaults: 9 1)
//
// --short runs one round. Exits with 1 when the layout was refused, a
// window shows another plan than the plan alone made or is not shown, a box
// was shown, or (not in a short run) a road was over the goal.

#include "BenchSupport.h"
#include "DesignGenerator.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "model/SavePreparation.h"
#include "model/globals.h"
#include "preview/PreviewBuild.h"
#include "preview/PreviewDialog.h"
#include "preview/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

using namespace qme;
using namespace qme::test;
using namespace qme::bench;

namespace {

struct Row
{
    const char *name;
    std::vector<double> times;
    qsizetype calls = 0;
};

void printRow(const Row &row, const char *view, double goal)
{
    const double m = median(row.times);
    std::printf("%-28s %s  median %8.2f ms  host calls %lld%s\n", row.name, view, m,
                static_cast<long long>(row.calls),
                goal > 0 ? (m <= goal ? "  (within the goal)" : "  (OVER THE GOAL)") : "");
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    const QStringList &arguments = how.arguments;
    const int rounds = how.rounds(9);
    const quint32 seed = quint32(qMax(1, arguments.value(2).toInt()));

    TestPlatform platform;
    QStringList problems;
    platform.prompts.report = [&problems](const QString &why) {
        problems << QStringLiteral("box: ") + why;
    };
    RecordingMessageService messages;
    RecordingMainWindow window;
    FakeModelHost modelHost;
    auto host = std::make_shared<sim::VemoSimulator>(sim::VemoSimulator::Config {});
    goVemoApplication = host;
    glBytesPerChar = 1;
    glSessionTiv = 1075;
    glBackendGeneration = 5;
    glCharWidth = 8;
    gInitFormTableDescriptions();
    gInitTableDescriptions();
    const GeneratedDesign design = generateDesign(window.groups, 999, seed);
    if (!gCalculateAlignment())
        problems << QStringLiteral("the layout was not calculated");
    std::printf("preview of %d fields in %d groups (seed %u), %d rounds\n", design.fieldCount,
                design.groupCount, seed, rounds);

    int failures = 0;
    for (const bool singleOcc : {true, false}) {
        const char *view = singleOcc ? "SO" : "MO";
        gbPreviewSingleOcc = singleOcc;
        Row plan {"plan alone", {}};
        Row load {"window load and show", {}};
        Row road {"layout, load and show", {}};
        qsizetype elements = 0;
        // The window shown with the plan the plan alone made.
        const auto checkShown = [&](const frm_Preview *shown, const char *what) {
            if (!shown || !shown->isVisible()
                || qsizetype(shown->plan().elements.size()) != elements)
                problems << QStringLiteral("%1, %2: the window does not show the plan's %3 "
                                           "elements")
                                .arg(QLatin1String(view), QLatin1String(what))
                                .arg(elements);
        };
        for (int round = 0; round < rounds; ++round) {
            qsizetype mark = host->callLog().size();
            plan.times.push_back(millisecondsOf([&] {
                PreviewBuilder builder(window.groups, singleOcc, {8, 15, 12000, 12000},
                                       gPreviewHostSteps());
                builder.mBuildPreview();
                elements = qsizetype(builder.plan().elements.size());
            }));
            plan.calls = host->callLog().size() - mark;

            mark = host->callLog().size();
            frm_Preview *shown = nullptr;
            load.times.push_back(millisecondsOf([&] {
                shown = new frm_Preview(nullptr);
                shown->Form_Load();
                shown->show();
                QApplication::processEvents();
            }));
            load.calls = host->callLog().size() - mark;
            checkShown(shown, load.name);
            delete shown;

            mark = host->callLog().size();
            bool laidOut = false;
            road.times.push_back(millisecondsOf([&] {
                gbPreviewLayout = true;
                laidOut = gCalculateAlignment();
                shown = new frm_Preview(nullptr);
                shown->Form_Load();
                shown->show();
                QApplication::processEvents();
                gbPreviewLayout = false;
            }));
            road.calls = host->callLog().size() - mark;
            if (!laidOut)
                problems << QStringLiteral("%1: the preview's layout was not calculated").arg(view);
            checkShown(shown, road.name);
            delete shown;
        }
        if (elements == 0)
            problems << QStringLiteral("%1: the plan holds nothing").arg(view);
        std::printf("%s view: %lld elements in the plan\n", view, static_cast<long long>(elements));
        printRow(plan, view, 0);
        const double widgets = median(load.times) - median(plan.times);
        std::printf("%-28s %s  median %8.2f ms\n", "widgets (load less plan)", view, widgets);
        printRow(load, view, 0);
        printRow(road, view, 150);
        failures += median(road.times) > 150 && !how.isShort ? 1 : 0;
    }
    goVemoApplication.reset();
    for (const QString &problem : std::as_const(problems))
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return failures == 0 && problems.isEmpty() ? 0 : 1;
}
