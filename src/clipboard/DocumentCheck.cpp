// The check of a pasted document: its length, check value and shape, each
// element within its host column and one the property sheet could give,
// the links that follow the items' nesting, the new numbers, and the box
// that says why a document is refused.

#include "clipboard/DocumentCheck.h"

#include "clipboard/ItemDocument.h"
#include "host/HostTables.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "validation/BoxInput.h"
#include "validation/SheetChoices.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <type_traits>

namespace qme {

namespace {

// Items nest no deeper than this in a document the paste takes: far more
// than any design has, and few enough that the check's recursion stays small.
constexpr int kDeepestItem = kDeepestPastedItem;

// A number as the document writes it (gnDocumentNumber).
std::optional<qint64> number(QStringView digits)
{
    return gnDocumentNumber(digits);
}

// The highest number a host column of width positions holds, and whether v
// can be written there: its digits, or "-" and its digits.
qint64 highestOfWidth(qint32 width)
{
    qint64 limit = 1;
    for (qint32 i = 0; i < width && limit < (qint64(1) << 50); ++i)
        limit *= 10;
    return limit - 1;
}

bool fitsWidth(qint64 v, qint32 width)
{
    return v >= 0 ? v <= highestOfWidth(width) : -v <= highestOfWidth(width - 1);
}

// An escaped text is at most this many times as long as the text itself
// ("&quot;" for one double quote).
constexpr qint32 kLongestEscape = 6;

// The host column each element of a copy is stored in (or, for the label
// texts, the table-field default and its element count, which are not
// stored with the design, the column they are fetched from): its width
// bounds the element's value. Booleans are stored as 1 and 2 and need none.
// A text stored with the design is read back without the blanks around it,
// as every column of a row is read.
struct ElementColumn
{
    const char *element;
    const char *table;
    const char *column;
    bool fetched = false;
};

const std::vector<ElementColumn> &fieldColumns()
{
    static const std::vector<ElementColumn> columns = {
        {"sfieldname", "kxadv301", "fldn"},
        {"nomod", "kxadv301", "omod"},
        {"grpi", "kxadv308", "grpi"},
        {"lparentfield", "kxadv308", "pare"},
        {"lchildfield", "kxadv308", "chld"},
        {"lnextfield", "kxadv308", "next"},
        {"sdomainpackage", "kxadv301", "pacd"},
        {"sdomaincode", "kxadv301", "cdom"},
        {"lfieldtype", "kxadv301", "typf"},
        {"ielement", "kxadv301", "elem"},
        {"slabelcode", "kxadv301", "labl"},
        {"slabeldescso", "kxadv140", "desc", true},
        {"slabeldescmo", "kxadv140", "desc", true},
        {"llabelposition", "kxadv308", "lpos"},
        {"ilabellengthso", "kxadv308", "llso"},
        {"ilabelheightso", "kxadv308", "lhso"},
        {"ilabellengthmo", "kxadv308", "llmo"},
        {"ilabelheightmo", "kxadv308", "lhmo"},
        {"sdisplayformat", "kxadv301", "difo"},
        {"imaxinplen", "kxadv301", "maxi"},
        {"imaxdisplen", "kxadv301", "maxd"},
        {"istartposofstring", "kxadv301", "sttp"},
        {"smessage", "kxadv301", "cmes"},
        {"ifieldlenght", "kxadv301", "flen"},
        {"slanguageunitexpression", "kxadv301", "dcex"},
        {"nzoomfield", "kxadv301", "zoom"},
        {"szoomto", "kxadv301", "zprg"},
        {"szoomreturnfield", "kxadv301", "zret"},
        {"stabledefault", "tabelveldset", "iniv", true},
        {"ntablenrofelelements", "tabelveldset", "nrel", true},
        {"sdefaultvalue", "kxadv302", "defa"},
        {"sinprefexpr", "kxadv302", "inpc"},
        {"ifieldheight", "kxadv308", "za_hght"},
        {"iyesvalue", "kxadv308", "za_yesv"},
        {"ilinkedconst", "kxadv308", "za_cnst"},
        {"ssearchfield", "kxadv308", "za_srch"},
        {"siconname", "kxadv308", "za_icon"},
        {"izoomindex", "kxadv308", "za_zind"},
        {"lcontrol", "kxadv308", "ctrl"},
        {"idataali", "kxadv308", "za_adju"},
        {"ipictureWidth", "kxadv301", "maxd"},
        {"ipictureHeight", "kxadv308", "za_hght"},
    };
    return columns;
}

const std::vector<ElementColumn> &groupColumns()
{
    static const std::vector<ElementColumn> columns = {
        {"grpi", "kxadv315", "grpi"},
        {"lparentgroup", "kxadv315", "pare"},
        {"lpreviousgroup", "kxadv315", "prev"},
        {"lnextgroup", "kxadv315", "next"},
        {"lchildgroup", "kxadv315", "chld"},
        {"lfirstfield", "kxadv315", "fld1"},
        {"lalignmentgroupid", "kxadv315", "algr"},
        {"igroupwidth", "kxadv315", "wdth"},
        {"slabelcode", "kxadv315", "labl"},
    };
    return columns;
}

// The widths of the columns of a table of elements, by element position; 0
// for an element without a column. Multibyte columns count at the host's
// bytes per character, as the host measures the texts it takes.
template <typename Elements>
std::vector<qint32> columnWidths(const Elements &elements,
                                 const std::vector<ElementColumn> &columns)
{
    std::vector<qint32> widths(elements.size(), 0);
    for (const ElementColumn &c : columns) {
        for (size_t i = 0; i < elements.size(); ++i) {
            if (qstrcmp(elements[i].name, c.element) == 0)
                widths[i] = glCatalogueColumnWidth(QString::fromLatin1(c.table),
                                                   QString::fromLatin1(c.column));
        }
    }
    return widths;
}

// The highest new group number: a 16-bit number its four-digit columns hold.
qint64 highestGroupNumber()
{
    return qMin<qint64>(std::numeric_limits<qint16>::max(),
                        highestOfWidth(glCatalogueColumnWidth(QStringLiteral("kxadv315"),
                                                              QStringLiteral("grpi"))));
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

// Whether each element of a table of elements, by position, is a text
// stored with the design: one the load reads back without the blanks around
// it.
template <typename Elements>
std::vector<bool> storedTexts(const Elements &elements, const std::vector<ElementColumn> &columns)
{
    std::vector<bool> stored(elements.size(), false);
    for (const ElementColumn &c : columns) {
        for (size_t i = 0; i < elements.size(); ++i) {
            if (qstrcmp(elements[i].name, c.element) == 0 && !c.fetched)
                stored[i] = std::visit(
                    [](auto pointer) {
                        return std::is_same_v<typename MemberOf<decltype(pointer)>::type, QString>;
                    },
                    elements[i].member);
        }
    }
    return stored;
}

// One item of a document as the check read it: its kind, which elements of
// its table it holds, its document numbers by name, the item it stands in
// (-1 for the document's item) and its child items in document order, and
// what names it for the user (a field's name, a group's label code).
struct CheckedItem
{
    bool group = false;
    std::vector<bool> present;
    qsizetype count = 0;
    QHash<QString, qint64> numbers;
    QString title;
    // The field's control type, as written.
    qint64 control = 0;
    // Each element's value text as it stands, by name.
    QHash<QString, QStringView> texts;
    // A field's values whose boxes are looked at once its control type is
    // known (tBoxOf): the position in the table and the text of each.
    QList<std::pair<qsizetype, QStringView>> controlValues;
    qsizetype parent = -1;
    QList<qsizetype> children;

    qint64 value(const char *name) const { return numbers.value(QString::fromLatin1(name)); }
};

// The first value of a document that no box of the property sheet lets in
// for its item, or that would not come back as the document writes it: the
// item's place in the check's list, the element and the value as the reader
// takes it.
struct SheetRefusal
{
    qsizetype item = 0;
    QString element;
    QString value;
};

// gbSheetCouldGive for a field's element with its field's control type, and
// for a group's element.
bool couldGive(const tFieldElement &element, const QString &value, qint64 control)
{
    return gbSheetCouldGive(element, value, control);
}

bool couldGive(const tGroupElement &element, const QString &value, qint64)
{
    return gbSheetCouldGive(element, value);
}

// A value text as the reader takes it and a refusal shows it: a text with
// its entities turned back, a number spelled as the writer spells it
// without the writer's leading blank; any other value as it stands.
template <typename Member>
QString takenValue(const Member &member, QStringView text)
{
    QString value = text.toString();
    std::visit(
        [&value](auto pointer) {
            using T = typename MemberOf<decltype(pointer)>::type;
            if constexpr (std::is_same_v<T, QString>) {
                mUnescapeXml(value);
            } else if constexpr (!std::is_same_v<T, bool>) {
                if (gbWrittenNumber(value) && value.startsWith(QLatin1Char(' ')))
                    value.remove(0, 1);
            }
        },
        member);
    return value;
}

// Whether the value text is one the property sheet could give the element
// (gbSheetCouldGive) in an item of the control type, taken as takenValue
// gives it.
template <typename Element>
bool sheetLetsIn(const Element &element, QStringView text, qint64 control, QString &value)
{
    const bool boolean = std::visit(
        [](auto pointer) {
            return std::is_same_v<typename MemberOf<decltype(pointer)>::type, bool>;
        },
        element.member);
    if (boolean)
        return true;
    value = takenValue(element.member, text);
    return couldGive(element, value, control);
}

// Whether a box's message shows the character as it stands: not a
// character no box holds, nor one that shows nothing or turns the text
// around (format characters such as U+200B and U+202E, line and paragraph
// separators, surrogates, private-use characters and noncharacters).
bool shownAsItStands(QChar c)
{
    if (!gbBoxTakesCharacter(c, false))
        return false;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// A text as a box's message shows it: a character that would not show as
// itself (shownAsItStands) as its code, and a long text cut.
QString shownText(const QString &text)
{
    constexpr qsizetype kLongest = 40;
    QString shown;
    for (const QChar c : text.left(kLongest)) {
        if (shownAsItStands(c))
            shown += c;
        else
            shown += QStringLiteral("<U+%1>")
                         .arg(uint(c.unicode()), 4, 16, QLatin1Char('0'))
                         .toUpper();
    }
    return text.size() > kLongest ? shown + QStringLiteral("...") : shown;
}

// The item at index as a refusal of its element names it: a field by its
// name, a group by its label code, or, when it has none or that is the
// refused value, by its place among the copy's fields or groups (1 the
// first in the text).
QString itemName(const QList<CheckedItem> &items, qsizetype index, const QString &element)
{
    const CheckedItem &item = items.at(index);
    const QString kind = item.group ? kGroupItem : kFieldItem;
    const QString titleElement = QLatin1String(item.group ? "slabelcode" : "sfieldname");
    if (!item.title.isEmpty() && element != titleElement)
        return QStringLiteral("%1 \"%2\"").arg(kind, shownText(item.title));
    qsizetype place = 0;
    for (qsizetype i = 0; i <= index; ++i)
        place += items.at(i).group == item.group ? 1 : 0;
    return QStringLiteral("%1 %2").arg(kind).arg(place);
}

// A number of the item as the writer spells it; none for any other text
// (the check of how it comes back refuses that).
std::optional<qint64> writtenNumber(const CheckedItem &item, const char *name)
{
    const QStringView text = item.texts.value(QString::fromLatin1(name));
    return gbWrittenNumber(text) ? number(text) : std::nullopt;
}

// Label lengths from this one on are those a stored row may hold for the
// layout's own reasons (999 links an MO label to the display length); the
// paste refuses one of them only where the layout then places a field
// beyond the last column a Save can store.
constexpr qint64 kFirstLabelLengthNotStored = 200;

// A label size of a field or picture that its box does not keep: a height
// of 1 to 3 lines and a length of up to 70 characters, as the size boxes
// keep them. A height of 0 is what a row the host wrote without one holds,
// which a loaded design shows and stores again as it is. An MO label of
// one line is at least as long as the field, and the sheet stores the
// field's display length for it then, so an MO
// length up to the field's display or field length stands; 999 links it
// to the display length.
std::optional<SheetRefusal> labelSizeRefusal(const CheckedItem &item, qsizetype index)
{
    for (const char *height : {"ilabelheightso", "ilabelheightmo"}) {
        const std::optional<qint64> v = writtenNumber(item, height);
        if (v && *v != 0 && (*v < kLowestLabelHeight || *v > kHighestLabelHeight))
            return SheetRefusal {index, QString::fromLatin1(height), QString::number(*v)};
    }
    const qint64 fieldLength = qMax(writtenNumber(item, "imaxdisplen").value_or(0),
                                    writtenNumber(item, "ifieldlenght").value_or(0));
    for (const char *length : {"ilabellengthso", "ilabellengthmo"}) {
        const std::optional<qint64> v = writtenNumber(item, length);
        const bool multiOcc = qstrcmp(length, "ilabellengthmo") == 0;
        if (v && *v > kHighestLabelLength && *v < kFirstLabelLengthNotStored
            && !(multiOcc && *v <= fieldLength))
            return SheetRefusal {index, QString::fromLatin1(length), QString::number(*v)};
    }
    return std::nullopt;
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\n');
}

// The check of a document's shape and elements: one pass over the text,
// which accepts blanks, tabs and line ends between tags and nothing else.
// The start of a document, up to its "qme_id" value, and its end are read
// by the same steps that gbLooksLikeCopy takes.
class DocumentCheck
{
public:
    explicit DocumentCheck(QStringView text) : m_text(text) { }

    // The start of a copy: blanks, a well-formed XML declaration or none,
    // "<body>", "<header>" and the "qme_id" element, whose value it gives.
    // A document type declaration before the body is passed over and noted:
    // the editor writes none, so the whole check refuses the text, but a
    // text that is a copy in every other way enables Paste, whose box then
    // says why it is refused.
    bool start(QStringView &id)
    {
        blanks();
        if (at(u"<?xml") && !declaration())
            return false;
        blanks();
        if (at(u"<!DOCTYPE") && !documentType())
            return false;
        return take(u"<body>") && take(u"<header>") && element(u"qme_id", id);
    }

    // The end of a copy, from the end tag of its definition on.
    static bool endsAfter(QStringView rest)
    {
        DocumentCheck end(rest);
        if (!end.take(u"</definition>") || !end.take(u"</body>"))
            return false;
        end.blanks();
        return end.m_pos == rest.size();
    }

    bool run()
    {
        m_fieldWidths = columnWidths(fieldElements(), fieldColumns());
        m_groupWidths = columnWidths(groupElements(), groupColumns());
        m_fieldStored = storedTexts(fieldElements(), fieldColumns());
        m_groupStored = storedTexts(groupElements(), groupColumns());
        QStringView value;
        if (!start(value) || documentTypeSeen || !element(u"key306", key) || !take(u"</header>")
            || !take(u"<definition>"))
            return false;
        blanks();
        const bool group = at(u"<group>");
        if (!group && !at(u"<field>"))
            return false;
        itemStart = m_pos;
        if (!item(group, 0, -1))
            return false;
        return endsAfter(m_text.mid(m_pos));
    }

    QList<CheckedItem> items;
    QStringView key;
    qsizetype itemStart = 0;
    // A document type declaration stood before the body; items nested
    // deeper than kDeepestItem.
    bool documentTypeSeen = false;
    bool tooDeep = false;
    std::optional<SheetRefusal> refusal;
    qsizetype position() const { return m_pos; }

private:
    bool at(QStringView tag) const { return m_text.mid(m_pos).startsWith(tag); }

    void blanks()
    {
        while (m_pos < m_text.size() && isSpace(m_text.at(m_pos)))
            ++m_pos;
    }

    bool take(QStringView tag)
    {
        blanks();
        if (!at(tag))
            return false;
        m_pos += tag.size();
        return true;
    }

    // The XML declaration from its "<?xml": the version 1.x, then an
    // encoding name and a standalone answer, each optional, in this order.
    bool declaration()
    {
        m_pos += 5;
        const auto version = [](QStringView v) {
            if (v.size() < 3 || !v.startsWith(u"1."))
                return false;
            for (const QChar c : v.mid(2)) {
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return false;
            }
            return true;
        };
        const auto encoding = [](QStringView v) {
            if (v.isEmpty() || !(v.front().isLetter() && v.front().unicode() < 128))
                return false;
            for (const QChar c : v) {
                const bool letterOrDigit = c.unicode() < 128 && c.isLetterOrNumber();
                if (!letterOrDigit && c != QLatin1Char('.') && c != QLatin1Char('_')
                    && c != QLatin1Char('-'))
                    return false;
            }
            return true;
        };
        const auto standalone = [](QStringView v) { return v == u"yes" || v == u"no"; };
        if (!space() || !attribute(u"version", version))
            return false;
        bool spaced = space();
        if (spaced && at(u"encoding")) {
            if (!attribute(u"encoding", encoding))
                return false;
            spaced = space();
        }
        if (spaced && at(u"standalone")) {
            if (!attribute(u"standalone", standalone))
                return false;
            space();
        }
        if (!at(u"?>"))
            return false;
        m_pos += 2;
        return true;
    }

    // "<!DOCTYPE" to the ">" that ends it, past an internal subset in
    // brackets and quoted texts.
    bool documentType()
    {
        QChar quote;
        bool subset = false;
        for (qsizetype i = m_pos + 9; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                subset = true;
            } else if (c == QLatin1Char(']')) {
                subset = false;
            } else if (c == QLatin1Char('>') && !subset) {
                m_pos = i + 1;
                documentTypeSeen = true;
                return true;
            }
        }
        return false;
    }

    // One or more blanks, tabs or line ends.
    bool space()
    {
        const qsizetype from = m_pos;
        blanks();
        return m_pos > from;
    }

    // name, "=" with optional blanks around it, and a value in single or
    // double quotes that valid accepts.
    template <typename Valid>
    bool attribute(QStringView name, Valid valid)
    {
        if (!at(name))
            return false;
        m_pos += name.size();
        blanks();
        if (!at(u"="))
            return false;
        ++m_pos;
        blanks();
        if (m_pos >= m_text.size())
            return false;
        const QChar quote = m_text.at(m_pos);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            return false;
        const qsizetype end = m_text.indexOf(quote, m_pos + 1);
        if (end < 0 || !valid(m_text.mid(m_pos + 1, end - m_pos - 1)))
            return false;
        m_pos = end + 1;
        return true;
    }

    // One element "<name>value</name>"; name receives its name when it is
    // passed empty, else the element must bear it. value is the text as it
    // stands, its entities not turned back.
    bool element(QStringView expected, QStringView &value, QString *name = nullptr)
    {
        blanks();
        if (!at(u"<") || at(u"</"))
            return false;
        const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_pos);
        if (close < 0)
            return false;
        const QStringView found = m_text.mid(m_pos + 1, close - m_pos - 1);
        if (found.isEmpty() || (!expected.isEmpty() && found != expected))
            return false;
        for (const QChar c : found) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
                return false;
        }
        const qsizetype end = m_text.indexOf(QLatin1Char('<'), close + 1);
        if (end < 0)
            return false;
        const QStringView rest = m_text.mid(end);
        if (!rest.startsWith(u"</") || !rest.mid(2).startsWith(found)
            || !rest.mid(2 + found.size()).startsWith(u'>'))
            return false;
        value = m_text.mid(close + 1, end - close - 1);
        if (name)
            *name = found.toString();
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

    // Whether the value text comes back as the document writes it once it
    // is stored and loaded again: a Boolean spelled "True" or "False"; a
    // number spelled as the writer spells it, of the member's kind and
    // within the column of width (0: none); a text, its entities turned
    // back, no longer than the column, without blanks around it where it is
    // stored with the design (a text fetched from the host, such as a label
    // text, is measured without its trailing blanks, as the host leaves
    // them out).
    template <typename Member>
    static bool comesBack(const Member &member, QStringView text, qint32 width, bool stored)
    {
        return std::visit(
            [&](auto pointer) {
                using T = typename MemberOf<decltype(pointer)>::type;
                if constexpr (std::is_same_v<T, bool>) {
                    return gbWrittenBoolean(text);
                } else if constexpr (std::is_same_v<T, QString>) {
                    if (width > 0 && text.size() > qsizetype(width) * kLongestEscape)
                        return false;
                    QString value = text.toString();
                    mUnescapeXml(value);
                    const QLatin1Char blank(' ');
                    if (stored && (value.startsWith(blank) || value.endsWith(blank)))
                        return false;
                    qsizetype length = value.size();
                    while (length > 0 && value.at(length - 1) == blank)
                        --length;
                    return width <= 0 || length <= width;
                } else {
                    return gbWrittenNumber(text) && converts(member, text)
                        && (width <= 0 || fitsWidth(*number(text), width));
                }
            },
            member);
    }

    template <typename Elements>
    bool properties(const Elements &elements, qsizetype count, CheckedItem &checked)
    {
        static const QHash<QString, qsizetype> fieldTable
            = tableOf(fieldElements(), kClipboardFieldElements);
        static const QHash<QString, qsizetype> groupTable
            = tableOf(groupElements(), qsizetype(groupElements().size()));
        const bool fields = count == kClipboardFieldElements;
        const QHash<QString, qsizetype> &table = fields ? fieldTable : groupTable;
        const std::vector<qint32> &widths = fields ? m_fieldWidths : m_groupWidths;
        const std::vector<bool> &stored = fields ? m_fieldStored : m_groupStored;
        while (true) {
            blanks();
            if (at(u"</"))
                return true;
            QString name;
            QStringView value;
            if (!element(QStringView(), value, &name))
                return false;
            const auto row = table.constFind(name);
            if (row == table.constEnd() || checked.present[size_t(*row)])
                return false;
            const auto &element = elements[size_t(*row)];
            // The document numbers are the copy's shape: one that is no
            // number of its kind makes the text no copy. They are measured
            // against their columns once they are renumbered.
            const bool documentNumber = gbIsDocumentNumber(name);
            if (documentNumber && !converts(element.member, value))
                return false;
            checked.present[size_t(*row)] = true;
            ++checked.count;
            checked.texts.insert(name, value);
            if (documentNumber)
                checked.numbers.insert(name, number(value).value_or(0));
            // The first value that would not come back as written, or that
            // the sheet does not let in, is kept: it refuses the document
            // once the rest of it has passed. The values of a box of one
            // kind of field wait for the field's control type.
            QString taken;
            if (!documentNumber && !refusal
                && !comesBack(element.member, value, widths[size_t(*row)], stored[size_t(*row)]))
                refusal = SheetRefusal {items.size(), name, takenValue(element.member, value)};
            bool waits = false;
            if constexpr (std::is_same_v<std::decay_t<decltype(element)>, tFieldElement>)
                waits = element.boxOf != tBoxOf::AnyField;
            if (waits)
                checked.controlValues.append({*row, value});
            else if (!refusal && !sheetLetsIn(element, value, 0, taken))
                refusal = SheetRefusal {items.size(), name, taken};
            if (fields && name == QLatin1String("lcontrol"))
                checked.control = number(value).value_or(0);
            if (name == QLatin1String(fields ? "sfieldname" : "slabelcode")) {
                checked.title = value.toString();
                mUnescapeXml(checked.title);
            }
        }
    }

    bool item(bool group, int depth, qsizetype parent)
    {
        if (depth > kDeepestItem) {
            tooDeep = true;
            return false;
        }
        const QString kind = group ? kGroupItem : kFieldItem;
        const QString props = kind + QStringLiteral("props");
        if (!take(msOpenTag(kind)) || !take(msOpenTag(props)))
            return false;
        CheckedItem checked;
        checked.group = group;
        checked.parent = parent;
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
        for (const auto &[position, text] : std::as_const(checked.controlValues)) {
            const tFieldElement &element = fieldElements()[size_t(position)];
            QString taken;
            if (!refusal && !sheetLetsIn(element, text, checked.control, taken))
                refusal = SheetRefusal {items.size(), QString::fromLatin1(element.name), taken};
        }
        // A field and a picture need a name: the load looks every one of
        // them up by it, and one without cannot be loaded back.
        if (!group && !refusal && checked.title.trimmed().isEmpty())
            refusal = SheetRefusal {items.size(), QStringLiteral("sfieldname"), checked.title};
        if (!group && !refusal)
            refusal = labelSizeRefusal(checked, items.size());
        const qsizetype self = items.size();
        items.append(checked);
        if (parent >= 0)
            items[parent].children.append(self);
        while (true) {
            blanks();
            if (at(msCloseTag(kind))) {
                m_pos += msCloseTag(kind).size();
                return true;
            }
            const bool childGroup = at(u"<group>");
            if (childGroup && !group)
                return false;
            if (!childGroup && !at(u"<field>"))
                return false;
            if (!item(childGroup, depth + 1, self))
                return false;
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    // The widths of the elements' columns, by their position in their tables.
    std::vector<qint32> m_fieldWidths;
    std::vector<qint32> m_groupWidths;
    // Whether each element is a text stored with the design (storedTexts).
    std::vector<bool> m_fieldStored;
    std::vector<bool> m_groupStored;
};

// Whether the links of the items follow their nesting as a copy writes
// them, so that the tree's paste entries reach every pasted record and
// place it where the document has it:
//   - a group holds either groups or fields; its child-group link names its
//     first group, its first-field link its first field, each 0 without;
//   - a group's parent, previous and next links name its parent and its
//     neighbours among its parent's groups, 0 where there is none;
//   - a field's child link names its first child field, its next link the
//     field after it in the same item, its parent link the field it stands
//     in (0 in a group), and its group number that of the group it stands
//     in, or that of the field it stands in;
//   - the document's own group has 0 as its parent, previous and next
//     links; the document's own field keeps its parent and next links and
//     its group number out of the document: they name no item of it.
bool linksFollowNesting(const QList<CheckedItem> &items)
{
    QSet<qint64> omods;
    for (const CheckedItem &item : items) {
        if (!item.group)
            omods.insert(item.value("nomod"));
    }
    const auto number = [&items](qsizetype i) {
        return items[i].value(items[i].group ? "grpi" : "nomod");
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        const CheckedItem &item = items[i];
        const QList<qsizetype> &children = item.children;
        if (item.group) {
            bool groups = false;
            bool fields = false;
            for (const qsizetype c : children)
                (items[c].group ? groups : fields) = true;
            if (groups && fields)
                return false;
            if (item.value("lchildgroup") != (groups ? number(children.first()) : 0)
                || item.value("lfirstfield") != (fields ? number(children.first()) : 0))
                return false;
        } else {
            const qint64 firstChild = children.isEmpty() ? 0 : number(children.first());
            if (item.value("lchildfield") != firstChild)
                return false;
        }
        for (qsizetype k = 0; k < children.size(); ++k) {
            const CheckedItem &child = items[children[k]];
            const qint64 next = k + 1 < children.size() ? number(children[k + 1]) : 0;
            if (child.group) {
                const qint64 previous = k > 0 ? number(children[k - 1]) : 0;
                if (child.value("lparentgroup") != item.value("grpi")
                    || child.value("lpreviousgroup") != previous
                    || child.value("lnextgroup") != next)
                    return false;
            } else if (child.value("lparentfield") != (item.group ? 0 : item.value("nomod"))
                       || child.value("lnextfield") != next
                       || child.value("grpi") != item.value("grpi")) {
                return false;
            }
        }
    }
    const CheckedItem &top = items.first();
    if (top.group)
        return top.value("lparentgroup") == 0 && top.value("lpreviousgroup") == 0
            && top.value("lnextgroup") == 0;
    return !omods.contains(top.value("lparentfield")) && !omods.contains(top.value("lnextfield"));
}

// A virtual group stands where the link rebuild makes one: in a group,
// beside groups, holding the fields that stand among them. It has no node,
// so no copy begins with one, and it holds no groups: a document's top
// group that is virtual, or a virtual group that holds groups, would put
// its items where the next load finds no link to them.
std::optional<SheetRefusal> virtualGroupRefusal(const QList<CheckedItem> &items)
{
    const QString virtualGroup = QStringLiteral("bvirtualgroup");
    for (qsizetype i = 0; i < items.size(); ++i) {
        const CheckedItem &item = items.at(i);
        if (!item.group || item.texts.value(virtualGroup) != u"True")
            continue;
        const bool holdsGroups = std::any_of(item.children.cbegin(), item.children.cend(),
                                             [&items](qsizetype c) { return items.at(c).group; });
        if (item.parent < 0 || holdsGroups)
            return SheetRefusal {i, virtualGroup, QStringLiteral("True")};
    }
    return std::nullopt;
}

// A document group number or omod, and its new number up to highest.
bool fitsShifted(qint64 d, qint64 offset, qint64 highest)
{
    return d >= 0 && (d == 0 || d + offset <= highest);
}

// A "qme_id" value: a blank or a minus sign, then digits.
bool checkValueText(QStringView v)
{
    if (v.size() < 2 || (v.front() != QLatin1Char(' ') && v.front() != QLatin1Char('-')))
        return false;
    for (qsizetype i = 1; i < v.size(); ++i) {
        if (v.at(i) < QLatin1Char('0') || v.at(i) > QLatin1Char('9'))
            return false;
    }
    return number(v).has_value();
}

// The length text has once its entities are turned back (mUnescapeXml),
// counted where it stands: each entity is one character.
qint64 unescapedLength(QStringView text)
{
    static const std::array<QStringView, 5> entities
        = {u"&lt;", u"&gt;", u"&apos;", u"&quot;", u"&amp;"};
    qint64 length = text.size();
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&', at + 1)) {
        for (const QStringView entity : entities) {
            if (text.mid(at).startsWith(entity)) {
                length -= entity.size() - 1;
                at += entity.size() - 1;
                break;
            }
        }
    }
    return length;
}

// The box of a text the check refused as no copy: the reason when the text
// is not the editor's kind of document at all (a document type declaration,
// items nested too deep, no well-formed XML), else the general refusal.
QString whyNoDocument(const QString &text, const DocumentCheck &check)
{
    if (check.documentTypeSeen)
        return kPasteNotADocumentText.arg(kPasteDocumentTypeReason);
    if (check.tooDeep)
        return kPasteNotADocumentText.arg(kPasteTooDeepReason.arg(kDeepestItem));
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::DTD)
            return kPasteNotADocumentText.arg(kPasteDocumentTypeReason);
    }
    if (reader.hasError())
        return kPasteNotADocumentText.arg(kPasteNotXmlReason);
    return kPasteRefusedText;
}

} // namespace

// ---- The check ---------------------------------------------------------------------------

qint32 mlGetLastUsed(const QString &sWhat)
{
    qint32 last = 0;
    if (sWhat == kGroupItem) {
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

bool gbHasDefinition(const QString &sText)
{
    const QString v = msGetElementValue(1, QStringLiteral("qme_id"), sText);
    if (!checkValueText(v))
        return false;
    const QString definition = msGetElementValue(1, QStringLiteral("definition"), sText);
    if (definition.isEmpty())
        return false;
    const qint64 check = qint64(definition.size()) * kCheckValueMultiplier;
    return check <= std::numeric_limits<qint32>::max() && *number(v) == check;
}

qint64 glLargestCopyLength()
{
    // The multibyte columns count at the host's bytes per character.
    static qint32 measuredAt = -1;
    static qint64 measured = 0;
    if (measuredAt == glBytesPerChar)
        return measured;
    // Save stores no design of 1000 fields or more.
    constexpr qint64 kFields = 999;
    // Each field in a group of its own, beside a virtual group.
    constexpr qint64 kGroups = 2 * kFields;
    // Tabs before a line: 20 group levels and as many of fields below them.
    constexpr qint64 kIndent = 40;
    constexpr qint64 kLineEnd = 2;
    // " -" and the digits of a number, "False" for a Boolean.
    const auto longest = [](auto pointer, qint32 width) -> qint64 {
        using T = typename MemberOf<decltype(pointer)>::type;
        if constexpr (std::is_same_v<T, QString>)
            return qint64(width) * kLongestEscape;
        else if constexpr (std::is_same_v<T, bool>)
            return 5;
        else
            return std::numeric_limits<T>::digits10 + 2;
    };
    const auto itemLength = [&](const auto &elements, qsizetype count,
                                const std::vector<ElementColumn> &columns, const QString &kind) {
        const std::vector<qint32> widths = columnWidths(elements, columns);
        // The item's and its property block's start and end tags.
        qint64 length = 2 * (kind.size() * 2 + 5) + 2 * ((kind.size() + 5) * 2 + 5)
            + 4 * (kIndent + kLineEnd);
        for (qsizetype i = 0; i < count; ++i) {
            const auto &e = elements[size_t(i)];
            const qint64 name = qint64(qstrlen(e.name));
            length += kIndent + 2 * name + 5 + kLineEnd
                + std::visit([&](auto p) { return longest(p, widths[size_t(i)]); }, e.member);
        }
        return length;
    };
    // The declaration, the header with a form key of a few dozen
    // characters, and the body's and definition's tags.
    constexpr qint64 kFrame = 1000;
    measuredAt = glBytesPerChar;
    measured = kFrame
        + kFields * itemLength(fieldElements(), kClipboardFieldElements, fieldColumns(), kFieldItem)
        + kGroups
        * itemLength(groupElements(), qsizetype(groupElements().size()), groupColumns(), kGroupItem);
    return measured;
}

qint32 glFieldElementWidth(const QString &sElement)
{
    const std::vector<qint32> widths = columnWidths(fieldElements(), fieldColumns());
    for (size_t i = 0; i < widths.size(); ++i) {
        if (sElement == QLatin1String(fieldElements()[i].name))
            return widths[i];
    }
    return 0;
}

qint32 glGroupElementWidth(const QString &sElement)
{
    const std::vector<qint32> widths = columnWidths(groupElements(), groupColumns());
    for (size_t i = 0; i < widths.size(); ++i) {
        if (sElement == QLatin1String(groupElements()[i].name))
            return widths[i];
    }
    return 0;
}

bool gbLooksLikeCopy(QStringView sText)
{
    if (sText.size() > glLargestCopyLength())
        return false;
    DocumentCheck start(sText);
    QStringView id;
    if (!start.start(id))
        return false;
    // Bytes that were not UTF-8 change the characters the check value
    // counts: such a text is let through to the paste, which says why it
    // refuses it.
    const bool undecoded = sText.contains(QChar::ReplacementCharacter);
    if (!undecoded && !checkValueText(id))
        return false;
    const qsizetype open = sText.indexOf(u"<definition>", start.position());
    if (open < 0)
        return false;
    const qsizetype from = open + 12;
    const qsizetype close = sText.indexOf(u"</definition>", from);
    if (close < 0 || !DocumentCheck::endsAfter(sText.mid(close)))
        return false;
    const qint64 length = unescapedLength(sText.mid(from, close - from));
    if (length == 0)
        return false;
    if (undecoded)
        return true;
    const qint64 check = length * kCheckValueMultiplier;
    return check <= std::numeric_limits<qint32>::max() && *number(id) == check;
}

bool gbPastableDocument(const QString &sText, qint16 iOneLevelDeep, qint32 &fieldsNeeded,
                        QString *refusal, tCheckedDocument *checked)
{
    fieldsNeeded = 0;
    if (refusal)
        *refusal = kPasteRefusedText;
    // A text longer than any copy is not read further: what a refusal
    // costs stays in proportion to the copies the editor makes.
    if (sText.size() > glLargestCopyLength())
        return false;
    if (sText.contains(QChar::ReplacementCharacter)) {
        if (refusal)
            *refusal = kPasteNotADocumentText.arg(kPasteNotUtf8Reason);
        return false;
    }
    DocumentCheck check(sText);
    if (!gbHasDefinition(sText) || !check.run() || !linksFollowNesting(check.items)) {
        if (refusal)
            *refusal = whyNoDocument(sText, check);
        return false;
    }

    const qint64 lastGroup = mlGetLastUsed(kGroupItem);
    const qint64 maxOmod = mlGetLastUsed(QStringLiteral("nOmod"));
    const qint64 highestGroup = highestGroupNumber();
    // 16-bit numbers; the omod columns hold five digits.
    constexpr qint64 highestOmod = std::numeric_limits<qint16>::max();
    const bool fieldDocument = !check.items.first().group;
    qint64 groups = 0;
    for (const CheckedItem &item : check.items)
        groups += item.group ? 1 : 0;
    QSet<qint64> groupNumbers;
    QSet<qint64> omods;
    for (const CheckedItem &item : check.items) {
        if (item.group) {
            const qint64 grpi = item.value("grpi");
            if (grpi < 1 || grpi > groups || groupNumbers.contains(grpi)
                || !fitsShifted(grpi, lastGroup + 1, highestGroup))
                return false;
            groupNumbers.insert(grpi);
            for (const char *link : {"lparentgroup", "lpreviousgroup", "lnextgroup", "lchildgroup"}) {
                if (!fitsShifted(item.value(link), lastGroup + 1, highestGroup))
                    return false;
            }
            if (!fitsShifted(item.value("lfirstfield"), maxOmod, highestOmod))
                return false;
        } else {
            const qint64 omod = item.value("nomod");
            if (omod < 1 || omods.contains(omod) || !fitsShifted(omod, maxOmod, highestOmod))
                return false;
            omods.insert(omod);
            // A field document's group number names no pasted group: the
            // link rebuild gives the fields the group they are placed in.
            if (!fitsShifted(item.value("grpi"), lastGroup + 1,
                             fieldDocument ? highestOmod : highestGroup))
                return false;
            for (const char *link : {"lparentfield", "lchildfield", "lnextfield"}) {
                if (!fitsShifted(item.value(link), maxOmod, highestOmod))
                    return false;
            }
        }
    }
    if (!check.refusal)
        check.refusal = virtualGroupRefusal(check.items);
    // A copy in every other way, but with a value no box of the sheet lets
    // in for its item: the box names it.
    if (check.refusal) {
        if (refusal)
            *refusal = kPasteValueRefusedText.arg(
                itemName(check.items, check.refusal->item, check.refusal->element),
                shownText(check.refusal->value), check.refusal->element);
        return false;
    }
    fieldsNeeded = fieldDocument && iOneLevelDeep ? 1 : qint32(omods.size());
    if (checked) {
        checked->mlItemStart = qint32(check.itemStart + 1);
        checked->mlGroupItems = qint32(groups);
        checked->msDocumentKey = check.key.toString();
        mUnescapeXml(checked->msDocumentKey);
    }
    return true;
}

} // namespace qme
