#pragma once

#include "host/IVemoApplication.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qme {

// The developer switch that replaces the whole command line.
inline const QString kDeveloperSwitch = QStringLiteral("-rovtapu");
// The class of the development host offered by the developer switch.
inline const QString kDeveloperHostClass = QStringLiteral("Vemo.Simulator");
// The class of the host's automation object unless the line names another.
inline const QString kDefaultAutomationClass = QStringLiteral("Vemo.Application");

// The program's command line: its arguments after its name joined by one
// blank. Tests replace the source.
QString gsCommandLine();
void setCommandLineSource(std::function<QString()> source);

// Refuses a line shorter than 8 characters, or of exactly 8 characters
// other than the developer switch: shows the refusal box, unloads the main
// window, ends the program and returns false. Longer lines pass unchecked.
bool gbCheckCommandLine(const QString &commandLine);

// The fields of a command line as written, read without asking anyone or
// looking anything up. The mode letter is the caller part's when the line
// has one (the fifth comma-separated field), else the one after the session
// type.
struct tCommandLineFields
{
    QString sPackage;
    QString sModule;
    QString sFormCode;    // trimmed
    QString sFormLanguage;
    QString sFormLanl;
    QString sUserLanguage;
    QString sVrcVersion;
    QString sVrcRelease;
    QString sVrcCustomer;
    QString sMainTable;   // empty unless a code of 8 characters
    QString sSessionType;
    QString sStartArgument; // the ";" form's number after the session type
    QString sEditMode;      // at most one character
    bool bClassGiven = false; // the ";" form after the mode letter names the class
    QString sAutomationClass;
    QString sDescription;
    bool bCallerGiven = false; // a caller part follows the description
    QString sCaller;
    QString sToolsVersion;
};
tCommandLineFields gReadCommandLine(const QString &commandLine);

// Reads the command line into the form context, gsMainTable,
// gsUserLanguage, gsCaller and gsToolsVersionArg. A session type or start
// argument outside the 16-bit range gives error 6 "Overflow"; a form key
// holding characters that no key may hold gives error 5.
AutomationStatus mParseCommandLine();

// Cuts the next field off the rest. A width of 0 asks for a field that ends
// at the separator; separator comes back as the character after the field.
QString msNextToken(QString &rest, qint32 &width, QString &separator);

// Whether text may be a key value (a form key part, a VRC part, a table
// code). Key values go into data-access conditions and registry key paths,
// so characters with a meaning there are refused (' " { } , ; \ /), and so
// is every control character (C0, DEL and C1).
bool gbIsSafeKeyValue(const QString &text);

// The number of characters from start (1-based) to the delimiter.
qint32 mlTokenLength(const QString &text, qint32 start, const QString &delimiter);

} // namespace qme
