/*
 * Builds the text that selects the rows of the form being edited, checking the parts of the key
 * one by one before any of them enters the condition. The parts are quoted in the fixed order of
 * the list, which is the order the index expects.
 */
#include "store/FormKeyCondition.h"

#include "host/Kirv.h"
#include "host/globals.h"
#include "model/Log.h"

#include <QStringList>

namespace qme {

bool gbFormKeyCondition(const QString &table, QString &condition, qint32 fieldSequence)
{
    condition.clear();
    const tFormContext &context = gFormContext;
    const QList<QPair<QString, QString>> keys {
        {QStringLiteral("language"), context.sDesignLanguage.text()},
        {QStringLiteral("package"), context.sPackage.text()},
        {QStringLiteral("version"), context.sVrcVersion.text()},
        {QStringLiteral("release"), context.sVrcRelease.text()},
        {QStringLiteral("customer"), context.sVrcCustomer.text()},
        {QStringLiteral("module"), context.sModule.text()},
        {QStringLiteral("form code"), context.sFormCode},
    };
    QStringList values;
    for (const auto &[name, value] : keys) {
        if (!gbIsSafeConditionValue(value)) {
            // The log line names the part of the key that was refused, not its value.
            gLogMessage(QStringLiteral("Query on ") + table + QStringLiteral(" not defined: the ")
                        + name
                        + QStringLiteral(" of the form key holds a character "
                                         "that a query condition cannot carry"));
            return false;
        }
        values << value;
    }
    // The join leaves the quote of the last value open, so each branch below begins by closing it.
    // The sequence is a number and stands without quotes.
    condition = table + QStringLiteral("._index1 = {'") + values.join(QStringLiteral("','"));
    if (fieldSequence > 0)
        condition += QStringLiteral("',") + QString::number(fieldSequence) + QLatin1Char('}');
    else
        condition += QStringLiteral("'}");
    return true;
}

} // namespace qme
