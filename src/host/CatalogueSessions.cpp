// The catalogue's calls for the handshake and the versions, forms, sessions
// and menus, host sessions and host actions, icon pictures and the direct
// row writes.

#include "host/Catalogue.h"

#include "host/CallStrings.h"
#include "host/CatalogueCall.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/PropertySheetServices.h"
#include "model/TextValue.h"
#include "platform/Platform.h"

namespace qme {

using namespace catalogue_args;

namespace {

// Width of the backend version code that the handshake fills.
constexpr qint32 kBackendVersionWidth = 4;

// The result of start.vemo.session for a session that could not run.
constexpr qint32 kSessionFailed = -1;

// The failure value of the icon calls: their callers take 0 as success.
constexpr qint16 kIconCallFailed = -1;

// Asks the host about versions, sessions, menus and documents, starts host sessions and actions,
// and writes rows directly. A function lists its arguments in a CatalogueCall, binds outputs by
// position and lets run() send the text and store the answer. What counts as success differs by
// call: 0 for okWhenZero and kirvWrite, another number for okWhenNotZero, exactly 1 for an icon
// name, and not -1 for a host session. The form context and the two windows are shared state; a
// session started with a lock disables the visible windows before the call and enables both
// afterwards.
bool okWhenZero(CatalogueCall &call)
{
    return call.run(CallResultRead::Long) && call.resultNumber() == 0;
}

// For calls whose 0 means no. Negative results count as yes too, and a failed call gives the same
// false as a 0.
bool okWhenNotZero(CatalogueCall &call)
{
    return call.run(CallResultRead::Long) && call.resultNumber() != 0;
}

// A direct write: true when the host wrote the row (0); another result is
// the host's refusal, which the user sees.
bool kirvWrite(CatalogueCall &call)
{
    // A call that failed shows no box from here: the call path has reported a host error itself,
    // and a malformed answer is logged.
    if (!call.run(CallResultRead::Long))
        return false;
    if (call.resultNumber() != 0) {
        gShowKirvError(call.resultNumber());
        return false;
    }
    return true;
}

// A name that stays inside the folder it is put into: not empty, no folder
// separator, no "..", no drive and no control character.
bool isPlainFileName(const QString &name)
{
    // Two dots are refused anywhere in the name, so a..b.bmp is turned down as well, while a
    // single dot before an extension passes.
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        // Both kinds of slash count on every platform, and the colon rules out a drive such as C:.
        // A blank (0x20) is the lowest character that passes.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Holds the one argument list of the update and the insert, which differ only in the function
// name. A change of the order or number of arguments here reaches both.
bool writeKxadv302(const QString &function, const QString &sLanguage, const QString &sPackage,
                   const QString &sModule, const QString &sFormCode, const QString &sVersion,
                   const QString &sRelease, const QString &sCustomer, qint16 lFieldId,
                   bool bSyncField, const QString &sInpRefExpr, const QString &sDefaultValue)
{
    // The host's Boolean columns hold 1 for yes and 2 for no.
    const qint32 sync = bSyncField ? 1 : 2;
    CatalogueCall call(kLibExtInt, function,
                       {T(sLanguage), T(sPackage), T(sModule), T(sFormCode), T(sVersion),
                        T(sRelease), T(sCustomer), N(lFieldId), N(sync), T(sInpRefExpr),
                        T(sDefaultValue)});
    // The refusal box and the false for a failed call come from kirvWrite, so the two callers
    // return its answer as it is.
    return kirvWrite(call);
}

// Disables only a window that is visible at this moment. It belongs before the host call, so that
// the user cannot work in the editor while the session runs.
void lockWindows()
{
    MainWindowServices &mainWindow = mainWindowServices();
    if (mainWindow.isVisible())
        mainWindow.setEnabled(false);
    PropertySheetServices &sheet = propertySheetServices();
    if (sheet.isVisible())
        sheet.setEnabled(false);
}

// Enables both windows whether or not they are visible and whether or not lockWindows disabled
// them.
void unlockWindows()
{
    MainWindowServices &mainWindow = mainWindowServices();
    mainWindow.setEnabled(true);
    propertySheetServices().setEnabled(true);
    // Comes after the enabling, because a disabled window cannot take the keyboard focus.
    mainWindow.setFocus();
}

} // namespace

// ---- Handshake and versions ----------------------------------------------------------

qint32 glInitDllExtInt(const QString &sEditorLevel, qint32 &lBytesPerChar,
                       QString &sBackendVersion, qint32 &lToolsRelease)
{
    const QString function = QStringLiteral("init.dllextint");
    // The only call whose arguments are all separated by ", ", with a blank
    // before ")" as well.
    const QString separator = QStringLiteral(", ");
    // With the start argument 0, 1 byte per character, the level A and the release 0 the text is
    // init.dllextint(0, 1, "    ", "A", 0 ).
    const QString text = function + QLatin1Char('(') + N(gFormContext.iStartArgument).written()
            + separator + N(lBytesPerChar).written() + separator
            + B(kBackendVersionWidth).written() + separator + T(sEditorLevel).written()
            + separator + N(lToolsRelease).written() + QStringLiteral(" )");
    // The range 2 to 5 includes the editor level, argument 4, although it is only sent. The tools
    // release behind it has to come back, and a range cannot skip a position.
    CatalogueCall call = CatalogueCall::withCallText(kLibExtInt, function, text, 2, 5);
    call.readLong(2, lBytesPerChar).readText(3, sBackendVersion).readLong(5, lToolsRelease);
    // A failed handshake gives 0 and leaves the three outputs as they were passed in; a host
    // result of 0 looks the same to the caller.
    if (!call.run(CallResultRead::Long))
        return 0;
    return call.resultNumber();
}

bool gCalledFromVornakite()
{
    const QString function = QStringLiteral("called.from.Vornakite");
    // A blank after "(" in the host's own text of this call.
    const QString text = function + QStringLiteral("( ") + T(gsToolsVersionArg).written()
            + QLatin1Char(')');
    CatalogueCall call = CatalogueCall::withCallText(kLibExtInt, function, text);
    // The result is not read, so true says no more than that the host answered this call without
    // an error.
    return call.run(CallResultRead::Ignored);
}

// Returns 0 for a failed call as well as for a host result of 0, so a caller has to treat 0 as no
// usable answer.
qint32 glGetScriptTiv(const QString &sPackage, const QString &sModule,
                      const QString &sSessionCode)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.script.tiv"),
                       {T(sPackage), T(sModule), T(sSessionCode)});
    if (!call.run(CallResultRead::Long))
        return 0;
    return call.resultNumber();
}

// Goes to another library than glGetScriptTiv but follows the same rule: a failed call reads as 0.
qint32 glGetVrcTiv(const QString &sPackage, const QString &sVersion, const QString &sRelease,
                   const QString &sCustomer)
{
    CatalogueCall call(kLibTiv, QStringLiteral("get.vrc.tiv"),
                       {T(sPackage), T(sVersion), T(sRelease), T(sCustomer)});
    if (!call.run(CallResultRead::Long))
        return 0;
    return call.resultNumber();
}

// Any result but 0 means yes. A failed call reads as no.
bool gbIsDevelopmentVrc(const QString &sPackage, const QString &sVersion,
                        const QString &sRelease, const QString &sCustomer)
{
    CatalogueCall call(kLibScm, QStringLiteral("kxscm.dll.comm.is.dev.vrc"),
                       {T(sPackage), T(sVersion), T(sRelease), T(sCustomer)});
    return okWhenNotZero(call);
}

// ---- Forms, sessions and menus -------------------------------------------------------

bool gbCheckFormType(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                     const QString &sFormCode, const QString &sVersion,
                     const QString &sRelease, const QString &sCustomer)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("check.form.type"),
                       {T(sLanguage), T(sPackage), T(sModule), T(sFormCode), T(sVersion),
                        T(sRelease), T(sCustomer)});
    return okWhenZero(call);
}

// The first six arguments name one exact version of a session, and its properties come back at
// positions 7 to 12. The session type is sent with the caller's value; the other five outputs
// start as blanks of fixed width.
bool gbGetSessionInfo(const QString &sPackage, const QString &sModule,
                      const QString &sSessionCode, const QString &sVersion,
                      const QString &sRelease, const QString &sCustomer,
                      QString &sMainTablePackage, QString &sMainTableModule,
                      QString &sMainTableNumber, qint16 &iSessionType, QString &sScriptModule,
                      QString &sScriptCode)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.session.info"),
                       {T(sPackage), T(sModule), T(sSessionCode), T(sVersion), T(sRelease),
                        T(sCustomer), B(2), B(3), B(3), N(iSessionType), B(3), B(9)},
                       7, 12);
    call.readText(7, sMainTablePackage)
            .readText(8, sMainTableModule)
            .readText(9, sMainTableNumber)
            .readShort(10, iSessionType)
            .readText(11, sScriptModule)
            .readText(12, sScriptCode);
    // A result other than 0 gives false although the outputs have been stored by then, so they
    // should be used only after true.
    return okWhenZero(call);
}

// Finds the version as well as the properties: the caller gives an option in place of version,
// release and customer, and these come back at 5 to 7. The properties follow at 8 to 13, one
// position later than in gbGetSessionInfo.
bool gbGetSessionVrcEx(const QString &sPackage, const QString &sModule,
                       const QString &sSessionCode, qint16 iOption, QString &sVersion,
                       QString &sRelease, QString &sCustomer, QString &sMainTablePackage,
                       QString &sMainTableModule, QString &sMainTableNumber,
                       qint16 &iSessionType, QString &sScriptModule, QString &sScriptCode)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.session.vrc"),
                       {T(sPackage), T(sModule), T(sSessionCode), N(iOption), B(4), B(2), B(4),
                        B(2), B(3), B(3), N(iSessionType), B(3), B(9)},
                       5, 13);
    call.readText(5, sVersion)
            .readText(6, sRelease)
            .readText(7, sCustomer)
            .readText(8, sMainTablePackage)
            .readText(9, sMainTableModule)
            .readText(10, sMainTableNumber)
            .readShort(11, iSessionType)
            .readText(12, sScriptModule)
            .readText(13, sScriptCode);
    return okWhenZero(call);
}

// The same host function as in gbGetSessionVrcEx, for callers that do not need the script. The
// placeholder of the script code is 5 blanks wide here and 9 there, so the two call texts are not
// identical.
bool gbGetSessionVrc(const QString &sPackage, const QString &sModule, const QString &sSessionCode,
                     qint16 iOption, QString &sVersion, QString &sRelease, QString &sCustomer,
                     QString &sMainTablePackage, QString &sMainTableModule,
                     QString &sMainTableNumber, qint16 &iSessionType)
{
    // Arguments 12 and 13 are parsed with the rest but not taken.
    CatalogueCall call(kLibExtInt, QStringLiteral("get.session.vrc"),
                       {T(sPackage), T(sModule), T(sSessionCode), N(iOption), B(4), B(2), B(4),
                        B(2), B(3), B(3), N(iSessionType), B(3), B(5)},
                       5, 13);
    // The bindings stop at 11 while the range goes on to 13; what comes back in the last two
    // places is dropped.
    call.readText(5, sVersion)
            .readText(6, sRelease)
            .readText(7, sCustomer)
            .readText(8, sMainTablePackage)
            .readText(9, sMainTableModule)
            .readText(10, sMainTableNumber)
            .readShort(11, iSessionType);
    return okWhenZero(call);
}

// The language is not a parameter but the current form language, so the answer can change when
// gFormContext does.
bool gbGetMenuVrc(const QString &sPackage, const QString &sModule, const QString &sMenuCode,
                  const QString &sParallelNumber, qint16 iOption, QString &sVersion,
                  QString &sRelease, QString &sCustomer)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.menu.vrc"),
                       {T(gFormContext.sFormLanguage), T(sPackage), T(sModule), T(sMenuCode),
                        T(sParallelNumber), N(iOption), B(4), B(2), B(4)},
                       7, 9);
    call.readText(7, sVersion).readText(8, sRelease).readText(9, sCustomer);
    return okWhenZero(call);
}

// Takes the session code in one piece, where the calls above split it into package, module and
// code. Here a result other than 0 means yes.
bool gbCheckRuntimeFormVrc(const QString &sFullSessionCode, const QString &sVersion,
                           const QString &sRelease, const QString &sCustomer)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("check.runtime.form.vrc"),
                       {T(sFullSessionCode), T(sVersion), T(sRelease), T(sCustomer)});
    return okWhenNotZero(call);
}

// ---- Host sessions and host actions -------------------------------------------------

bool gbStartVemoSession(const QString &sSession, const QString &sTable, const QString &sStartKey,
                        QString &sReturnRecord, qint16 iNumber, const QString &sColumns,
                        bool bLock, const QString &sExtra)
{
    // Busy pointer and lock come on before the call and go off after it in reverse order. Both
    // ends belong together: a return added between them would leave the pointer busy and the
    // windows disabled.
    busyPointer().setBusy(true);
    if (bLock)
        lockWindows();
    // The host's order differs from the parameter order: the number and the columns come before
    // the return record, which is argument 6, sent and received in one variable.
    CatalogueCall call(kLibExtInt, QStringLiteral("start.vemo.session"),
                       {T(sSession), T(sTable), T(sStartKey), N(iNumber), T(sColumns),
                        T(sReturnRecord), T(sExtra)},
                       6, 6);
    call.readText(6, sReturnRecord);
    // Kept in a variable, not returned at once, so that a failed call also reaches the unlocking
    // below.
    const bool ran = call.run(CallResultRead::Long);
    // Unlocks only what was locked here; otherwise a call without the lock would enable the
    // windows and move the focus.
    if (bLock)
        unlockWindows();
    busyPointer().setBusy(false);
    // Any result but -1 counts as success, 0 included. On -1 the host did answer, so sReturnRecord
    // may already have been replaced.
    return ran && call.resultNumber() != kSessionFailed;
}

// Works on the form that gFormContext describes at the time of the call, so the context must be
// complete before it.
bool gbExtDumpForm()
{
    CatalogueCall call(kLibExtInt, QStringLiteral("ext.dump.form"),
                       {T(gFormContext.sPackage), T(gFormContext.sModule),
                        T(gFormContext.sFormCode), T(gFormContext.sFormLanguage),
                        T(gFormContext.sVrcVersion), T(gFormContext.sVrcRelease),
                        T(gFormContext.sVrcCustomer)});
    return okWhenZero(call);
}

bool gbExtEditScript()
{
    // The script code without the blanks that pad its field.
    CatalogueCall call(kLibExtInt, QStringLiteral("ext.edit.script"),
                       {T(gFormContext.sPackage), T(gFormContext.sScriptModule),
                        T(gsWithoutTrailingBlanks(gFormContext.sScriptCode.text()))});
    return okWhenZero(call);
}

// Nothing is returned, because the result is not read; a failure shows only through what the call
// path reports or logs.
void gReadTechDoc(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                  const QString &sFormCode, const QString &sVersion, const QString &sRelease,
                  const QString &sCustomer, const QString &sFieldName)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("read.tech.doc"),
                       {T(sLanguage), T(sPackage), T(sModule), T(sFormCode), T(sVersion),
                        T(sRelease), T(sCustomer), T(sFieldName)});
    call.run(CallResultRead::Ignored);
}

// Takes the same eight arguments in the same order as gReadTechDoc, and likewise tells the caller
// nothing about the outcome.
void gWriteTechDoc(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                   const QString &sFormCode, const QString &sVersion, const QString &sRelease,
                   const QString &sCustomer, const QString &sFieldName)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("write.tech.doc"),
                       {T(sLanguage), T(sPackage), T(sModule), T(sFormCode), T(sVersion),
                        T(sRelease), T(sCustomer), T(sFieldName)});
    call.run(CallResultRead::Ignored);
}

// Has no language argument, unlike the read and the write, so the answer holds for the field and
// not for one language. A failed call reads as "does not exist".
bool gbCheckTechDocExists(const QString &sPackage, const QString &sModule,
                          const QString &sFormCode, const QString &sVersion,
                          const QString &sRelease, const QString &sCustomer,
                          const QString &sFieldName)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("check.tech.doc.exists"),
                       {T(sPackage), T(sModule), T(sFormCode), T(sVersion), T(sRelease),
                        T(sCustomer), T(sFieldName)});
    return okWhenNotZero(call);
}

// Takes six of the seven key parts from the current form, so a caller names only the field.
bool gbFormFieldTechDocExists(const QString &sFieldName)
{
    const tFormContext &form = gFormContext;
    return gbCheckTechDocExists(form.sPackage.text(), form.sModule.text(), form.sFormCode,
                                form.sVrcVersion.text(), form.sVrcRelease.text(),
                                form.sVrcCustomer.text(), sFieldName);
}

// ---- Icons and pictures ---------------------------------------------------------------

QString gsFormImageGroup()
{
    // For the package kx this gives form_kx.
    return QStringLiteral("form_") + gFormContext.sPackage.text();
}

// Only a result of 1 accepts the name; 0, any other number and a failed call all reject it.
bool gbValidateIconName(const QString &sImageGroup, const QString &sIconName)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("validate.iconname"),
                       {T(sImageGroup), T(sIconName)});
    return call.run(CallResultRead::Long) && call.resultNumber() == 1;
}

qint16 glSelectIcon(const QString &sImageGroup, QString &sIconName)
{
    // The sheet's icon box takes one character more than the column holds;
    // the host gets the column's width.
    const qint32 width = qMax(glGetFieldLength(QStringLiteral("kxdsk903"), QStringLiteral("icon")), 0);
    // Cuts and then pads, so the text is exactly as wide as the column and the padding is never
    // negative. For a width of 8, a name of 9 characters loses its last one and a name of 5 gets 3
    // blanks.
    QString name = sIconName.left(width);
    name += QString(width - name.size(), QLatin1Char(' '));
    CatalogueCall call(kLibExtInt, QStringLiteral("select.icon"), {T(sImageGroup), T(name)}, 2,
                       2);
    // The answer goes straight into the caller's variable, as wide as the host wrote it and with
    // any padding, and also when the result is not 0. The copy sent is left alone.
    call.readText(2, sIconName);
    if (!call.run(CallResultRead::Short))
        return kIconCallFailed;
    return qint16(call.resultNumber());
}

qint16 glGetPicture(const QString &sImageGroup, const QString &sIconName, QString &sFileName)
{
    // Argument 3 is a placeholder of 768 blanks whose answer is not taken; the file name comes
    // back in argument 4.
    CatalogueCall call(kLibExtInt, QStringLiteral("get.picture"),
                       {T(sImageGroup), T(sIconName), B(768), B(256)}, 3, 4);
    // A local takes the name, so that sFileName changes only after the name has passed the check
    // below.
    QString answered;
    call.readText(4, answered);
    if (!call.run(CallResultRead::Short))
        return kIconCallFailed;
    const qint16 result = qint16(call.resultNumber());
    // Trimmed before the check, so the blanks left over from the 256 wide placeholder are not
    // taken as part of the name.
    const QString name = answered.trimmed();
    // On 0 the name becomes a path under the install folder and is deleted
    // at exit: a name that could point anywhere else is not taken.
    const bool acceptable = result == 0 ? isPlainFileName(name)
                                        : name.isEmpty() || isPlainFileName(name);
    if (!acceptable) {
        // The caller gets the same -1 as for a failed call; this log line is what tells the two
        // apart.
        gLogMessage(QStringLiteral("Refused picture file name of get.picture: ") + name);
        return kIconCallFailed;
    }
    // After a result other than 0 the name may be empty, and sFileName is then emptied too.
    sFileName = name;
    return result;
}

// The folder loses the blanks around it, while the file name goes out exactly as passed. A failed
// call gives -1, since callers take 0 as success.
qint16 glRemoveFileFromServer(const QString &sFolder, const QString &sFileName)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("remove.file.from.server"),
                       {T(sFolder.trimmed()), T(sFileName)});
    if (!call.run(CallResultRead::Short))
        return kIconCallFailed;
    return qint16(call.resultNumber());
}

// ---- Writes --------------------------------------------------------------------------

QVariant gvExecuteKirvSet(const QString &sUpdateBuffer, qint16 iCommitFlag)
{
    // The buffer is already 4GL text, so its quotes must be doubled before it gets here. A buffer
    // a""b is sent as "a""b"; CallArg::text would double the pair again to four quotes. Argument 3
    // is passed by reference but its answer is not taken.
    CatalogueCall call(kLibExtInt, QStringLiteral("execute.kirv.set"),
                       {CallArg::raw(sUpdateBuffer), N(iCommitFlag), N(0)}, 3, 3);
    // Three outcomes: an invalid variant when the call failed, false when the host refused the
    // set, true when it was written. A caller that tests only toBool() cannot tell the first two
    // apart.
    if (!call.run(CallResultRead::Long))
        return QVariant();
    if (call.resultNumber() != 0) {
        gShowKirvError(call.resultNumber());
        return QVariant(false);
    }
    return QVariant(true);
}

// True only when the host answered 0. After a refusal the user has already seen the box, so a
// caller need not show another.
bool gbUpdateKxadv302(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                      const QString &sFormCode, const QString &sVersion,
                      const QString &sRelease, const QString &sCustomer, qint16 lFieldId,
                      bool bSyncField, const QString &sInpRefExpr, const QString &sDefaultValue)
{
    return writeKxadv302(QStringLiteral("update.kxadv302"), sLanguage, sPackage, sModule,
                         sFormCode, sVersion, sRelease, sCustomer, lFieldId, bSyncField,
                         sInpRefExpr, sDefaultValue);
}

// Takes the same arguments as gbUpdateKxadv302 and reports in the same way. Whether a row is to be
// added or changed is for the caller to know; nothing here checks for an existing one.
bool gbInsertKxadv302(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                      const QString &sFormCode, const QString &sVersion,
                      const QString &sRelease, const QString &sCustomer, qint16 lFieldId,
                      bool bSyncField, const QString &sInpRefExpr, const QString &sDefaultValue)
{
    return writeKxadv302(QStringLiteral("insert.kxadv302"), sLanguage, sPackage, sModule,
                         sFormCode, sVersion, sRelease, sCustomer, lFieldId, bSyncField,
                         sInpRefExpr, sDefaultValue);
}

} // namespace qme
