/*
 * Turns the four texts of a query into a plan and the plan into record images. readKirvQuery takes
 * the tables first, then the condition, then columns and order: a column reference stores an index
 * into the plan's tables, and the condition may still swap those. Each reading step returns
 * nothing on success or a Failure with the reason, and the first Failure ends the reading.
 * kirvImages builds one SELECT from the plan, binds the plan's values to its placeholders in
 * order, and writes each row straight into one growing text. The plan holds pointers to catalogue
 * entries, not copies.
 */
#include "vemosim/KirvQuery.h"

#include "vemosim/Dictionary.h"
#include "vemosim/SqliteStatement.h"

#include <algorithm>
#include <type_traits>

namespace qme::sim {

namespace {

const QString kIndexPrefix = QStringLiteral("_index");
// The blanks belong to these tokens: readPart compares character by character, so a condition with
// a doubled or missing blank is refused.
const QString kRefersTo = QStringLiteral(" REFERS TO ");
const QString kAnd = QStringLiteral(" AND ");
const QString kEqualsOpen = QStringLiteral(" = {");

// The most digits a number of a condition may have (a qint64 holds 18).
constexpr qsizetype kMaxNumberDigits = 18;

QString quoted(const QString &name)
{
    // Names come from the catalogue only and never hold a double quote.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The alias is the table's position in the plan (t0, t1), so the order of the tables must be final
// before a position is stored anywhere.
QString alias(int table)
{
    return QStringLiteral("t%1").arg(table);
}

QString qualified(int table, const QString &column)
{
    return alias(table) + QLatin1Char('.') + quoted(column);
}

// ASCII only, unlike QChar::isLetterOrNumber, which would also take accented letters and digits of
// other scripts.
bool isNameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A name of letters, digits and "_" at *position; empty when there is none.
QString readName(const QString &text, qsizetype *position)
{
    const qsizetype start = *position;
    while (*position < text.size() && isNameChar(text.at(*position)))
        ++*position;
    return text.mid(start, *position - start);
}

// The position moves only on a match. A caller can therefore try one token and then another at the
// same place, as readCondition does with "," and "}".
bool readPart(const QString &text, qsizetype *position, const QString &part)
{
    if (!QStringView(text).mid(*position).startsWith(part))
        return false;
    *position += part.size();
    return true;
}

// "a.b" at *position: table and name; false when it is not there.
bool readDotted(const QString &text, qsizetype *position, QString *table, QString *name)
{
    *table = readName(text, position);
    if (table->isEmpty() || !readPart(text, position, QStringLiteral(".")))
        return false;
    *name = readName(text, position);
    // On failure the position may already stand behind the table name; the callers give up then
    // and do not read on from it.
    return !name->isEmpty();
}

// The items of a list joined by ", " or ","; false when an item is empty or
// holds a blank.
bool splitList(const QString &text, QStringList *items)
{
    // An empty text splits into one empty item, so an empty list is refused below like "a,,b".
    const QStringList parts = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString item = parts.at(i);
        // One blank after a comma is dropped: "a, b" gives a and b. With two blanks the second one
        // stays in the item and the list is refused, as is a blank before the first item.
        if (i > 0 && item.startsWith(QLatin1Char(' ')))
            item.remove(0, 1);
        if (item.isEmpty() || item.contains(QLatin1Char(' ')))
            return false;
        items->append(item);
    }
    return true;
}

// Why a text is not understood. The readers return it in an optional, so a filled optional means
// failure and an empty one success.
struct Failure
{
    QString reason;
};

// The table of plan named name; -1 when the table list does not name it.
int tableIndex(const KirvQueryPlan &plan, const QString &name)
{
    for (int i = 0; i < plan.tables.size(); ++i) {
        if (plan.tables.at(i)->name == name)
            return i;
    }
    return -1;
}

// "table.column" of the listed tables into *ref.
std::optional<Failure> columnRef(const KirvQueryPlan &plan, const QString &item, KirvColumnRef *ref)
{
    qsizetype position = 0;
    QString table;
    QString column;
    // The whole item has to be used up: "a.b.c" reads as a and b, stops at the second dot and is
    // refused.
    if (!readDotted(item, &position, &table, &column) || position != item.size())
        return Failure {QStringLiteral("\"%1\" is no table.column").arg(item)};
    const int index = tableIndex(plan, table);
    if (index < 0)
        return Failure {QStringLiteral("%1 is not in the table list").arg(table)};
    const CatalogColumn *found = plan.tables.at(index)->column(column);
    if (!found)
        return Failure {QStringLiteral("%1 has no column %2").arg(table, column)};
    // A column without a width has no fixed place in a record image, so it is refused here before
    // the image writer can meet it.
    if (found->isUnlimited())
        return Failure {QStringLiteral("%1.%2 has no width").arg(table, column)};
    *ref = {index, found};
    return std::nullopt;
}

std::optional<Failure> readTables(const QString &text, KirvQueryPlan *plan, QStringList *names)
{
    if (!splitList(text, names))
        return Failure {QStringLiteral("the table list \"%1\" is not understood").arg(text)};
    // splitList has refused an empty list, so one or two names remain after this check.
    if (names->size() > 2)
        return Failure {QStringLiteral("more than two tables")};
    if (names->size() == 2 && names->first() == names->last())
        return Failure {QStringLiteral("%1 is listed twice").arg(names->first())};
    for (const QString &name : std::as_const(*names)) {
        const StoredTable *table = findStoredTable(name);
        if (!table)
            return Failure {QStringLiteral("the dictionary has no table %1").arg(name)};
        plan->tables.append(table);
    }
    return std::nullopt;
}

// The condition: the reference, when there is one, and the index values.
std::optional<Failure> readCondition(const QString &text, KirvQueryPlan *plan)
{
    qsizetype position = 0;
    QString table;
    QString name;
    // This first table.name is either a reference or already the index; what follows it decides.
    // Without " REFERS TO " the position has not moved and the names are used as the index below.
    if (!readDotted(text, &position, &table, &name))
        return Failure {QStringLiteral("the condition does not begin with table.name")};

    if (readPart(text, &position, kRefersTo)) {
        const QString to = readName(text, &position);
        if (to.isEmpty() || !readPart(text, &position, kAnd))
            return Failure {QStringLiteral("the reference is not understood")};
        const KirvReference *reference = findKirvReference(table, name);
        if (!reference || reference->to != to)
            return Failure {QStringLiteral("no reference %1.%2 to %3").arg(table, name, to)};
        // The two listed names differ (readTables), so finding both ends of the reference among
        // two tables means that the list is exactly this pair, in either order.
        if (plan->tables.size() != 2 || tableIndex(*plan, reference->from) < 0
            || tableIndex(*plan, reference->to) < 0)
            return Failure {
                QStringLiteral("the table list is not %1, %2").arg(reference->from, reference->to)};
        // Key order is the order of the table the reference starts from.
        if (plan->tables.first()->name != reference->from)
            plan->tables.swapItemsAt(0, 1);
        plan->joinColumns = reference->columns;
        // Overwrites table and name: from here on they are those of the index condition, no longer
        // those of the reference.
        if (!readDotted(text, &position, &table, &name))
            return Failure {QStringLiteral("no index condition after the reference")};
    } else if (plan->tables.size() != 1) {
        return Failure {QStringLiteral("two tables without their reference")};
    }

    // Looked up after the possible swap above; an index taken earlier could point to the other
    // table.
    plan->indexTable = tableIndex(*plan, table);
    if (plan->indexTable < 0)
        return Failure {QStringLiteral("%1 is not in the table list").arg(table)};
    const QStringList index = kirvIndexColumns(table, name);
    if (index.isEmpty())
        return Failure {QStringLiteral("%1 has no index %2").arg(table, name)};
    if (!readPart(text, &position, kEqualsOpen))
        return Failure {QStringLiteral("\" = {\" expected after %1.%2").arg(table, name)};

    const StoredTable *indexed = plan->tables.at(plan->indexTable);
    // One round per value. The first round demands a value, so "{}" is refused and a finished plan
    // has at least one condition column.
    for (;;) {
        // Checked before the value is read, which also keeps index.at() in range: with an index of
        // two columns, a third value arrives when two are stored and is refused.
        if (plan->values.size() == index.size())
            return Failure {QStringLiteral("more values than the %1 columns of %2.%3")
                                .arg(index.size())
                                .arg(table, name)};
        const CatalogColumn *column = indexed->column(index.at(plan->values.size()));
        if (readPart(text, &position, QStringLiteral("'"))) {
            // A text ends at the next single quote and there is no escape. In 'A'B' the text is A,
            // and the B after it is refused at the end of the round.
            const qsizetype end = text.indexOf(QLatin1Char('\''), position);
            if (end < 0)
                return Failure {QStringLiteral("a text value has no closing quote")};
            if (column->isNumber())
                return Failure {QStringLiteral("%1 takes a number").arg(column->name)};
            // Trailing blanks are dropped before binding, so 'AB  ' is compared as AB.
            plan->values.append(withoutTrailingBlanks(text.mid(position, end - position)));
            position = end + 1;
        } else {
            const qsizetype start = position;
            while (position < text.size() && isDigit(text.at(position)))
                ++position;
            const qsizetype digits = position - start;
            // No digit covers a sign too, so "-5" is refused, and so is a blank after the comma:
            // "{1, 2}" fails at the blank, although the table and column lists allow one there.
            if (digits == 0)
                return Failure {QStringLiteral("a value expected at %1").arg(start)};
            if (!column->isNumber())
                return Failure {QStringLiteral("%1 takes a text").arg(column->name)};
            // Leading zeros count as digits. Eighteen nines are still below the qint64 limit of
            // about 9.2 * 10^18, so the conversion below cannot overflow; nineteen digits could.
            if (digits > kMaxNumberDigits)
                return Failure {QStringLiteral("a number of %1 digits").arg(digits)};
            plan->values.append(text.mid(start, digits).toLongLong());
        }
        // Grows in step with values: the column appended here and the value appended just before
        // share one position, which is how each placeholder gets its value.
        plan->indexColumns.append(column->name);
        if (readPart(text, &position, QStringLiteral(",")))
            continue;
        // The closing brace must be the last character; trailing text, even a blank, is refused.
        if (readPart(text, &position, QStringLiteral("}")) && position == text.size())
            return std::nullopt;
        return Failure {QStringLiteral("\",\" or a final \"}\" expected at %1").arg(position)};
    }
}

// The reference joins on the whole primary key of kxadv308, so a row of kxadv301 meets at most one
// row there and the join does not multiply rows. Without kxadv308 in the catalogue the list stays
// empty and every join is refused.
QList<KirvReference> buildReferences()
{
    QList<KirvReference> references;
    if (const StoredTable *fieldPlacement = findStoredTable(QStringLiteral("kxadv308"))) {
        references.append({QStringLiteral("kxadv301"), QStringLiteral("cmba"), fieldPlacement->name,
                           fieldPlacement->key});
    }
    return references;
}

// The SELECT of a plan that is not empty.
QString selectText(const KirvQueryPlan &plan)
{
    // For a join of x and y on k the result looks like SELECT t0."a", t1."b" FROM "x" AS t0 JOIN
    // "y" AS t1 ON t1."k" = t0."k" WHERE t0."k" = ? ORDER BY t0."k". The select list keeps the
    // order of plan.columns, because appendRowImage reads result column i as plan.columns[i].
    QStringList select;
    for (const KirvColumnRef &ref : plan.columns)
        select.append(qualified(ref.table, ref.column->name));
    QString sql
        = QStringLiteral("SELECT %1 FROM %2 AS %3")
              .arg(select.join(QStringLiteral(", ")), quoted(plan.tables.first()->name), alias(0));
    if (plan.tables.size() > 1) {
        QStringList on;
        for (const QString &column : plan.joinColumns)
            on.append(qualified(1, column) + QStringLiteral(" = ") + qualified(0, column));
        sql += QStringLiteral(" JOIN %1 AS %2 ON %3")
                   .arg(quoted(plan.tables.at(1)->name), alias(1),
                        on.join(QStringLiteral(" AND ")));
    }
    // The placeholders follow indexColumns, the order in which the values are bound.
    QStringList where;
    for (const QString &column : plan.indexColumns)
        where.append(qualified(plan.indexTable, column) + QStringLiteral(" = ?"));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList orderBy;
    // The requested column sorts first and the key columns behind it decide among equal values,
    // which makes the row order repeatable.
    if (plan.order)
        orderBy.append(qualified(plan.order->table, plan.order->column->name));
    for (const QString &column : plan.tables.first()->key)
        orderBy.append(qualified(0, column));
    sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));
    return sql;
}

// Appends number zero-padded to width positions, a minus sign in the
// first. Checked to fit before: the digits never pass their positions.
void appendNumberImage(QString &image, qint64 number, int width)
{
    const qsizetype at = image.size();
    // QString::resize leaves the new characters uninitialised; the loop below fills every one of
    // them.
    image.resize(at + width);
    QChar *out = image.data() + at;
    // Negated as unsigned, since negating the smallest qint64 as a signed number would overflow.
    quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    // Fills from the last position to the first, zeros included: -42 in width 5 becomes 00042, and
    // the sign then replaces the first zero to give -0042. The sign needs that position free,
    // which numberFitsWidth has to ensure beforehand.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QLatin1Char(char('0' + magnitude % 10));
        magnitude /= 10;
    }
    if (number < 0)
        out[0] = QLatin1Char('-');
}

// In UTF-8 each byte of a character beyond ASCII has its top bit set, so one OR over all bytes
// tells. An empty text counts as ASCII.
bool isAscii(QByteArrayView bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Whether a text, without its trailing blanks, may stand in its column's
// image: what checkColumnValue accepts of a text. An ASCII text
// (QLatin1StringView) is valid UTF-16 as it stands.
template<typename Text> bool textFits(const CatalogColumn &column, Text text, int bytesPerChar)
{
    if constexpr (std::is_same_v<Text, QStringView>) {
        if (!text.isValidUtf16())
            return false;
    }
    // A terminator inside a text would look like the end of a multibyte value in the image. The
    // length counts UTF-16 units, or bytes for an ASCII text, where both are the same number.
    return !text.contains(kImageTerminator)
        && (column.isUnlimited() || text.size() <= column.valueWidth(bytesPerChar));
}

void appendBlanks(QString &image, qsizetype count)
{
    // The count is negative when an unpadded multibyte text is written; resizing by it would cut
    // off characters already in the image.
    if (count <= 0)
        return;
    const qsizetype at = image.size();
    image.resize(at + count);
    std::fill(image.begin() + at, image.end(), QLatin1Char(' '));
}

// Appends a text that fits as the record-image writer writes it: a fixed
// column padded with blanks to its width; a multibyte one padded to its
// value width (or not at all when the image is not padded), then ended by
// the terminator.
template<typename Text>
void appendTextImage(QString &image, const CatalogColumn &column, Text text, int bytesPerChar,
                     ImageMode mode)
{
    image.append(text);
    // With width 5, a fixed column writes AB as AB and three blanks. For an unpadded multibyte
    // column the width becomes 0, the blank count -2, and the terminator follows the B directly.
    qsizetype width = column.width;
    if (column.multibyte)
        width = mode == ImageMode::Padded ? column.valueWidth(bytesPerChar) : 0;
    appendBlanks(image, width - text.size());
    if (column.multibyte)
        image.append(kImageTerminator);
}

// The refusal checkColumnValue gives for a value that does not fit.
ImageWrite refusedValue(const CatalogColumn &column, const QVariant &value, int bytesPerChar)
{
    ImageWrite refused;
    // The full check runs again only for a value already found not to fit, to get its error and
    // reason. Should it accept the value after all, an error is set nevertheless, so the row is
    // not taken as written.
    const CheckedValue checked = checkColumnValue(column, value, bytesPerChar);
    refused.error = checked.ok() ? HostError::WrongArguments : checked.error;
    refused.reason = checked.reason;
    return refused;
}

// Appends the image of the statement's current row of plan. False, with
// refused holding checkColumnValue's refusal, at the first value that does
// not fit its column.
bool appendRowImage(QString &image, const SqliteStatement &row, const KirvQueryPlan &plan,
                    int bytesPerChar, ImageMode mode, ImageWrite &refused)
{
    // On a refusal the image keeps the columns of this row written so far; kirvImages then
    // discards the whole text.
    for (qsizetype i = 0; i < plan.columns.size(); ++i) {
        const CatalogColumn &column = *plan.columns.at(i).column;
        if (column.isNumber()) {
            const qint64 number = row.int64(int(i));
            if (!numberFitsWidth(number, column.width)) {
                refused = refusedValue(column, QVariant(number), bytesPerChar);
                return false;
            }
            appendNumberImage(image, number, column.width);
            continue;
        }
        // Most stored texts are plain ASCII: those are taken as SQLite keeps
        // them, without its conversion to UTF-16.
        const QByteArrayView bytes = row.utf8(int(i));
        // An ASCII text that does not fit also leaves this branch and goes on to the UTF-16 path,
        // so that the refusal is made in one place.
        if (isAscii(bytes)) {
            const QLatin1StringView text = withoutTrailingBlanks(QLatin1StringView(bytes));
            if (textFits(column, text, bytesPerChar)) {
                appendTextImage(image, column, text, bytesPerChar, mode);
                continue;
            }
        }
        // SQLite may convert the value in place for this call, so the bytes read above must not be
        // used from here on. The length now counts UTF-16 units: an "ä" is one, though it is two
        // bytes in UTF-8.
        const QStringView text = withoutTrailingBlanks(row.utf16(int(i)));
        if (!textFits(column, text, bytesPerChar)) {
            refused = refusedValue(column, QVariant(text.toString()), bytesPerChar);
            return false;
        }
        appendTextImage(image, column, text, bytesPerChar, mode);
    }
    return true;
}

} // namespace

// Number 1 is the primary key and higher numbers count through the further indexes: "_index3"
// gives indexes.at(1). Unknown tables, other names and numbers past the last index give an empty
// list.
QStringList kirvIndexColumns(const QString &tableName, const QString &index)
{
    const StoredTable *table = findStoredTable(tableName);
    if (!table || !index.startsWith(kIndexPrefix))
        return {};
    const QString digits = index.mid(kIndexPrefix.size());
    // A leading zero is refused, so "_index01" is no second name for "_index1" and number cannot
    // be 0 below.
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('0')))
        return {};
    // toInt alone would also accept a sign or surrounding blanks, as in "+2".
    for (const QChar c : digits) {
        if (!isDigit(c))
            return {};
    }
    // Digits alone can still be too large for an int; toInt reports that through ok.
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok)
        return {};
    if (number == 1)
        return table->key;
    // The number is at least 2 here, so the index cannot be negative.
    if (number - 2 < table->indexes.size())
        return table->indexes.at(number - 2);
    return {};
}

const KirvReference *findKirvReference(const QString &from, const QString &name)
{
    // Built once, at the first call, and not changed afterwards, so the returned pointers stay
    // valid and may be kept.
    static const QList<KirvReference> references = buildReferences();
    for (const KirvReference &reference : references) {
        if (reference.from == from && reference.name == name)
            return &reference;
    }
    return nullptr;
}

KirvQueryRead readKirvQuery(const QString &columns, const QString &tables, const QString &condition,
                            const QString &order)
{
    KirvQueryRead read;
    // Empties the plan as well, so that a refused query does not hand out tables or values read
    // before the failure.
    const auto refuse = [&read](const Failure &failure) {
        read.ok = false;
        read.reason = failure.reason;
        read.plan = KirvQueryPlan();
        return read;
    };

    QStringList tableNames;
    if (const auto failure = readTables(tables, &read.plan, &tableNames))
        return refuse(*failure);
    if (const auto failure = readCondition(condition, &read.plan))
        return refuse(*failure);

    QStringList items;
    if (!splitList(columns, &items))
        return refuse({QStringLiteral("the column list is not understood")});
    for (const QString &item : std::as_const(items)) {
        KirvColumnRef ref;
        if (const auto failure = columnRef(read.plan, item, &ref))
            return refuse(*failure);
        read.plan.columns.append(ref);
    }

    // An empty order leaves plan.order unset, and selectText then sorts by the key alone.
    if (!order.isEmpty()) {
        KirvColumnRef ref;
        if (const auto failure = columnRef(read.plan, order, &ref))
            return refuse(*failure);
        read.plan.order = ref;
    }
    read.ok = true;
    return read;
}

RowResult kirvImages(const Dictionary &dictionary, const KirvQueryPlan &plan, int bytesPerChar,
                     ImageMode mode, KirvImages *images)
{
    // selectText takes the first table and needs a select list, so a default-constructed plan has
    // to be stopped here.
    if (plan.tables.isEmpty() || plan.columns.isEmpty())
        return {RowOutcome::Refused, HostError::WrongArguments, QStringLiteral("an empty plan")};
    KirvImages written;
    ImageWrite refused;
    const RowResult ran
        = dictionary.eachRow(selectText(plan), plan.values, [&](const SqliteStatement &row) {
              // The callback returns nothing and so cannot stop the statement: after the first
              // refusal the remaining rows are passed over without being written. An end is
              // recorded only for a row whose columns all fitted.
              if (refused.ok()
                  && appendRowImage(written.text, row, plan, bytesPerChar, mode, refused))
                  written.ends.append(written.text.size());
          });
    // A failure of the statement takes precedence over a refused value. The caller's images are
    // replaced only after both checks.
    if (!ran.ok())
        return ran;
    if (!refused.ok())
        return {RowOutcome::Failed, HostError::Dictionary, refused.reason};
    *images = std::move(written);
    return {};
}

} // namespace qme::sim
