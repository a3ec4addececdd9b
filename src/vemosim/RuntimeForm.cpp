/*
 * Checks whether the design rows of a form link up, writes them as the JSON text of a runtime form
 * and reads the fields back from such a text. runtimeFormJson does not call runtimeFormFaults, so
 * a caller that wants only designs whose links resolve has to ask for the faults first. Writer and
 * reader meet in the text alone: the table names double as its member names, so changing one of
 * the constants changes the format.
 */
#include "vemosim/RuntimeForm.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace qme::sim {

namespace {

const QString kGroups = QStringLiteral("kxadv315");
const QString kFields = QStringLiteral("kxadv301");
const QString kPlacements = QStringLiteral("kxadv308");

// The group of the form itself: every other group hangs below it.
constexpr qint64 kRootGroup = 1;

// A column the row lacks, or one that holds no number, reads as 0, which the link checks take as
// naming nothing.
qint64 numberOf(const QVariantMap &row, const char *column)
{
    return row.value(QLatin1String(column)).toLongLong();
}

// Takes its own copy to sort. The callers pass the values of a QSet, whose order is unspecified,
// so without this the fault list could change from run to run.
QList<qint64> sorted(QList<qint64> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

const QStringList &runtimeFormTables()
{
    static const QStringList tables {kGroups, kFields, kPlacements, QStringLiteral("kxadv302"),
                                     QStringLiteral("kxadv316")};
    return tables;
}

QStringList runtimeFormFaults(const DesignRows &rows)
{
    // The numbers a link may name are gathered before any link is checked, because a row may link
    // to one that comes later in the list.
    QSet<qint64> groups;
    for (const QVariantMap &row : rows.value(kGroups))
        groups.insert(numberOf(row, "grpi"));
    // Field rows are known by two numbers: links name the omod, while sequ pairs a field row with
    // its placement row.
    QSet<qint64> omods;
    QSet<qint64> fieldRows;
    for (const QVariantMap &row : rows.value(kFields)) {
        omods.insert(numberOf(row, "omod"));
        fieldRows.insert(numberOf(row, "sequ"));
    }

    QStringList faults;
    if (!groups.contains(kRootGroup))
        faults.append(QStringLiteral("the form has no root group (kxadv315 grpi 1)"));

    // Adds one fault for each column whose link leads nowhere. With groups 1 and 2, a group 2
    // whose pare is 7 gives "kxadv315 grpi 2: pare 7 is no group of the form".
    const auto checkLinks = [&faults](const QVariantMap &row, const QString &what,
                                      std::initializer_list<const char *> columns,
                                      const QSet<qint64> &targets, const QString &target) {
        for (const char *column : columns) {
            const qint64 value = numberOf(row, column);
            if (value != 0 && !targets.contains(value)) {
                faults.append(QStringLiteral("%1: %2 %3 is no %4")
                                  .arg(what, QLatin1String(column))
                                  .arg(value)
                                  .arg(target));
            }
        }
    };
    const QString noGroup = QStringLiteral("group of the form");
    const QString noField = QStringLiteral("omod of a kxadv301 row");
    for (const QVariantMap &row : rows.value(kGroups)) {
        const QString what = QStringLiteral("kxadv315 grpi %1").arg(numberOf(row, "grpi"));
        checkLinks(row, what, {"pare", "prev", "next", "chld"}, groups, noGroup);
        checkLinks(row, what, {"fld1"}, omods, noField);
    }
    QSet<qint64> placementRows;
    for (const QVariantMap &row : rows.value(kPlacements)) {
        const qint64 sequ = numberOf(row, "sequ");
        placementRows.insert(sequ);
        const QString what = QStringLiteral("kxadv308 sequ %1").arg(sequ);
        checkLinks(row, what, {"pare", "next", "chld"}, omods, noField);
        // A field always stands in a group: 0 is no group either.
        if (!groups.contains(numberOf(row, "grpi"))) {
            faults.append(QStringLiteral("%1: grpi %2 is no %3")
                              .arg(what)
                              .arg(numberOf(row, "grpi"))
                              .arg(noGroup));
        }
    }
    // Pairs are checked both ways. Field rows 1, 2 and placement rows 2, 3 report 1 as lacking its
    // kxadv308 row, then 3 as lacking its kxadv301 row.
    for (const qint64 sequ : sorted(fieldRows.values())) {
        if (!placementRows.contains(sequ))
            faults.append(QStringLiteral("kxadv301 sequ %1 has no kxadv308 row").arg(sequ));
    }
    for (const qint64 sequ : sorted(placementRows.values())) {
        if (!fieldRows.contains(sequ))
            faults.append(QStringLiteral("kxadv308 sequ %1 has no kxadv301 row").arg(sequ));
    }
    return faults;
}

QString runtimeFormJson(const QVariantMap &form, const QString &language, const DesignRows &rows)
{
    QJsonObject runtime {{QStringLiteral("form"), QJsonObject::fromVariantMap(form)},
                         {QStringLiteral("language"), language}};
    for (const QString &table : runtimeFormTables()) {
        QJsonArray array;
        // A table without rows still gets its member, as an empty array.
        for (const QVariantMap &row : rows.value(table))
            array.append(QJsonObject::fromVariantMap(row));
        runtime.insert(table, array);
    }
    return QString::fromUtf8(QJsonDocument(runtime).toJson(QJsonDocument::Indented));
}

QList<RuntimeFormField> runtimeFormFields(const QString &runtimeForm)
{
    const QJsonDocument document = QJsonDocument::fromJson(runtimeForm.toUtf8());
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();

    // Gathered before the fields so that each can look up its group by sequ. If a sequ comes
    // twice, the later row wins.
    QHash<qint64, qint64> groupOfField;
    for (const QJsonValue &value : object.value(kPlacements).toArray()) {
        const QJsonObject row = value.toObject();
        groupOfField.insert(row.value(QLatin1String("sequ")).toInteger(),
                            row.value(QLatin1String("grpi")).toInteger());
    }
    QList<RuntimeFormField> fields;
    for (const QJsonValue &value : object.value(kFields).toArray()) {
        const QJsonObject row = value.toObject();
        RuntimeFormField field;
        field.group = groupOfField.value(row.value(QLatin1String("sequ")).toInteger());
        field.name = row.value(QLatin1String("fldn")).toString();
        field.element = row.value(QLatin1String("elem")).toInteger();
        field.column = row.value(QLatin1String("xpos")).toInteger();
        field.line = row.value(QLatin1String("ypos")).toInteger();
        field.omod = row.value(QLatin1String("omod")).toInteger();
        fields.append(field);
    }
    // The sort is stable, so fields with the same omod keep the order their rows have in the text.
    std::stable_sort(
        fields.begin(), fields.end(),
        [](const RuntimeFormField &a, const RuntimeFormField &b) { return a.omod < b.omod; });
    return fields;
}

} // namespace qme::sim
