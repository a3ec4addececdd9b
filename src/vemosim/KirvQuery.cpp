#include "vemosim/KirvQuery.h"


namespace qme::sim {

namespace {

const QString kIndexPrefix = QStringLiteral("_index");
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

QString alias(int table)
{
    return QStringLiteral("t%1").arg(table);
}

QString qualified(int table, const QString &column)
{
    return alias(table) + QLatin1Char('.') + quoted(column);
}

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
    return !name->isEmpty();
}

// The items of a list joined by ", " or ","; false when an item is empty or
// holds a blank.
bool splitList(const QString &text, QStringList *items)
{
    const QStringList parts = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString item = parts.at(i);
        if (i > 0 && item.startsWith(QLatin1Char(' ')))
            item.remove(0, 1);
        if (item.isEmpty() || item.contains(QLatin1Char(' ')))
            return false;
        items->append(item);
    }
    return true;
}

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
    if (!readDotted(item, &position, &table, &column) || position != item.size())
        return Failure {QStringLiteral("\"%1\" is no table.column").arg(item)};
    const int index = tableIndex(plan, table);
    if (index < 0)
        return Failure {QStringLiteral("%1 is not in the table list").arg(table)};
    const CatalogColumn *found = plan.tables.at(index)->column(column);
    if (!found)
        return Failure {QStringLiteral("%1 has no column %2").arg(table, column)};
    if (found->isUnlimited())
        return Failure {QStringLiteral("%1.%2 has no width").arg(table, column)};
    *ref = {index, found};
    return std::nullopt;
}

std::optional<Failure> readTables(const QString &text, KirvQueryPlan *plan, QStringList *names)
{
    if (!splitList(text, names))
        return Failure {QStringLiteral("the table list \"%1\" is not understood").arg(text)};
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
    if (!readDotted(text, &position, &table, &name))
        return Failure {QStringLiteral("the condition does not begin with table.name")};

    if (readPart(text, &position, kRefersTo)) {
        const QString to = readName(text, &position);
        if (to.isEmpty() || !readPart(text, &position, kAnd))
            return Failure {QStringLiteral("the reference is not understood")};
        const KirvReference *reference = findKirvReference(table, name);
        if (!reference || reference->to != to)
            return Failure {QStringLiteral("no reference %1.%2 to %3").arg(table, name, to)};
        if (plan->tables.size() != 2 || tableIndex(*plan, reference->from) < 0
            || tableIndex(*plan, reference->to) < 0)
            return Failure {
                QStringLiteral("the table list is not %1, %2").arg(reference->from, reference->to)};
        // Key order is the order of the table the reference starts from.
        if (plan->tables.first()->name != reference->from)
            plan->tables.swapItemsAt(0, 1);
        plan->joinColumns = reference->columns;
        if (!readDotted(text, &position, &table, &name))
            return Failure {QStringLiteral("no index condition after the reference")};
    } else if (plan->tables.size() != 1) {
        return Failure {QStringLiteral("two tables without their reference")};
    }

    plan->indexTable = tableIndex(*plan, table);
    if (plan->indexTable < 0)
        return Failure {QStringLiteral("%1 is not in the table list").arg(table)};
    const QStringList index = kirvIndexColumns(table, name);
    if (index.isEmpty())
        return Failure {QStringLiteral("%1 has no index %2").arg(table, name)};
    if (!readPart(text, &position, kEqualsOpen))
        return Failure {QStringLiteral("\" = {\" expected after %1.%2").arg(table, name)};

    const StoredTable *indexed = plan->tables.at(plan->indexTable);
    for (;;) {
        if (plan->values.size() == index.size())
            return Failure {QStringLiteral("more values than the %1 columns of %2.%3")
                                .arg(index.size())
                                .arg(table, name)};
        const CatalogColumn *column = indexed->column(index.at(plan->values.size()));
        if (readPart(text, &position, QStringLiteral("'"))) {
            const qsizetype end = text.indexOf(QLatin1Char('\''), position);
            if (end < 0)
                return Failure {QStringLiteral("a text value has no closing quote")};
            if (column->isNumber())
                return Failure {QStringLiteral("%1 takes a number").arg(column->name)};
            plan->values.append(withoutTrailingBlanks(text.mid(position, end - position)));
            position = end + 1;
        } else {
            const qsizetype start = position;
            while (position < text.size() && isDigit(text.at(position)))
                ++position;
            const qsizetype digits = position - start;
            if (digits == 0)
                return Failure {QStringLiteral("a value expected at %1").arg(start)};
            if (!column->isNumber())
                return Failure {QStringLiteral("%1 takes a text").arg(column->name)};
            if (digits > kMaxNumberDigits)
                return Failure {QStringLiteral("a number of %1 digits").arg(digits)};
            plan->values.append(text.mid(start, digits).toLongLong());
        }
        plan->indexColumns.append(column->name);
        if (readPart(text, &position, QStringLiteral(",")))
            continue;
        if (readPart(text, &position, QStringLiteral("}")) && position == text.size())
            return std::nullopt;
        return Failure {QStringLiteral("\",\" or a final \"}\" expected at %1").arg(position)};
    }
}

QList<KirvReference> buildReferences()
{
    QList<KirvReference> references;
    if (const StoredTable *fieldPlacement = findStoredTable(QStringLiteral("kxadv308"))) {
        references.append({QStringLiteral("kxadv301"), QStringLiteral("cmba"), fieldPlacement->name,
                           fieldPlacement->key});
    }
    return references;
}

QString numberImage(qint64 number, int width)
{
    // Checked to fit before: the digits never pass their positions.
    if (number < 0) {
        const QString digits = QString::number(number).mid(1);
        return QLatin1Char('-') + digits.rightJustified(width - 1, QLatin1Char('0'));
    }
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QStringList kirvIndexColumns(const QString &tableName, const QString &index)
{
    const StoredTable *table = findStoredTable(tableName);
    if (!table || !index.startsWith(kIndexPrefix))
        return {};
    const QString digits = index.mid(kIndexPrefix.size());
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('0')))
        return {};
    for (const QChar c : digits) {
        if (!isDigit(c))
            return {};
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok)
        return {};
    if (number == 1)
        return table->key;
    if (number - 2 < table->indexes.size())
        return table->indexes.at(number - 2);
    return {};
}

const KirvReference *findKirvReference(const QString &from, const QString &name)
{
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

    if (!order.isEmpty()) {
        KirvColumnRef ref;
        if (const auto failure = columnRef(read.plan, order, &ref))
            return refuse(*failure);
        read.plan.order = ref;
    }
    read.ok = true;
    return read;
}

RowResult runKirvQuery(const Dictionary &dictionary, const KirvQueryPlan &plan,
                       QList<QVariantList> *rows)
{
    if (plan.tables.isEmpty() || plan.columns.isEmpty())
        return {RowOutcome::Refused, HostError::WrongArguments, QStringLiteral("an empty plan")};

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
    QStringList where;
    for (const QString &column : plan.indexColumns)
        where.append(qualified(plan.indexTable, column) + QStringLiteral(" = ?"));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList orderBy;
    if (plan.order)
        orderBy.append(qualified(plan.order->table, plan.order->column->name));
    for (const QString &column : plan.tables.first()->key)
        orderBy.append(qualified(0, column));
    sql += QStringLiteral(" ORDER BY ") + orderBy.join(QStringLiteral(", "));

    std::vector<bool> numbers;
    numbers.reserve(size_t(plan.columns.size()));
    for (const KirvColumnRef &ref : plan.columns)
        numbers.push_back(ref.column->isNumber());
    return dictionary.selectRows(sql, plan.values, numbers, rows);
}

ImageWrite kirvRowImage(const KirvQueryPlan &plan, const QVariantList &row, int bytesPerChar,
                        ImageMode mode)
{
    ImageWrite result;
    if (row.size() != plan.columns.size()) {
        result.error = HostError::WrongArguments;
        result.reason
            = QStringLiteral("%1 values for %2 columns").arg(row.size()).arg(plan.columns.size());
        return result;
    }
    for (qsizetype i = 0; i < row.size(); ++i) {
        const CatalogColumn &column = *plan.columns.at(i).column;
        const CheckedValue checked = checkColumnValue(column, row.at(i), bytesPerChar);
        if (!checked.ok()) {
            result.error = checked.error;
            result.reason = checked.reason;
            result.image.clear();
            return result;
        }
        if (column.isNumber()) {
            result.image += numberImage(checked.value.toLongLong(), column.width);
        } else if (column.multibyte) {
            const QString text = checked.value.toString();
            result.image += mode == ImageMode::Padded
                ? text.leftJustified(column.valueWidth(bytesPerChar), QLatin1Char(' '))
                : text;
            result.image += kImageTerminator;
        } else {
            result.image += checked.value.toString().leftJustified(column.width, QLatin1Char(' '));
        }
    }
    return result;
}

} // namespace qme::sim
