#include "host/CommandLine.h"

#include "host/globals.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/RegistrySettings.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/Platform.h"

#include <QCoreApplication>

#include <cmath>

namespace qme {

namespace {

std::function<QString()> &commandLineSource()
{
    static std::function<QString()> source;
    return source;
}

const QString kRefusalText =
        QStringLiteral("This application must be started from within the Ulvex Quillmar Editor");

// A field of fixed width at the start of the rest; the one character after
// it is skipped whatever it is.
QString fixedField(QString &rest, qint32 width)
{
    QString separator;
    return msNextToken(rest, width, separator);
}

// A field that ends at the separator.
QString delimitedField(QString &rest, const QString &delimiter, QString &separator)
{
    qint32 width = 0;
    separator = delimiter;
    return msNextToken(rest, width, separator);
}

// The numeric value of a field as a 16-bit number; false when it does not fit.
bool shortValue(const QString &text, qint16 &value)
{
    const double v = std::round(gdValueOfText(text));
    if (v < -32768.0 || v > 32767.0)
        return false;
    value = qint16(v);
    return true;
}

bool isLetterDigitOrBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char(' ')))
            return false;
    }
    return true;
}

} // namespace

bool gbIsSafeKeyValue(const QString &text)
{
    static const QString forbidden = QStringLiteral("'\"{},;\\/");
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            return false;
    }
    return true;
}

QString gsCommandLine()
{
    if (commandLineSource())
        return commandLineSource()();
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(QLatin1Char(' '));
}

void setCommandLineSource(std::function<QString()> source)
{
    commandLineSource() = std::move(source);
}

bool gbCheckCommandLine(const QString &commandLine)
{
    const qsizetype length = commandLine.size();
    if (length > 8 || (length == 8 && commandLine == kDeveloperSwitch))
        return true;
    gLogMessage(kRefusalText);
    prompts().messageBox(kRefusalText, vbOKOnly, kApplicationTitle);
    mainWindowServices().unloadMainWindow();
    mainWindowServices().endProgram(1);
    return false;
}

qint32 mlTokenLength(const QString &text, qint32 start, const QString &delimiter)
{
    if (start < 1 || start > text.size())
        return 0;
    const QString from = text.mid(start - 1);
    if (from.trimmed().isEmpty())
        return 0;
    qint32 position = start;
    const qint32 last = qint32(text.size());
    while (position < last && text.mid(position - 1, delimiter.size()) != delimiter)
        ++position;
    return position - start;
}

QString msNextToken(QString &rest, qint32 &width, QString &separator)
{
    if (width == 0) {
        // A delimited field that is empty: its separator stands right at the
        // start. It is the empty text, and the next field follows the separator.
        if (!separator.isEmpty() && rest.startsWith(separator)) {
            rest = rest.mid(separator.size());
            return QString();
        }
        width = mlTokenLength(rest, 1, separator);
        if (rest.mid(width, 1) != separator)
            width = 0;
    }
    if (width > 0) {
        const QString field = rest.left(width);
        separator = rest.mid(width, 1);
        rest = rest.mid(width + 1);
        return field;
    }
    const QString field = rest;
    separator.clear();
    rest.clear();
    return field;
}

AutomationStatus mParseCommandLine()
{
    const QString commandLine = gsCommandLine();
    QString rest = commandLine;

    gFormContext.sAutomationClass = kDefaultAutomationClass;
    if (commandLine == kDeveloperSwitch) {
        gFormContext.sAutomationClass = prompts().inputBox(
                QStringLiteral("Automation Class"), QStringLiteral("Vemo Environment"),
                kDeveloperHostClass);
        rest.clear();
    }

    gFormContext.sPackage = fixedField(rest, 2);
    gFormContext.sModule = fixedField(rest, 3);
    gFormContext.sFormCode = fixedField(rest, 9).trimmed();
    gFormContext.sFormLanguage = fixedField(rest, 1);
    gFormContext.sFormLanl = fixedField(rest, 1);
    gsUserLanguage = fixedField(rest, 1);
    const QString registryLanguage =
            gsGetRegString(kRegistryKey, QStringLiteral("UserLanguage"), QString()).trimmed();
    if (registryLanguage.size() == 1 && registryLanguage.at(0).isLetterOrNumber())
        gsUserLanguage = registryLanguage;
    gFormContext.sVrcVersion = fixedField(rest, 4);
    gFormContext.sVrcRelease = fixedField(rest, 2);
    gFormContext.sVrcCustomer = fixedField(rest, 4);
    gsMainTable = fixedField(rest, 8).trimmed();
    if (gsMainTable.size() != 8)
        gsMainTable.clear();

    // Session type, and in the ";" form the start argument.
    QString separator;
    QString sessionType;
    QString startArgument;
    const qint32 toSemicolon = mlTokenLength(rest, 1, QStringLiteral(";"));
    if (toSemicolon > 0 && toSemicolon < mlTokenLength(rest, 1, QStringLiteral(","))) {
        sessionType = delimitedField(rest, QStringLiteral(";"), separator);
        qint32 width = mlTokenLength(rest, 1, QStringLiteral(","));
        separator = QStringLiteral(",");
        startArgument = msNextToken(rest, width, separator);
    } else {
        sessionType = delimitedField(rest, QStringLiteral(","), separator);
    }

    // The mode letter and the separator S after it.
    qint32 one = 1;
    QString s;
    gFormContext.sEditMode = msNextToken(rest, one, s);

    QString description;
    if (s == QLatin1String(";")) {
        gFormContext.sAutomationClass = delimitedField(rest, QStringLiteral(","), separator);
        description = delimitedField(rest, QStringLiteral(","), separator).trimmed();
    } else {
        description = delimitedField(rest, QStringLiteral(","), separator);
    }
    gFormContext.sFormDescription = description;

    if (separator == QLatin1String(",")) {
        gsCaller = delimitedField(rest, QStringLiteral(","), separator);
        gFormContext.sEditMode = delimitedField(rest, QStringLiteral(","), separator).left(1);
        gsToolsVersionArg = delimitedField(rest, QStringLiteral(","), separator);
    }

    gLogMessage(QStringLiteral("Table,userlang,header, configname, tools version: ") + gsMainTable
                + QStringLiteral(", ") + gsUserLanguage + QLatin1Char(',') + description
                + QLatin1Char(',') + gFormContext.sAutomationClass);

    qint16 value = 0;
    if (!shortValue(sessionType, value))
        return {6, QStringLiteral("Quillmar Editor"), QStringLiteral("Overflow")};
    gFormContext.iSessionType = value;
    value = 0;
    if (!shortValue(startArgument, value))
        return {6, QStringLiteral("Quillmar Editor"), QStringLiteral("Overflow")};
    gFormContext.iStartArgument = value;

    const bool keySafe = gbIsSafeKeyValue(gFormContext.sPackage) && gbIsSafeKeyValue(gFormContext.sModule)
            && gbIsSafeKeyValue(gFormContext.sFormCode) && gbIsSafeKeyValue(gFormContext.sVrcVersion)
            && gbIsSafeKeyValue(gFormContext.sVrcRelease)
            && gbIsSafeKeyValue(gFormContext.sVrcCustomer) && gbIsSafeKeyValue(gsMainTable)
            && isLetterDigitOrBlank(gFormContext.sFormLanguage)
            && isLetterDigitOrBlank(gFormContext.sFormLanl) && isLetterDigitOrBlank(gsUserLanguage);
    if (!keySafe) {
        return {5, QStringLiteral("Quillmar Editor"),
                QStringLiteral("Invalid character in the form key of the command line")};
    }
    return {};
}

} // namespace qme
