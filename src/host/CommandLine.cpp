/*
 * Cuts the program's argument string into fields and stores them in the global form context.
 * gReadCommandLine only cuts: it shortens one rest string field by field through msNextToken, so
 * the order of its calls is the format of the line. mParseCommandLine then copies the fields into
 * the globals, lets the registry override the user language, and checks number ranges and key
 * characters last. An error status therefore leaves the globals already filled.
 */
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
    // Starts at 0 for each field because msNextToken writes the width it found back through the
    // reference.
    qint32 width = 0;
    separator = delimiter;
    return msNextToken(rest, width, separator);
}

// The numeric value of a field as a 16-bit number; false when it does not fit.
bool shortValue(const QString &text, qint16 &value)
{
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 becomes
    // 32768 and is refused.
    const double v = std::round(gdValueOfText(text));
    if (v < -32768.0 || v > 32767.0)
        return false;
    value = qint16(v);
    return true;
}

// Stricter than gbIsSafeKeyValue and used for the one-character language codes. Letters and digits
// of any script pass, a tab does not, and an empty text passes.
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
    // An empty text passes, so a key part absent from the line is not refused here.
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
    // The arguments arrive already split and unquoted, so a run of blanks between them shrinks to
    // one. A line whose fixed-width fields contain such runs keeps its positions only when it is
    // passed quoted as a single argument.
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return args.join(QLatin1Char(' '));
}

// Setting an empty function brings back the process's own arguments.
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
    // Reached when endProgram comes back, so the caller must still stop on false.
    return false;
}

// For "ab,cd" from 1 with "," the result is 2. Without the delimiter the scan stops on the last
// character, so "abcd" gives 3, not 4; callers have to look at the character there to tell the two
// cases apart. A start outside the text or a blank remainder gives 0.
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

// Both kinds of field end up in the width > 0 branch. With width 2, "abcdef" yields "ab",
// separator "c" and rest "def"; a rest shorter than the width yields what is left and an empty
// separator.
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
        // Confirms that the delimiter was really found. For "abc" the length is 2 but the
        // character there is "c", so the width falls back to 0 and the whole rest becomes the
        // field.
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
    // An empty separator tells the caller that the line ended with this field.
    separator.clear();
    rest.clear();
    return field;
}

tCommandLineFields gReadCommandLine(const QString &commandLine)
{
    tCommandLineFields fields;
    QString rest = commandLine;

    // The ten fixed fields take 35 characters plus one skipped character after each, so the
    // session type starts after 45 characters. A shorter line simply leaves the later fields
    // empty.
    fields.sPackage = fixedField(rest, 2);
    fields.sModule = fixedField(rest, 3);
    fields.sFormCode = fixedField(rest, 9).trimmed();
    fields.sFormLanguage = fixedField(rest, 1);
    fields.sFormLanl = fixedField(rest, 1);
    fields.sUserLanguage = fixedField(rest, 1);
    fields.sVrcVersion = fixedField(rest, 4);
    fields.sVrcRelease = fixedField(rest, 2);
    fields.sVrcCustomer = fixedField(rest, 4);
    fields.sMainTable = fixedField(rest, 8).trimmed();
    // The code is later split by position into 2, 3 and 3 characters, which only a full code of 8
    // allows.
    if (fields.sMainTable.size() != 8)
        fields.sMainTable.clear();

    // Session type, and in the ";" form the start argument.
    QString separator;
    const qint32 toSemicolon = mlTokenLength(rest, 1, QStringLiteral(";"));
    // The semicolon counts only when it comes before the first comma. "1;5,r" gives 1 against 3
    // and takes this branch; in "1,r;Class" the semicolon belongs to the mode letter, and 3
    // against 1 goes to the else branch. With neither present both lengths are equal, which also
    // means else.
    if (toSemicolon > 0 && toSemicolon < mlTokenLength(rest, 1, QStringLiteral(","))) {
        fields.sSessionType = delimitedField(rest, QStringLiteral(";"), separator);
        qint32 width = mlTokenLength(rest, 1, QStringLiteral(","));
        separator = QStringLiteral(",");
        fields.sStartArgument = msNextToken(rest, width, separator);
    } else {
        fields.sSessionType = delimitedField(rest, QStringLiteral(","), separator);
    }

    // The mode letter and the separator S after it.
    qint32 one = 1;
    QString s;
    fields.sEditMode = msNextToken(rest, one, s);

    // For "r;My.Class,Title,me,w,7" the mode is first "r", the class "My.Class" and the
    // description "Title"; the caller part then gives "me", mode "w" and tools version "7".
    if (s == QLatin1String(";")) {
        fields.bClassGiven = true;
        fields.sAutomationClass = delimitedField(rest, QStringLiteral(","), separator);
        fields.sDescription = delimitedField(rest, QStringLiteral(","), separator).trimmed();
    } else {
        fields.sDescription = delimitedField(rest, QStringLiteral(","), separator);
    }

    // The caller's part; its mode letter counts over the first.
    if (separator == QLatin1String(",")) {
        fields.bCallerGiven = true;
        fields.sCaller = delimitedField(rest, QStringLiteral(","), separator);
        fields.sEditMode = delimitedField(rest, QStringLiteral(","), separator).left(1);
        fields.sToolsVersion = delimitedField(rest, QStringLiteral(","), separator);
    }
    return fields;
}

AutomationStatus mParseCommandLine()
{
    const QString commandLine = gsCommandLine();
    const bool developerSwitch = commandLine == kDeveloperSwitch;
    // The developer switch stands for the whole line: no field is given.
    const tCommandLineFields fields = gReadCommandLine(developerSwitch ? QString() : commandLine);

    gFormContext.sAutomationClass = kDefaultAutomationClass;
    if (developerSwitch) {
        // The answer survives the steps below because the developer switch leaves every field
        // empty, so bClassGiven is false.
        gFormContext.sAutomationClass = prompts().inputBox(
                QStringLiteral("Automation Class"), QStringLiteral("Vemo Environment"),
                kDeveloperHostClass);
    }

    gFormContext.sPackage = fields.sPackage;
    gFormContext.sModule = fields.sModule;
    gFormContext.sFormCode = fields.sFormCode;
    gFormContext.sFormLanguage = fields.sFormLanguage;
    gFormContext.sFormLanl = fields.sFormLanl;
    gsUserLanguage = fields.sUserLanguage;
    const QString registryLanguage =
            gsGetRegString(kRegistryKey, QStringLiteral("UserLanguage"), QString()).trimmed();
    // Only a single letter or digit from the registry replaces the line's language; a longer or
    // empty value is ignored.
    if (registryLanguage.size() == 1 && registryLanguage.at(0).isLetterOrNumber())
        gsUserLanguage = registryLanguage;
    gFormContext.sVrcVersion = fields.sVrcVersion;
    gFormContext.sVrcRelease = fields.sVrcRelease;
    gFormContext.sVrcCustomer = fields.sVrcCustomer;
    gsMainTable = fields.sMainTable;
    gFormContext.sEditMode = fields.sEditMode;
    if (fields.bClassGiven)
        gFormContext.sAutomationClass = fields.sAutomationClass;
    const QString &description = fields.sDescription;
    gFormContext.sFormDescription = description;
    // Without a caller part both globals keep their earlier values.
    if (fields.bCallerGiven) {
        gsCaller = fields.sCaller;
        gsToolsVersionArg = fields.sToolsVersion;
    }

    gLogMessage(QStringLiteral("Table,userlang,header, configname, tools version: ") + gsMainTable
                + QStringLiteral(", ") + gsUserLanguage + QLatin1Char(',') + description
                + QLatin1Char(',') + gFormContext.sAutomationClass);

    qint16 value = 0;
    if (!shortValue(fields.sSessionType, value))
        return {6, QStringLiteral("Quillmar Editor"), QStringLiteral("Overflow")};
    gFormContext.iSessionType = value;
    value = 0;
    if (!shortValue(fields.sStartArgument, value))
        return {6, QStringLiteral("Quillmar Editor"), QStringLiteral("Overflow")};
    gFormContext.iStartArgument = value;

    // Checks the stored values rather than the cut fields, so the user language is tested as it
    // will be used, wherever it came from.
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
