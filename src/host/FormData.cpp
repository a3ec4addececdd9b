/*
 * Completes the global form context that the command line began. When no form is chosen it runs
 * the host's form selection until one is, then asks the host to describe the form's session, which
 * yields the main table, session type and script. The form's own VRC is tried first, and the VRC
 * the host finds only when the form type check refuses. Descriptions are gathered in a local
 * SessionDescription and stored only on success; otherwise the command line's main table code is
 * split instead. The command line must have been parsed before gLoadFormData runs.
 */
#include "host/FormData.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/HostTexts.h"
#include "host/StartKeys.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Log.h"
#include "platform/Platform.h"

namespace qme {

namespace {

// The option of the record length asked for the return record.
constexpr qint16 kTextOption = 11;

// The VRC look-up of get.session.vrc: the VRC the host finds for the session.
constexpr qint16 kSessionVrcOption = 0;

// The width of a main table code: package, module and number.
constexpr qsizetype kMainTableWidth = 8;

// Module and code must both be filled; a selection that returns blank columns therefore counts as
// no choice.
bool noFormChosen()
{
    return gFormContext.sModule.isBlank() || gFormContext.sFormCode.trimmed().isEmpty();
}

void setDeveloperDefaults()
{
    const tDeveloperFormDefaults &defaults = gDeveloperFormDefaults;
    gFormContext.sPackage = defaults.sPackage;
    gFormContext.sModule = defaults.sModule;
    gFormContext.sFormCode = defaults.sFormCode;
    gFormContext.sVrcVersion = defaults.sVrcVersion;
    gFormContext.sVrcRelease = defaults.sVrcRelease;
    gFormContext.sVrcCustomer = defaults.sVrcCustomer;
    gFormContext.sFormLanguage = kBaseLanguage;
    // Unlike the form fields, this is not read back from the selection record, so the base
    // language stays in force after a selection and replaces the one from the command line or
    // registry.
    gsUserLanguage = kBaseLanguage;
}

QString columnText(const QString &column, const QString &record)
{
    qint32 next = 0;
    return gvGetFieldValue(kFormSelectionTable, column, record, next).toString();
}

// One run of the host's form selection; the picked form goes into the form
// context (blank columns when none was picked).
void selectForm()
{
    setDeveloperDefaults();

    // A length text that is no number becomes 0 through toInt, and a negative one is raised to 0,
    // so the record starts as that many blanks or empty.
    const qint32 length
        = gsGetText(kFormSelectionTable, kTextRecordLength, QStringLiteral("0"), kTextOption)
              .toInt();
    QString record(qMax(length, 0), QLatin1Char(' '));
    QString startKey;
    mSetKeyInBuf(kFormSelectionTable, startKey, false);

    // The outcome is judged by the record alone: if its module or code column is blank, chooseForm
    // asks the user whether to go on.
    gbStartVemoSession(kFormSelectionSession, kFormSelectionTable, startKey, record, 0,
                       kFormSelectionColumns, false, QString());

    gFormContext.sPackage = columnText(QStringLiteral("cpac"), record);
    gFormContext.sModule = columnText(QStringLiteral("cmod"), record);
    gFormContext.sFormCode = columnText(QStringLiteral("cfrm"), record);
    gFormContext.sFormLanguage = columnText(QStringLiteral("clan"), record);
    gFormContext.sFormLanl = columnText(QStringLiteral("lanl"), record);
    gFormContext.sVrcVersion = columnText(QStringLiteral("vers"), record);
    gFormContext.sVrcRelease = columnText(QStringLiteral("rele"), record);
    gFormContext.sVrcCustomer = columnText(QStringLiteral("cust"), record);
    gFormContext.sFormDescription = columnText(QStringLiteral("desc"), record);
}

// Lets the user pick a form until one is picked. False when the user gave
// up and the host object is gone.
bool chooseForm()
{
    while (noFormChosen()) {
        selectForm();
        if (noFormChosen()) {
            gLogMessage(kNoFormSelectedText);
            const int answer = prompts().messageBox(kNoFormSelectedText, vbExclamation | vbYesNo,
                                                    kApplicationTitle);
            if (answer == vbNo) {
                gQuitHostAndEnd();
                // If the host object is still there after the quit request, the loop goes on and
                // offers the selection again.
                if (!goVemoApplication)
                    return false;
            }
            continue;
        }
        const bool development
            = gbIsDevelopmentVrc(gFormContext.sPackage, gFormContext.sVrcVersion,
                                 gFormContext.sVrcRelease, gFormContext.sVrcCustomer);
        // Set only for a form picked here; a form named on the command line skips the loop and
        // keeps its mode letter. A form outside a development VRC gets "r".
        gFormContext.sEditMode = development ? QStringLiteral(" ") : QStringLiteral("r");
    }
    return true;
}

// Drops the form code's last character and pads the remainder to the width of column cses. With a
// width of 8, "frm100x" becomes "frm100" and two blanks. The caller makes sure that the code is
// not blank.
QString sessionCodeOf(const QString &formCode)
{
    QString code = formCode.left(formCode.size() - 1);
    const qint32 width = glGetFieldLength(QStringLiteral("kxadv200"), QStringLiteral("cses"));
    if (code.size() < width)
        code += QString(width - code.size(), QLatin1Char(' '));
    return code;
}

// The session's description as the host gave it.
struct SessionDescription
{
    QString sMainTablePackage;
    QString sMainTableModule;
    QString sMainTableNumber;
    qint16 iSessionType = 0;
    QString sScriptModule;
    QString sScriptCode;
};

// Seeds the description with the present values, so anything a host call leaves untouched is
// stored back unchanged.
SessionDescription currentDescription()
{
    SessionDescription d;
    d.sMainTablePackage = gFormContext.sMainTablePackage;
    d.sMainTableModule = gFormContext.sMainTableModule;
    d.sMainTableNumber = gFormContext.sMainTableNumber;
    d.iSessionType = gFormContext.iSessionType;
    d.sScriptModule = gFormContext.sScriptModule;
    d.sScriptCode = gFormContext.sScriptCode;
    return d;
}

void takeDescription(const SessionDescription &d)
{
    gFormContext.sMainTablePackage = d.sMainTablePackage;
    gFormContext.sMainTableModule = d.sMainTableModule;
    gFormContext.sMainTableNumber = d.sMainTableNumber;
    gFormContext.iSessionType = d.iSessionType;
    gFormContext.sScriptModule = d.sScriptModule;
    gFormContext.sScriptCode = d.sScriptCode;
    // Rebuilt from the parts so that code and parts agree: "ab", "cde" and "001" give "abcde001".
    // Three blank parts trim to an empty text, which gbMainTableUnavailable takes as no main
    // table.
    gsMainTable = (d.sMainTablePackage + d.sMainTableModule + d.sMainTableNumber).trimmed();
}

// Describes the session in the form's own VRC. False when check.form.type
// refused the form or the description failed.
bool describeInFormVrc(bool &formTypeOk)
{
    // The result and formTypeOk differ when the form type is accepted but the description fails.
    // The caller needs both, because only a refused form type leads to the second look-up.
    tFormContext &c = gFormContext;
    formTypeOk = gbCheckFormType(c.sFormLanguage, c.sPackage, c.sModule, c.sFormCode, c.sVrcVersion,
                                 c.sVrcRelease, c.sVrcCustomer);
    if (!formTypeOk)
        return false;
    // The session takes over the form's VRC before the call, and it stays set even if the
    // description then fails.
    c.sSessionVrcVersion = c.sVrcVersion.text();
    c.sSessionVrcRelease = c.sVrcRelease;
    c.sSessionVrcCustomer = c.sVrcCustomer;
    SessionDescription d = currentDescription();
    if (!gbGetSessionInfo(c.sPackage, c.sModule, c.sSessionCode, c.sSessionVrcVersion,
                          c.sSessionVrcRelease, c.sSessionVrcCustomer, d.sMainTablePackage,
                          d.sMainTableModule, d.sMainTableNumber, d.iSessionType, d.sScriptModule,
                          d.sScriptCode))
        return false;
    takeDescription(d);
    return true;
}

// Describes the session in the VRC the host finds for it.
bool describeInSessionVrc()
{
    tFormContext &c = gFormContext;
    // Works on copies and writes them back after success, so a failed look-up does not put a
    // half-changed VRC into the context.
    QString version = c.sSessionVrcVersion;
    QString release = c.sSessionVrcRelease;
    QString customer = c.sSessionVrcCustomer;
    SessionDescription d = currentDescription();
    if (!gbGetSessionVrcEx(c.sPackage, c.sModule, c.sSessionCode, kSessionVrcOption, version,
                           release, customer, d.sMainTablePackage, d.sMainTableModule,
                           d.sMainTableNumber, d.iSessionType, d.sScriptModule, d.sScriptCode))
        return false;
    c.sSessionVrcVersion = version;
    c.sSessionVrcRelease = release;
    c.sSessionVrcCustomer = customer;
    takeDescription(d);
    return true;
}

// Without the host's description the parts of the main table follow the
// command line's code, so that they agree with gsMainTable.
void splitCommandLineMainTable()
{
    // A code of any other length, the empty one included, leaves the parts as they are. "abcde001"
    // splits into "ab", "cde" and "001".
    if (gsMainTable.size() != kMainTableWidth)
        return;
    gFormContext.sMainTablePackage = gsMainTable.left(2);
    gFormContext.sMainTableModule = gsMainTable.mid(2, 3);
    gFormContext.sMainTableNumber = gsMainTable.mid(5, 3);
}

} // namespace

void gLoadFormData()
{
    if (!chooseForm())
        return;

    // Must come before the descriptions, since both pass this code to the host.
    gFormContext.sSessionCode = sessionCodeOf(gFormContext.sFormCode);

    // Cleared first so that a result from an earlier load does not show while the form type is
    // being checked.
    gFormContext.bFormTypeOk = false;
    bool formTypeOk = false;
    bool described = describeInFormVrc(formTypeOk);
    gFormContext.bFormTypeOk = formTypeOk;
    // Tried only after a refusal. An accepted form whose description failed goes straight to the
    // command line's main table.
    if (!formTypeOk)
        described = describeInSessionVrc();
    if (!described)
        splitCommandLineMainTable();

    // Falls back to the key's language when the form record has none of its own.
    gFormContext.sDesignLanguage
        = gFormContext.sFormLanl.isBlank() ? gFormContext.sFormLanguage : gFormContext.sFormLanl;
    gLogMessage(QStringLiteral("Form Data Loaded"));
}

// Both conditions must hold for a usable table: type 4 with "abcde001" is still unavailable, and
// so is type 1 with an empty code. The answer can change during gLoadFormData, which may replace
// both values.
bool gbMainTableUnavailable()
{
    const qint16 type = gFormContext.iSessionType;
    return gsMainTable.isEmpty() || (type != 1 && type != 5);
}

bool gbIsSessionType4()
{
    return gFormContext.iSessionType == 4;
}

} // namespace qme
