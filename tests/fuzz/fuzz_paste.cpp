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
//     column it is stored in, and every value is one a design of the editor
//     can hold: its box lets in or the sheet's rules fill in (codes in
//     printable ASCII, no more digits than a box holds, a picture's sizes
//     looked at only for a picture), its list or options have it or it is
//     the list's unset value, a length the sheet computes is not negative,
//     and no field but a picture has an empty or blank name;
//   - a paste that placed its records is copied back from its first record:
//     the copy holds the items of the document with their nesting and every
//     value the document gave them, as the paste keeps or changes them (the
//     label codes and texts of another package, the documentation flags of
//     another form, a one-level-deep field's views, its children left out),
//     the numbers it renumbers and the groups the link rebuild makes afresh
//     (virtual groups) aside, and a field length the domain fetch computes
//     again. A reader that dropped a value or wrote a default would differ.

#include "ClipboardTestSupport.h"
#include "FuzzSupport.h"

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

// Made once, as the clipboard tests' mutated documents share one: each run
// builds the design again and clears what a paste leaves behind.
ClipboardEnvironment *environment = nullptr;
CountingPrompts *boxes = nullptr;

// One item of a copy: its kind, its values by element name as the reader
// takes them (entities turned back), its child items in order.
struct CopiedItem
{
    bool group = false;
    QHash<QString, QString> values;
    QList<CopiedItem> children;
};

// Reads the item of a copy the paste's check accepted, or of the editor's
// own export: the item's start tag, its property block of elements, each
// value the text up to the next "<", then its child items; blanks, tabs
// and line ends between tags.
class CopyReader
{
public:
    explicit CopyReader(const QString &text) : m_text(text) { }

    // The item that begins at the 0-based position at, or by default the
    // one after the first "<definition>".
    std::optional<CopiedItem> definition(qsizetype at = -1)
    {
        if (at < 0) {
            at = m_text.indexOf(QStringLiteral("<definition>"));
            if (at < 0)
                return std::nullopt;
            at += 12;
        }
        m_pos = at;
        CopiedItem item;
        if (!readItem(item))
            return std::nullopt;
        return item;
    }

private:
    void blanks()
    {
        while (m_pos < m_text.size()
               && QStringView(u" \t\r\n").contains(m_text.at(m_pos)))
            ++m_pos;
    }
    bool at(const QString &tag) const { return QStringView(m_text).mid(m_pos).startsWith(tag); }
    bool take(const QString &tag)
    {
        blanks();
        if (!at(tag))
            return false;
        m_pos += tag.size();
        return true;
    }

    bool readItem(CopiedItem &item)
    {
        blanks();
        item.group = at(QStringLiteral("<group>"));
        const QString kind = item.group ? QStringLiteral("group") : QStringLiteral("field");
        const QString props = kind + QStringLiteral("props");
        if (!take(msOpenTag(kind)) || !take(msOpenTag(props)))
            return false;
        while (true) {
            blanks();
            if (at(QStringLiteral("</")))
                break;
            const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_pos);
            const qsizetype end = close < 0 ? -1 : m_text.indexOf(QLatin1Char('<'), close);
            if (end < 0)
                return false;
            const QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
            QString value = m_text.mid(close + 1, end - close - 1);
            mUnescapeXml(value);
            item.values.insert(name, value);
            m_pos = end;
            if (!take(msCloseTag(name)))
                return false;
        }
        if (!take(msCloseTag(props)))
            return false;
        while (!take(msCloseTag(kind))) {
            CopiedItem child;
            if (m_pos >= m_text.size() || !readItem(child))
                return false;
            item.children.append(child);
        }
        return true;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

bool isTrue(const CopiedItem &item, const char *name)
{
    return item.values.value(QLatin1String(name)) == QLatin1String("True");
}

// A virtual group's children in its place: the link rebuild makes the
// virtual groups afresh from where the fields stand.
QList<CopiedItem> withoutVirtualGroups(const QList<CopiedItem> &items)
{
    QList<CopiedItem> result;
    for (CopiedItem item : items) {
        item.children = withoutVirtualGroups(item.children);
        if (item.group && isTrue(item, "bvirtualgroup"))
            result.append(item.children);
        else
            result.append(item);
    }
    return result;
}

// What the paste keeps of the document's item as a copy of the pasted
// records writes it: one level deep, the field alone with its views of an
// overview copy; from another package no label codes and texts, from
// another form no documentation flags.
void asPasted(CopiedItem &item, bool top, bool oneLevelDeep, bool samePackage, bool sameForm)
{
    const auto set = [&item](const char *name, const char *value) {
        item.values.insert(QLatin1String(name), QLatin1String(value));
    };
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
    }
    for (CopiedItem &child : item.children)
        asPasted(child, false, oneLevelDeep, samePackage, sameForm);
}

// An element's value as its member holds it, by the kind of the member's
// value: a number as its decimal form (a picture size that is no number, or
// none, as 0), a Boolean as "True" or "False", a text as it stands.
QString memberText(const QVariant &kind, const QString &value)
{
    switch (kind.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::Bool:
        return value == QLatin1String("True") ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return QString::number(gnDocumentNumber(value).value_or(0));
    }
}

// The items as lines to compare: each item's kind at its depth, then its
// values in table order but for the document numbers, which the paste
// gives anew and the link rebuild sets from the tree; a group's alignment
// id by its sign (the paste gives it the group's new slot), a field's
// length not where it names a domain package (the domain fetch computes
// it again).
void describe(const QList<CopiedItem> &items, int depth, QStringList &lines)
{
    const QString indent(depth, QLatin1Char(' '));
    for (const CopiedItem &item : items) {
        lines << indent + (item.group ? QStringLiteral("group") : QStringLiteral("field"));
        if (item.group) {
            for (const tGroupElement &e : groupElements()) {
                const QString name = QString::fromLatin1(e.name);
                if (gbIsDocumentNumber(name))
                    continue;
                QString value
                    = memberText(gvGroupValue(tGroup(), e.member), item.values.value(name));
                if (name == QLatin1String("lalignmentgroupid"))
                    value = QString::number(qBound(-1, value.toInt(), 1));
                lines << indent + QStringLiteral("  %1 %2").arg(name, value);
            }
        } else {
            const bool domainPackage
                = !item.values.value(QStringLiteral("sdomainpackage")).isEmpty();
            for (int i = 0; i < kClipboardFieldElements; ++i) {
                const tFieldElement &e = fieldElements()[size_t(i)];
                const QString name = QString::fromLatin1(e.name);
                if (gbIsDocumentNumber(name)
                    || (domainPackage && name == QLatin1String("ifieldlenght")))
                    continue;
                const QString value
                    = memberText(gvFieldValue(tField(), e.member), item.values.value(name));
                lines << indent + QStringLiteral("  %1 %2").arg(name, value);
            }
        }
        describe(item.children, depth + 1, lines);
    }
}

QStringList described(const CopiedItem &item)
{
    QStringList lines;
    describe(withoutVirtualGroups({item}), 0, lines);
    return lines;
}

// The first line where two descriptions differ, both as they stand there.
QString firstDifference(const QStringList &expected, const QStringList &copied)
{
    for (qsizetype i = 0; i < qMax(expected.size(), copied.size()); ++i) {
        const QString e = expected.value(i, QStringLiteral("(nothing)"));
        const QString c = copied.value(i, QStringLiteral("(nothing)"));
        if (e != c)
            return QStringLiteral("line %1: the document gave \"%2\", the copy back holds \"%3\"")
                .arg(i + 1)
                .arg(e.trimmed(), c.trimmed());
    }
    return QString();
}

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

    // The records placed, copied back: the document's items and values.
    const tPasteState &state = pasteState();
    const bool groupPasted = state.msFirstPastedKind == QLatin1String("<group>");
    const QString first = groupPasted ? gsGroupKey(state.mlFirstPastedIndex)
                                      : gsFieldKey(state.mlFirstPastedIndex);
    if (state.msFirstPastedKind.isEmpty() || !env.node(first))
        return 0;
    // The item the check read, where it stands in the document.
    std::optional<CopiedItem> pasted = CopyReader(document).definition(state.mlItemStart - 1);
    QME_FUZZ_CHECK(kTarget, pasted.has_value(),
                   QStringLiteral("a pasted document does not read as a copy"));
    const QString copy = env.copy(first);
    const std::optional<CopiedItem> copied = CopyReader(copy).definition();
    QME_FUZZ_CHECK(kTarget, copied.has_value(),
                   QStringLiteral("the copy of a pasted record does not read as a copy"));
    asPasted(*pasted, true, oneLevelDeep != 0, state.mbSamePackage, state.mbSameForm);
    const QString difference = firstDifference(described(*pasted), described(*copied));
    QME_FUZZ_CHECK(kTarget, difference.isEmpty(),
                   QStringLiteral("the copy of what was pasted is not the document: ")
                       + fuzz::printable(difference));
    return 0;
}
