// A paste of a text another program put on the desktop's clipboard: the
// document is read as the editor's own copy of a group or a field and
// pasted onto a node of a small design.
//
// Bytes: the node pasted onto (one byte), whether a field is pasted one
// level deep (one byte), whether the document's check value is made right
// for its text first (one byte, so that the reader behind the check gets
// most inputs), then the document as UTF-8. Then
//   - a paste the program refuses (as no copy, with its reason or without,
//     as one with a value the property sheet does not let in, or as one
//     that does not fit the free field slots) leaves every record and the
//     omod list as they were and shows one box, its refusal;
//   - after any other paste the links of the design rebuild without a
//     report of a broken link, every value of every record fits the host
//     column it is stored in, and every value is one the property sheet
//     could have given it: its box lets it in (codes in printable ASCII, no
//     more digits than a box takes), its list or options have it, a length
//     the sheet computes is not negative, and no field but a picture has an
//     empty or blank name.

#include "ClipboardTestSupport.h"
#include "FuzzSupport.h"

#include <algorithm>

using namespace qme;
using namespace qme::test;
using qme::fuzz::FuzzBytes;

namespace {

constexpr const char *kTarget = "paste";

// The nodes of the small design a paste may land on: the form, both
// groups, a field with children, a child field and a field without any.
const QStringList &targets()
{
    static const QStringList keys {QStringLiteral("g_0"), QStringLiteral("g_1"),
                                   QStringLiteral("g_2"), QStringLiteral("f_1"),
                                   QStringLiteral("f_2"), QStringLiteral("f_5")};
    return keys;
}

// Made once, as the clipboard tests' mutated documents share one: each run
// builds the design again and clears what a paste leaves behind.
ClipboardEnvironment *environment = nullptr;
CountingPrompts *boxes = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    environment = new ClipboardEnvironment;
    boxes = new CountingPrompts;
    gbLogging = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    const QString target = targets().at(qsizetype(in.below(quint32(targets().size()))));
    const qint16 oneLevelDeep = in.flag() ? 1 : 0;
    const bool rightCheckValue = in.flag();
    QString document = in.rest();
    if (rightCheckValue)
        document = withCheckValue(document);

    ClipboardEnvironment &env = *environment;
    boxes->texts.clear();
    env.messages.records.clear();
    gbOutOfResources = false;
    gbDesignChanged = false;
    buildSmallDesign(env.tree());
    const QStringList before = modelState();
    env.platform.clipboard.content = document;
    env.pasteAt(target, oneLevelDeep);

    const bool refused = std::any_of(boxes->texts.cbegin(), boxes->texts.cend(), isPasteRefusal);
    if (refused) {
        QME_FUZZ_CHECK(kTarget, modelState() == before,
                       QStringLiteral("a refused paste changed the model"));
        QME_FUZZ_CHECK(kTarget, boxes->texts.size() == 1,
                       QStringLiteral("a refused paste showed %1 boxes").arg(boxes->texts.size()));
        return 0;
    }
    env.messages.records.clear();
    gRebuildPointers();
    QStringList reports;
    for (const RecordingMessageService::Record &r : env.messages.records)
        reports << QStringLiteral("%1.%2 %3").arg(r.kind).arg(r.number).arg(r.p1);
    QME_FUZZ_CHECK(kTarget, reports.isEmpty(),
                   QStringLiteral("the links do not rebuild after a paste: ")
                       + fuzz::printable(reports.join(QStringLiteral("; "))));
    const QStringList beyond = valuesBeyondColumns();
    QME_FUZZ_CHECK(kTarget, beyond.isEmpty(),
                   QStringLiteral("a pasted value does not fit its column: ")
                       + fuzz::printable(beyond.join(QStringLiteral("; "))));
    const QStringList notLetIn = valuesTheSheetRefuses();
    QME_FUZZ_CHECK(kTarget, notLetIn.isEmpty(),
                   QStringLiteral("a pasted value could not have been entered on the sheet: ")
                       + fuzz::printable(notLetIn.join(QStringLiteral("; "))));
    return 0;
}
