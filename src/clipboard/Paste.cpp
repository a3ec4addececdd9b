// Paste: the check of the clipboard's document, and the records, nodes and
// host data it makes.

#include "clipboard/Paste.h"

#include "clipboard/ItemDocument.h"
#include "model/Domains.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"
#include "store/DomainFetchers.h"
#include "store/LabelFetchers.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>

#include <limits>
#include <optional>
#include <type_traits>

namespace qme {

namespace {

const QString kField = QStringLiteral("field");
const QString kGroup = QStringLiteral("group");

// Items nest no deeper than this in a document the paste takes: far more
// than any design has, and few enough that the check's recursion stays small.
constexpr int kDeepestItem = 400;

// A decimal number with leading blanks allowed; none for any other text.
std::optional<qint64> number(QStringView digits)
{
    while (!digits.isEmpty() && digits.front() == QLatin1Char(' '))
        digits = digits.mid(1);
    bool negative = false;
    if (!digits.isEmpty() && digits.front() == QLatin1Char('-')) {
        negative = true;
        digits = digits.mid(1);
    }
    if (digits.isEmpty() || digits.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

// The value converted to the member's kind, as the reader reads it: a
// Boolean is True exactly for "True"; a number that does not convert is 0.
template <typename Record, typename Member>
void assign(Record &record, const Member &member, const QString &text)
{
    std::visit(
        [&record, &text](auto pointer) {
            using T = std::remove_reference_t<decltype(record.*pointer)>;
            if constexpr (std::is_same_v<T, QString>)
                record.*pointer = text;
            else if constexpr (std::is_same_v<T, bool>)
                record.*pointer = text == QLatin1String("True");
            else
                record.*pointer = T(number(text).value_or(0));
        },
        member);
}

template <typename>
struct MemberOf;
template <typename T, typename Record>
struct MemberOf<T Record::*>
{
    using type = T;
};

// Whether text converts to the member's kind and range (a text and a
// Boolean always do).
template <typename Member>
bool converts(const Member &member, QStringView text)
{
    return std::visit(
        [&text](auto pointer) {
            using T = typename MemberOf<decltype(pointer)>::type;
            if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool>) {
                return true;
            } else {
                const std::optional<qint64> v = number(text);
                return v && *v >= qint64(std::numeric_limits<T>::min())
                    && *v <= qint64(std::numeric_limits<T>::max());
            }
        },
        member);
}

bool isPictureSize(const QString &name)
{
    return name == QLatin1String("ipictureWidth") || name == QLatin1String("ipictureHeight");
}

// The numbers of an item that the check compares across the document.
bool isDocumentNumber(QStringView name)
{
    static const QStringList names = {
        QStringLiteral("grpi"),         QStringLiteral("nomod"),
        QStringLiteral("lparentgroup"), QStringLiteral("lpreviousgroup"),
        QStringLiteral("lnextgroup"),   QStringLiteral("lchildgroup"),
        QStringLiteral("lfirstfield"),  QStringLiteral("lparentfield"),
        QStringLiteral("lchildfield"),  QStringLiteral("lnextfield")};
    return names.contains(name);
}

// One item of a document as the check read it: its kind, which elements of
// its table it holds, and its document numbers by name.
struct CheckedItem
{
    bool group = false;
    std::vector<bool> present;
    qsizetype count = 0;
    QHash<QString, qint64> numbers;

    qint64 value(const char *name) const { return numbers.value(QString::fromLatin1(name)); }
};

// The check of a document's shape and elements: one pass over the text,
// which accepts blanks, tabs and line ends between tags and nothing else.
class DocumentCheck
{
public:
    explicit DocumentCheck(const QString &text) : m_text(text) { }

    bool run()
    {
        blanks();
        if (at(QStringLiteral("<?xml"))) {
            const qsizetype end = m_text.indexOf(QStringLiteral("?>"), m_pos);
            if (end < 0)
                return false;
            m_pos = end + 2;
        }
        QStringView value;
        if (!take(QStringLiteral("<body>")) || !take(QStringLiteral("<header>"))
            || !element(QStringLiteral("qme_id"), value)
            || !element(QStringLiteral("key306"), value) || !take(QStringLiteral("</header>"))
            || !take(QStringLiteral("<definition>")))
            return false;
        blanks();
        const bool group = at(QStringLiteral("<group>"));
        if (!group && !at(QStringLiteral("<field>")))
            return false;
        if (!item(group, 0) || !take(QStringLiteral("</definition>"))
            || !take(QStringLiteral("</body>")))
            return false;
        blanks();
        return m_pos == m_text.size();
    }

    QList<CheckedItem> items;

private:
    bool at(const QString &tag) const { return QStringView(m_text).mid(m_pos).startsWith(tag); }

    void blanks()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r')
                && c != QLatin1Char('\n'))
                break;
            ++m_pos;
        }
    }

    bool take(const QString &tag)
    {
        blanks();
        if (!at(tag))
            return false;
        m_pos += tag.size();
        return true;
    }

    // One element "<name>value</name>"; name receives its name when it is
    // passed empty, else the element must bear it. value is the text as it
    // stands, its entities not turned back.
    bool element(const QString &expected, QStringView &value, QString *name = nullptr)
    {
        blanks();
        if (!at(QStringLiteral("<")) || at(QStringLiteral("</")))
            return false;
        const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_pos);
        if (close < 0)
            return false;
        const QString found = m_text.mid(m_pos + 1, close - m_pos - 1);
        if (found.isEmpty() || (!expected.isEmpty() && found != expected))
            return false;
        for (const QChar c : found) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                return false;
        }
        const qsizetype end = m_text.indexOf(QLatin1Char('<'), close + 1);
        if (end < 0)
            return false;
        const QStringView rest = QStringView(m_text).mid(end);
        if (!rest.startsWith(u"</") || !rest.mid(2).startsWith(found)
            || !rest.mid(2 + found.size()).startsWith(u'>'))
            return false;
        value = QStringView(m_text).mid(close + 1, end - close - 1);
        if (name)
            *name = found;
        m_pos = end + found.size() + 3;
        return true;
    }

    // The position of each element name in its table, made once.
    template <typename Elements>
    static QHash<QString, qsizetype> tableOf(const Elements &elements, qsizetype count)
    {
        QHash<QString, qsizetype> table;
        for (qsizetype i = 0; i < count; ++i)
            table.insert(QString::fromLatin1(elements[size_t(i)].name), i);
        return table;
    }

    template <typename Elements>
    bool properties(const Elements &elements, qsizetype count, CheckedItem &checked)
    {
        static const QHash<QString, qsizetype> fieldTable
            = tableOf(fieldElements(), kClipboardFieldElements);
        static const QHash<QString, qsizetype> groupTable
            = tableOf(groupElements(), qsizetype(groupElements().size()));
        const QHash<QString, qsizetype> &table
            = count == kClipboardFieldElements ? fieldTable : groupTable;
        while (true) {
            blanks();
            if (at(QStringLiteral("</")))
                return true;
            QString name;
            QStringView value;
            if (!element(QString(), value, &name))
                return false;
            const auto row = table.constFind(name);
            if (row == table.constEnd() || checked.present[size_t(*row)])
                return false;
            // The picture sizes are read leniently: anything else is 0.
            if (!isPictureSize(name) && !converts(elements[size_t(*row)].member, value))
                return false;
            checked.present[size_t(*row)] = true;
            ++checked.count;
            if (isDocumentNumber(name))
                checked.numbers.insert(name, number(value).value_or(0));
        }
    }

    bool item(bool group, int depth)
    {
        if (depth > kDeepestItem)
            return false;
        const QString kind = group ? kGroup : kField;
        const QString props = kind + QStringLiteral("props");
        if (!take(msOpenTag(kind)) || !take(msOpenTag(props)))
            return false;
        CheckedItem checked;
        checked.group = group;
        bool complete = false;
        if (group) {
            checked.present.assign(groupElements().size(), false);
            complete = properties(groupElements(), qsizetype(groupElements().size()), checked)
                && checked.count == qsizetype(groupElements().size());
        } else {
            checked.present.assign(kClipboardFieldElements, false);
            complete = properties(fieldElements(), kClipboardFieldElements, checked);
            // Every element but the two picture sizes, the last two of the table.
            for (int i = 0; i < kClipboardFieldElements - 2; ++i)
                complete = complete && checked.present[size_t(i)];
        }
        if (!complete || !take(msCloseTag(props)))
            return false;
        items.append(checked);
        while (true) {
            blanks();
            if (at(msCloseTag(kind))) {
                m_pos += msCloseTag(kind).size();
                return true;
            }
            const bool childGroup = at(QStringLiteral("<group>"));
            if (childGroup && !group)
                return false;
            if (!childGroup && !at(QStringLiteral("<field>")))
                return false;
            if (!item(childGroup, depth + 1))
                return false;
        }
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// A document group number or omod, and its new number within 16 bits.
bool fitsShifted(qint64 d, qint64 offset)
{
    return d >= 0 && (d == 0 || d + offset <= std::numeric_limits<qint16>::max());
}

// Everything a paste may change in the model, kept so that a paste whose
// first record got no node can give it all back.
struct ModelSnapshot
{
    std::vector<tField> fields = gaFields;
    std::vector<tGroup> groups = gaGroups;
    OmodList omods = gaOmodList;
    qint16 nrOfFields = giNrOfFields;

    void restore() const
    {
        gaFields = fields;
        gaGroups = groups;
        gaOmodList = omods;
        giNrOfFields = nrOfFields;
    }
};

void refuse(const QString &text)
{
    prompts().messageBox(text, vbExclamation, QString());
}

// Reads the elements of the property block that follows lStart with the
// element reader. Each element stands once in a checked block: the search
// starts behind the element read before, which finds the same element as
// a search from lStart does whenever the block keeps its table's order, and
// falls back to lStart when it does not.
class PropertyReader
{
public:
    PropertyReader(qint32 lStart, const QString &sText, const QString &blockEnd)
        : m_text(sText), m_start(lStart), m_cursor(lStart)
    {
        m_end = glFind(sText, blockEnd, lStart);
        if (m_end == 0)
            m_end = qint32(sText.size()) + 1;
    }

    QString read(const char *name)
    {
        const QString element = QString::fromLatin1(name);
        const QString open = msOpenTag(element);
        qint32 at = glFind(m_text, open, m_cursor);
        if (at == 0 || at > m_end)
            at = m_start;
        const QString value = msGetElementValue(at, element, m_text);
        if (at != m_start)
            m_cursor = at + qint32(open.size() + value.size());
        return value;
    }

    qint32 number(const char *name) { return qint32(qme::number(read(name)).value_or(0)); }

private:
    const QString &m_text;
    qint32 m_start;
    qint32 m_cursor;
    qint32 m_end = 0;
};

// The first place of a tag at or after a start that only moves forward:
// while the start has not passed the place found, it is still the first,
// so a loop over many children does not search the rest of the text again
// for each of them.
class NextTag
{
public:
    explicit NextTag(const QString &tag) : m_tag(tag) { }

    qint32 at(const QString &sText, qint32 lStart)
    {
        if (m_found < 0 || lStart < m_from || (m_found != 0 && m_found < lStart)) {
            m_found = glFind(sText, m_tag, lStart);
            m_from = lStart;
        }
        return m_found;
    }

private:
    QString m_tag;
    qint32 m_from = 0;
    qint32 m_found = -1;
};

} // namespace

tPasteState &pasteState()
{
    static tPasteState state;
    return state;
}

// ---- The check ---------------------------------------------------------------------------

bool gbHasDefinition(const QString &sText)
{
    const QString v = msGetElementValue(1, QStringLiteral("qme_id"), sText);
    if (v.size() < 2 || (v.front() != QLatin1Char(' ') && v.front() != QLatin1Char('-')))
        return false;
    for (qsizetype i = 1; i < v.size(); ++i) {
        if (!v.at(i).isDigit() || v.at(i).unicode() > '9')
            return false;
    }
    const std::optional<qint64> id = number(v);
    if (!id)
        return false;
    const QString definition = msGetElementValue(1, QStringLiteral("definition"), sText);
    if (definition.isEmpty())
        return false;
    const qint64 check = qint64(definition.size()) * kCheckValueMultiplier;
    return check <= std::numeric_limits<qint32>::max() && *id == check;
}

bool gbClipboardHasDefinition()
{
    tPasteState &state = pasteState();
    state.msPastedXml = clipboard().text();
    return gbHasDefinition(state.msPastedXml);
}

qint32 glFreeFieldSlots()
{
    qint32 free = 0;
    for (qint32 i = 1; size_t(i) < gaFields.size(); ++i) {
        if (mbSlotIsFree(i, kField))
            ++free;
    }
    return free;
}

bool gbPastableDocument(const QString &sText, qint16 iOneLevelDeep, qint32 &fieldsNeeded)
{
    fieldsNeeded = 0;
    if (!gbHasDefinition(sText))
        return false;
    DocumentCheck check(sText);
    if (!check.run())
        return false;

    const qint64 lastGroup = mlGetLastUsed(kGroup);
    const qint64 maxOmod = mlGetLastUsed(QStringLiteral("nOmod"));
    qint64 groups = 0;
    for (const CheckedItem &item : check.items)
        groups += item.group ? 1 : 0;
    QSet<qint64> groupNumbers;
    QSet<qint64> omods;
    for (const CheckedItem &item : check.items) {
        if (item.group) {
            const qint64 grpi = item.value("grpi");
            if (grpi < 1 || grpi > groups || groupNumbers.contains(grpi))
                return false;
            groupNumbers.insert(grpi);
            for (const char *link : {"lparentgroup", "lpreviousgroup", "lnextgroup", "lchildgroup"}) {
                if (!fitsShifted(item.value(link), lastGroup + 1))
                    return false;
            }
            if (!fitsShifted(item.value("lfirstfield"), maxOmod))
                return false;
        } else {
            const qint64 omod = item.value("nomod");
            if (omod < 1 || omods.contains(omod) || !fitsShifted(omod, maxOmod))
                return false;
            omods.insert(omod);
            if (!fitsShifted(item.value("grpi"), lastGroup + 1))
                return false;
            for (const char *link : {"lparentfield", "lchildfield", "lnextfield"}) {
                if (!fitsShifted(item.value(link), maxOmod))
                    return false;
            }
        }
    }
    const bool fieldDocument = !check.items.first().group;
    fieldsNeeded = fieldDocument && iOneLevelDeep ? 1 : qint32(omods.size());
    return true;
}

// ---- Numbers -----------------------------------------------------------------------------

qint32 mlGetLastUsed(const QString &sWhat)
{
    qint32 last = 0;
    if (sWhat == kGroup) {
        for (qint32 i = 0; size_t(i) < gaGroups.size(); ++i) {
            if (gaGroups[size_t(i)].Grpi != -1)
                last = i;
        }
    } else if (sWhat == QLatin1String("nOmod")) {
        for (const tField &field : gaFields)
            last = qMax<qint32>(last, field.nOmod);
    }
    return last;
}

qint32 mlCountOccurrences(const QString &sText, const QString &sFind)
{
    qint32 count = 0;
    if (sFind.isEmpty())
        return 0;
    for (qsizetype at = sText.indexOf(sFind); at >= 0; at = sText.indexOf(sFind, at + 1))
        ++count;
    return count;
}

qint32 mlShiftGroupLink(qint32 v)
{
    return v == 0 ? 0 : v + pasteState().mlLastGroupIndex + 1;
}

qint32 mlShiftOmod(qint32 v)
{
    return v == 0 ? 0 : v + pasteState().mlMaxOmod;
}

// ---- Records -----------------------------------------------------------------------------

qint32 mlCreatePastedGroup(qint32 lStart, const QString &sText)
{
    tPasteState &state = pasteState();
    PropertyReader reader(lStart, sText, QStringLiteral("</groupprops>"));
    const auto read = [&reader](const char *name) { return reader.read(name); };
    const auto readNumber = [&reader](const char *name) { return reader.number(name); };
    const qint32 s = readNumber("grpi") + state.mlLastGroupIndex;
    if (!gbIsGroupElement(s))
        return 0;
    if (state.msFirstPastedKind.isEmpty()) {
        state.msFirstPastedKind = QStringLiteral("<group>");
        state.mlFirstPastedIndex = s;
    }
    // A slot a deleted group left keeps its host rows, not its properties:
    // the new group starts from the values of any new group.
    gInitGroup(s);
    tGroup &g = gaGroups[size_t(s)];
    g.bButtonGroupOnDashboard = false;
    g.Grpi = qint16(s + 1);
    g.lParentGroup = qint16(mlShiftGroupLink(readNumber("lparentgroup")));
    g.lPreviousGroup = qint16(mlShiftGroupLink(readNumber("lpreviousgroup")));
    g.lNextGroup = qint16(mlShiftGroupLink(readNumber("lnextgroup")));
    g.lChildGroup = qint16(mlShiftGroupLink(readNumber("lchildgroup")));
    g.lFirstField = qint16(mlShiftOmod(readNumber("lfirstfield")));
    const qint32 alignment = readNumber("lalignmentgroupid");
    g.lAlignmentGroupId = qint16(alignment == 0 ? 0 : (alignment < 0 ? -s : s));
    // The elements from "bvirtualgroup" on.
    const std::vector<tGroupElement> &elements = groupElements();
    for (size_t i = 7; i < elements.size(); ++i)
        assign(g, elements[i].member, read(elements[i].name));
    if (!state.mbSamePackage)
        g.sLabelCode.clear();
    g.sFrameDesc.clear();
    g.sTabDesc.clear();
    g.bChanged = true;
    return 0;
}

qint32 mlCreatePastedField(qint32 lStart, const QString &sText, qint16 iOneLevelDeep)
{
    tPasteState &state = pasteState();
    const qint32 s = glAllocateSlot(kField);
    if (s < 1)
        return 0;
    if (s > giNrOfFields)
        giNrOfFields = qint16(s);
    gInitField(s);
    tField &f = gaFields[size_t(s)];
    f.bChanged = true;
    f.bChanged301 = true;
    f.bChanged302 = false;
    f.bChanged308 = true;
    if (state.msFirstPastedKind.isEmpty()) {
        state.msFirstPastedKind = QStringLiteral("<field>");
        state.mlFirstPastedIndex = s;
    }
    PropertyReader reader(lStart, sText, QStringLiteral("</fieldprops>"));
    const auto read = [&reader](const char *name) { return reader.read(name); };
    const auto readNumber = [&reader](const char *name) { return reader.number(name); };
    const QString fieldName = read("sfieldname");
    f.lFieldId = qint16(s);
    f.nOmod = qint16(mlShiftOmod(readNumber("nomod")));
    f.Grpi = qint16(mlShiftGroupLink(readNumber("grpi")));
    f.lParentField = qint16(mlShiftOmod(readNumber("lparentfield")));
    f.lChildField = qint16(mlShiftOmod(readNumber("lchildfield")));
    f.lNextField = qint16(mlShiftOmod(readNumber("lnextfield")));
    const std::vector<tFieldElement> &elements = fieldElements();
    f.sFieldName = fieldName;
    for (int i = 6; i < kClipboardFieldElements; ++i) {
        const tFieldElement &element = elements[size_t(i)];
        assign(f, element.member, read(element.name));
    }
    if (iOneLevelDeep) {
        f.bFieldInSingleOcc = false;
        f.bFieldInMultiOcc = true;
        f.bInitialHidden = true;
        f.bInitialHiddenOverview = true;
        f.bInitialHiddenDetails = true;
    }
    if (!state.mbSamePackage) {
        f.sLabelCode.clear();
        f.sLabelDescSO.clear();
        f.sLabelDescMO.clear();
    }
    if (!state.mbSameForm) {
        f.bDocuAvailable = false;
        f.bDocuChecked = false;
    }
    f.bChanged302 = !f.sInpRefExpr.isEmpty() || !f.sDefaultValue.isEmpty();
    if (gaOmodList.empty())
        gaOmodList.resize(1);
    tOmodEntry entry;
    entry.nOmod = f.nOmod;
    entry.lFieldIndex = s;
    entry.bOutOfOrder = false;
    gaOmodList.push_back(entry);
    if (!f.sDomainCode.isEmpty())
        giSetFieldDomain(s, QString(), f.sDomainPackage + f.sDomainCode);
    return 0;
}

// ---- The reader --------------------------------------------------------------------------

qint32 mlParseGroupXml(qint32 lStart, const QString &sText)
{
    mlCreatePastedGroup(lStart, sText);
    const qint32 props = glFind(sText, QStringLiteral("</groupprops>"), lStart);
    if (props == 0)
        return 0;
    lStart = props + 1;
    NextTag groupEnd(QStringLiteral("</group>"));
    NextTag field(QStringLiteral("<field>"));
    NextTag group(QStringLiteral("<group>"));
    while (true) {
        const qint32 e = groupEnd.at(sText, lStart);
        const qint32 f = field.at(sText, lStart);
        const qint32 g = group.at(sText, lStart);
        const bool child = (f != 0 && f < e) || (g != 0 && g < e);
        if (!child)
            break;
        const qint32 end = g == 0 || (f != 0 && f < g) ? mlParseFieldXml(lStart, sText, 0)
                                                       : mlParseGroupXml(lStart, sText);
        // Every step moves on, or the reading stops.
        if (end < lStart)
            return 0;
        lStart = end + 1;
    }
    return glFind(sText, QStringLiteral("</group>"), lStart);
}

qint32 mlParseFieldXml(qint32 lStart, const QString &sText, qint16 iOneLevelDeep)
{
    mlCreatePastedField(lStart, sText, iOneLevelDeep);
    const qint32 props = glFind(sText, QStringLiteral("</fieldprops>"), lStart);
    if (props == 0)
        return 0;
    lStart = props + 1;
    if (!iOneLevelDeep) {
        NextTag field(QStringLiteral("<field>"));
        NextTag fieldEnd(QStringLiteral("</field>"));
        while (true) {
            const qint32 f = field.at(sText, lStart);
            const qint32 e = fieldEnd.at(sText, lStart);
            if (f == 0 || e == 0 || f > e)
                break;
            const qint32 end = mlParseFieldXml(lStart, sText, 0);
            if (end < lStart)
                return 0;
            lStart = end + 1;
        }
    }
    return glFind(sText, QStringLiteral("</field>"), lStart);
}

void mImportXmlDocument(qint16 iOneLevelDeep)
{
    tPasteState &state = pasteState();
    const QString &text = state.msPastedXml;
    const QString key = msGetElementValue(1, QStringLiteral("key306"), text);
    const QString own = msGetFormKey();
    state.mbSamePackage = key.left(2) == own.left(2);
    state.mbSameForm = key == own;

    state.mlLastGroupIndex = mlGetLastUsed(kGroup);
    state.msFirstPastedKind.clear();
    state.mlFirstPastedIndex = 0;
    state.mlMaxOmod = mlGetLastUsed(QStringLiteral("nOmod"));

    const qint32 n = mlCountOccurrences(text, QStringLiteral("<group>"));
    const qint32 upper = state.mlLastGroupIndex + n;
    if (qint64(gaGroups.size()) - 1 < upper) {
        gaGroups.resize(size_t(upper) + 1);
        for (qint32 i = state.mlLastGroupIndex + 1; i <= upper; ++i)
            gaGroups[size_t(i)].Grpi = -1;
    }

    const qint32 f = glFind(text, QStringLiteral("<field>"), 1);
    const qint32 g = glFind(text, QStringLiteral("<group>"), 1);
    if (f != 0 && (g == 0 || f < g))
        mlParseFieldXml(1, text, iOneLevelDeep);
    else
        mlParseGroupXml(1, text);
}

void gPasteFromClipboard(Node *oNode, qint16 iOneLevelDeep)
{
    if (!oNode)
        return;
    gRebuildPointers();
    tPasteState &state = pasteState();
    // Another program may have replaced the text since Paste was enabled:
    // what is pasted is checked as it is read now.
    state.msPastedXml = clipboard().text();
    qint32 fieldsNeeded = 0;
    if (!gbPastableDocument(state.msPastedXml, iOneLevelDeep, fieldsNeeded)) {
        refuse(kPasteRefusedText);
        return;
    }
    if (fieldsNeeded > glFreeFieldSlots()) {
        gLogMessage(kOutOfResourcesText);
        refuse(kOutOfResourcesText);
        return;
    }

    const ModelSnapshot before;
    mImportXmlDocument(iOneLevelDeep);

    MainWindowServices &window = mainWindowServices();
    const qint32 first = state.mlFirstPastedIndex;
    QString firstKey;
    if (state.msFirstPastedKind == QLatin1String("<group>")) {
        window.mPasteGroups(first);
        firstKey = gsGroupKey(first);
    } else if (state.msFirstPastedKind == QLatin1String("<field>")) {
        window.mPasteFields(first, iOneLevelDeep != 0);
        firstKey = gsFieldKey(first);
    }
    if (firstKey.isEmpty() || !window.tvwGroups().node(firstKey)) {
        // The window took none of it here: records without nodes would be
        // stored, and loaded back where nobody put them.
        before.restore();
    } else {
        gFetchDomains();
        gFetchEnumConstants();
        gFetchGroupLabels();
        gbDesignChanged = true;
    }
    gLogMessage(QStringLiteral("Structure pasted into tree"));
}

} // namespace qme
