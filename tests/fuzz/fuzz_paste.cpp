// A paste of a text another program put on the desktop's clipboard: the
// document is read as the editor's own copy of a group or a field and
// pasted onto a node of the demo design, loaded from a dictionary of the
// simulated host in memory as a start-up loads it.
//
// Bytes: the node pasted onto (one byte), whether a field is pasted one
// level deep (one byte), whether the document's check value is made right
// for its text first (one byte, so that the reader behind the check gets
// most inputs), then the document as UTF-8. Then
//   - a paste the program refuses (as no copy, with its reason or without,
//     as one with a value that would not come back as written or that the
//     property sheet does not let in, or as one that does not fit the free
//     field slots) leaves every record and the omod list as they were and
//     shows one box, its refusal;
//   - after any other paste the links of the design rebuild without a
//     report of a broken link, every value of every record fits the host
//     column it is stored in, and every value is one a design of the editor
//     can hold: its box lets in or the sheet's rules fill in (codes in
//     printable ASCII, no more digits than a box holds, a picture's sizes
//     looked at only for a picture), its list or options have it or it is
//     the list's unset value, a length the sheet computes is not negative,
//     a label is 1 to 3 lines high (or 0, as a row the host wrote without
//     a height holds) and up to 70 long, and no field or picture has an
//     empty or blank name;
//   - every value of an accepted document is spelled as the writer spells
//     its kind: "True" or "False", a number with one leading blank or a
//     minus sign and no leading zeros;
//   - a paste that placed its records is copied back from its first record:
//     the copy holds the items of the document with their nesting and every
//     value the document gave them as its text stands, as the paste keeps
//     or changes them (a field's name folded to lower case, the label
//     codes of another package, the
//     documentation flags of another form, a one-level-deep field's views,
//     its children left out), the numbers it renumbers and the groups the
//     link rebuild makes afresh (virtual groups) aside, and the values the
//     load derives from the others or fetches from the host aside (lengths
//     and formats that follow the domain, a default value without its flag,
//     the table-field definition and the domain of a table field, the label
//     texts, an element or a zoom type of 0, the hidden flag of both views,
//     the sizes a picture and a field share columns for);
//   - every node of the design that was there before the paste, but for
//     those the paste placed, holds the values it held, after the paste,
//     after the Save and after the next load; a paste that placed nothing
//     leaves the whole design as it was;
//   - the design is then stored as Save stores it: stored, or refused by
//     the column check, never refused for its number of fields, never held
//     by a question of the design checks and never refused by the host.
//     Stored, the copy of the same records is the copy made right after the
//     paste (the Save's own clean-ups were made at the paste); loaded
//     again, the load shows no box, finds nothing to change, gives back as
//     many nodes as the paste left, the copy is the one the Save stored
//     (the documentation flags, which no load asks for, aside), and a
//     second Save stores too. So whatever the paste accepted and showed is
//     what comes back.

#include "FuzzSupport.h"
#include "RoundTrip.h"

#include "validation/FieldChecks.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <optional>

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

// Made once: the demo design is loaded again for each run that changed
// it, its dictionary's rows put back where a run stored them.
DemoRoundTrip *trip = nullptr;
CountingPrompts *boxes = nullptr;
bool designChanged = false;
bool dictionaryChanged = false;

// What the paste keeps of the document's item as a copy of the pasted
// records writes it: a field's name as the sheet keeps it (folded to lower
// case); one level deep, the field alone with its views of an overview
// copy; from another package no label codes and texts, from another form
// no documentation flags.
void asPasted(CopiedItem &item, bool top, bool oneLevelDeep, bool samePackage, bool sameForm)
{
    const auto set = [&item](const char *name, const char *value) {
        item.values.insert(QLatin1String(name), QLatin1String(value));
    };
    const QString nameElement = QStringLiteral("sfieldname");
    if (!item.group && item.values.contains(nameElement))
        item.values.insert(nameElement, gsFieldNameAsKept(item.values.value(nameElement)));
    if (!item.group && top && oneLevelDeep) {
        item.children.clear();
        set("bfieldinsingleocc", "False");
        set("bfieldinmultiocc", "True");
        for (const char *hidden : {"binitialhidden", "binitialhiddenOverview",
                                   "binitialhiddenDetails"})
            set(hidden, "True");
    }
    if (!samePackage) {
        for (const char *label : {"slabelcode", "slabeldescso", "slabeldescmo"}) {
            if (item.values.contains(QLatin1String(label)))
                set(label, "");
        }
    }
    if (!sameForm && !item.group) {
        set("bdocuavailable", "False");
        set("bdocuchecked", "False");
        // A multi-occurrence label of no height is one line high; a field
        // with a domain has none: of no length and no text.
        const QString heightMO = QStringLiteral("ilabelheightmo");
        bool number = false;
        const qlonglong height = item.values.value(heightMO).trimmed().toLongLong(&number);
        if (number && height < 1) {
            item.values.insert(heightMO, numberText(1));
            if (!item.values.value(QStringLiteral("sdomainpackage")).isEmpty()) {
                if (item.values.contains(QStringLiteral("ilabellengthmo")))
                    item.values.insert(QStringLiteral("ilabellengthmo"), numberText(0));
                if (item.values.contains(QStringLiteral("slabeldescmo")))
                    set("slabeldescmo", "");
            }
        }
    }
    for (CopiedItem &child : item.children)
        asPasted(child, false, oneLevelDeep, samePackage, sameForm);
}

// The elements of a field whose pasted value the load derives from the
// others or fetches from the host, by whether the field is a picture.
QStringList derivedElements(bool picture)
{
    QStringList derived {"ifieldlenght", "imaxinplen", "imaxdisplen", "sdisplayformat",
                         "sdefaultvalue", "ielement", "nzoomfield", "binitialhidden",
                         "sdomainpackage", "sdomaincode", "bistablefield", "btablefieldchecked",
                         "btablemandatory", "stabledefault", "btableref", "ntablenrofelelements",
                         "slabeldescso", "slabeldescmo"};
    if (picture)
        derived << QStringLiteral("ifieldheight");
    else
        derived << QStringLiteral("ipictureWidth") << QStringLiteral("ipictureHeight");
    return derived;
}

// The item with the values of derivedElements marked as such, by the
// control type the document gave each field.
void markDerived(CopiedItem &item)
{
    if (!item.group) {
        const bool picture = item.values.value(QStringLiteral("lcontrol")).trimmed()
            == QString::number(kPictureControlType);
        for (const QString &name : derivedElements(picture)) {
            if (item.values.contains(name))
                item.values.insert(name, QStringLiteral("(derived)"));
        }
    }
    for (CopiedItem &child : item.children)
        markDerived(child);
}

// What the paste makes of the document's items as the Save would make them
// (tests/clipboard's rule, by where they stand): a linked value cleared to 0
// and a dependent flag cleared by the field's place, which the copy back
// shows; "check boxes only" of a group with items, whose nodes below it
// (its virtual groups' fields in their place) are only check boxes and
// option sets (control types 1 and 3), and no group; and the repeating mark
// of a group where the sheet could not have set it.
bool onlyCheckBoxes(const QList<CopiedItem> &items)
{
    for (const CopiedItem &child : items) {
        const QString control = child.values.value(QStringLiteral("lcontrol")).trimmed();
        if (child.group || (control != QLatin1String("1") && control != QLatin1String("3"))
            || !onlyCheckBoxes(child.children))
            return false;
    }
    return true;
}

void cleanedAtPaste(CopiedItem &item, const CopiedItem &copied)
{
    if (item.group) {
        if (!item.children.isEmpty() && !isTrue(item, "bvirtualgroup"))
            item.values.insert(QStringLiteral("bcheckboxesonly"),
                               onlyCheckBoxes(withoutVirtualGroups(item.children))
                                   ? QStringLiteral("True")
                                                    : QStringLiteral("False"));
        // The repeating mark is cleared where the sheet could not have set
        // it, which depends on the groups around the place pasted on; it is
        // never set. That the Save asks nothing about what stays is checked
        // with the Save.
        if (copied.values.value(QStringLiteral("brepeatinggroup")) == QLatin1String("False"))
            item.values.insert(QStringLiteral("brepeatinggroup"), QStringLiteral("False"));
    } else {
        const std::pair<const char *, const char *> cleared[] = {{"ilinkedconst", " 0"},
                                                                 {"bdependent", "False"}};
        for (const auto &[element, value] : cleared) {
            const QString name = QString::fromLatin1(element);
            if (copied.values.value(name) == QLatin1String(value))
                item.values.insert(name, QLatin1String(value));
        }
    }
    const QList<CopiedItem> copiedChildren = withoutVirtualGroups(copied.children);
    QList<CopiedItem *> children;
    for (CopiedItem &child : item.children) {
        if (child.group && isTrue(child, "bvirtualgroup")) {
            for (CopiedItem &inner : child.children)
                children << &inner;
        } else {
            children << &child;
        }
    }
    for (qsizetype i = 0; i < qMin(children.size(), copiedChildren.size()); ++i)
        cleanedAtPaste(*children[i], copiedChildren.at(i));
}

// The values of the items that are not spelled as the writer spells their
// kind, as "element value"; the document numbers aside.
void misspelled(const CopiedItem &item, QStringList &found)
{
    const auto look = [&](const char *element, const QVariant &kind) {
        const QString name = QString::fromLatin1(element);
        if (gbIsDocumentNumber(name) || !item.values.contains(name))
            return;
        const QString value = item.values.value(name);
        bool spelled = true;
        if (kind.typeId() == QMetaType::Bool) {
            spelled = value == QLatin1String("True") || value == QLatin1String("False");
        } else if (kind.typeId() != QMetaType::QString) {
            bool number = false;
            const qlonglong n = value.toLongLong(&number);
            spelled = number && numberText(n) == value;
        }
        if (!spelled)
            found << QStringLiteral("%1 \"%2\"").arg(name, value);
    };
    if (item.group) {
        for (const tGroupElement &e : groupElements())
            look(e.name, gvGroupValue(tGroup(), e.member));
    } else {
        for (int i = 0; i < kClipboardFieldElements; ++i) {
            const tFieldElement &e = fieldElements()[size_t(i)];
            look(e.name, gvFieldValue(tField(), e.member));
        }
    }
    for (const CopiedItem &child : item.children)
        misspelled(child, found);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    trip = new DemoRoundTrip;
    if (!trip->start())
        fuzz::invariantBroken(kTarget, QStringLiteral("the demo design did not start: ")
                                           + trip->reason());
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

    // The demo design as loaded, where the last run changed it.
    if (designChanged) {
        const bool again = (!dictionaryChanged || trip->resetDictionary()) && trip->load();
        QME_FUZZ_CHECK(kTarget, again, QStringLiteral("the demo design did not load again"));
        designChanged = false;
        dictionaryChanged = false;
    }
    ClipboardEnvironment &env = trip->env();
    boxes->texts.clear();
    env.messages.records.clear();
    gbOutOfResources = false;
    gbDesignChanged = false;
    const QStringList before = modelState();
    const QStringList designBefore = describedDesign(env.tree());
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
    designChanged = true;
    env.messages.records.clear();
    // The fuzzed designs have no form commands due: the rebuild does not
    // stop.
    (void)gRebuildPointers();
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

    // The item the check read, where it stands in the document.
    const tPasteState &state = pasteState();
    std::optional<CopiedItem> pasted = CopyReader(document).definition(state.mlItemStart - 1);
    QME_FUZZ_CHECK(kTarget, pasted.has_value(),
                   QStringLiteral("a pasted document does not read as a copy"));
    QStringList notSpelled;
    misspelled(*pasted, notSpelled);
    QME_FUZZ_CHECK(kTarget, notSpelled.isEmpty(),
                   QStringLiteral("a value pasted is not spelled as a copy writes it: ")
                       + fuzz::printable(notSpelled.join(QStringLiteral("; "))));

    // The records placed, copied back: the document's items and values.
    const bool groupPasted = state.msFirstPastedKind == QLatin1String("<group>");
    const QString first = groupPasted ? gsGroupKey(state.mlFirstPastedIndex)
                                      : gsFieldKey(state.mlFirstPastedIndex);
    if (state.msFirstPastedKind.isEmpty() || !env.node(first)) {
        QME_FUZZ_CHECK(kTarget, describedDesign(env.tree()) == designBefore,
                       QStringLiteral("a paste that placed nothing changed the design"));
        return 0;
    }
    // Every node that was there before is as it was.
    const auto restUnchanged = [&](const QString &when) {
        const QString difference = firstDifference(designBefore, describedDesign(env.tree(), first),
                                                   QStringLiteral("before"), when);
        QME_FUZZ_CHECK(kTarget, difference.isEmpty(),
                       QStringLiteral("a paste changed a node it did not bring: ")
                           + fuzz::printable(difference));
    };
    restUnchanged(QStringLiteral("after the paste"));
    const std::optional<CopiedItem> copied = trip->copiedItem(first);
    QME_FUZZ_CHECK(kTarget, copied.has_value(),
                   QStringLiteral("the copy of a pasted record does not read as a copy"));
    asPasted(*pasted, true, oneLevelDeep != 0, state.mbSamePackage, state.mbSameForm);
    CopiedItem expected = *pasted;
    cleanedAtPaste(expected, *copied);
    markDerived(expected);
    CopiedItem shown = *copied;
    markDerived(shown);
    const QString difference = firstDifference(describedItem(expected), describedItem(shown),
                                               QStringLiteral("the document gave"),
                                               QStringLiteral("the copy back holds"));
    QME_FUZZ_CHECK(kTarget, difference.isEmpty(),
                   QStringLiteral("the copy of what was pasted is not the document: ")
                       + fuzz::printable(difference));

    // Stored and loaded again: what the paste showed comes back.
    const qsizetype nodesPasted = trip->nodeCount();
    const DemoRoundTrip::Saved outcome = trip->save();
    QME_FUZZ_CHECK(kTarget, outcome != DemoRoundTrip::Saved::NotStored,
                   QStringLiteral("the design with an accepted paste was not stored"));
    QME_FUZZ_CHECK(kTarget, outcome != DemoRoundTrip::Saved::TooManyFields,
                   QStringLiteral("a Save refused an accepted paste for its number of fields"));
    QStringList findings;
    for (const tDesignFinding &f : trip->findings)
        findings << QStringLiteral("%1 %2 %3 %4").arg(f.code, f.p1, f.p2, f.key);
    QME_FUZZ_CHECK(kTarget, outcome != DemoRoundTrip::Saved::Questioned,
                   QStringLiteral("the design checks of a Save ask about an accepted paste: ")
                       + fuzz::printable(findings.join(QStringLiteral("; "))));
    if (outcome == DemoRoundTrip::Saved::BeyondColumns)
        return 0;
    dictionaryChanged = true;
    // What the store wrote: the records as the paste showed them, the
    // Save's own clean-ups having been made at the paste.
    const std::optional<CopiedItem> saved = trip->copiedItem(first);
    QME_FUZZ_CHECK(kTarget, saved.has_value(),
                   QStringLiteral("the pasted records are not there after the Save"));
    restUnchanged(QStringLiteral("after the Save"));
    const QString savedDifference = firstDifference(
        describedItem(*copied), describedItem(*saved), QStringLiteral("the paste showed"),
        QStringLiteral("the Save stored"));
    QME_FUZZ_CHECK(kTarget, savedDifference.isEmpty(),
                   QStringLiteral("a Save stored a pasted design otherwise than it was shown: ")
                       + fuzz::printable(savedDifference));
    QME_FUZZ_CHECK(kTarget, trip->load(), QStringLiteral("the stored design did not load"));
    QME_FUZZ_CHECK(kTarget, trip->loadBoxes.isEmpty(),
                   QStringLiteral("the load of a design a paste stored showed boxes: ")
                       + fuzz::printable(trip->loadBoxes.join(QStringLiteral("; "))));
    QME_FUZZ_CHECK(kTarget, !trip->loadChanged,
                   QStringLiteral("the load changed the design a paste stored"));
    QME_FUZZ_CHECK(kTarget, trip->nodeCount() == nodesPasted,
                   QStringLiteral("the load gave back %1 nodes of the %2 a paste left")
                       .arg(trip->nodeCount())
                       .arg(nodesPasted));
    restUnchanged(QStringLiteral("after the load"));
    const std::optional<CopiedItem> loaded = trip->copiedItem(first);
    QME_FUZZ_CHECK(kTarget, loaded.has_value(),
                   QStringLiteral("the pasted records are not there after the load"));
    const QStringList &unasked = unaskedElements();
    const QString loadedDifference = firstDifference(
        describedItem(*saved, unasked), describedItem(*loaded, unasked),
        QStringLiteral("the Save stored"), QStringLiteral("the load gave back"));
    QME_FUZZ_CHECK(kTarget, loadedDifference.isEmpty(),
                   QStringLiteral("a pasted design came back otherwise than it was stored: ")
                       + fuzz::printable(loadedDifference));
    QME_FUZZ_CHECK(kTarget, trip->save() == DemoRoundTrip::Saved::Stored,
                   QStringLiteral("the design loaded again was not stored"));
    return 0;
}
