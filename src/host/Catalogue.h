#pragma once

// The catalogue of 4GL calls: one wrapper per 4GL function the editor asks
// of the host (two for get.session.vrc).
//
// Every wrapper follows the rule of host/CatalogueCall.h: it takes its inputs
// by value in call order and then the caller's output variables by
// reference in call order; it builds the call text, runs it through the one
// call path (which logs it and reports a host error itself), and after a
// successful call stores its outputs and derives its result. A failed call
// changes no output and gives the failure value stated below. Integer
// outputs are 16-bit unless they are declared 32-bit. The wrappers that may
// give no value return a QVariant: a Boolean, or invalid for no value.
//
// Every call runs in the library object okxdllextint unless stated
// otherwise. "Placeholder" is an output sent as a literal of blanks; "B n"
// is n blanks, "B table.column" is as wide as that described column.

#include "host/CallPath.h" // the library objects and gCalledFromVornakite
#include "host/StartKeys.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace qme {

// ---- Labels ----------------------------------------------------------------------

// get.label(language, package, label code, B kxadv140.desc, length, height,
// 1, option a, option b). A length of 0 makes no call: text "" and 0. The
// label code of the status field of kxocm999 ("kxocm999.stts", blanks
// around it allowed) is asked in package "kx" with option a 1. On success
// text (undoubled), length and height come back and the result is the 4GL
// result (0: the label exists). A failed call gives 0 with the outputs
// unchanged. pbFailed, when given, tells a failed call (true) from an
// answer (false); a length of 0 is an answer.
qint32 glGetLabel(const QString &sPackage, const QString &sLabelCode, const QString &sLanguage,
                  QString &sText, qint16 &iLength, qint16 &iHeight, qint16 iOptionA,
                  qint16 iOptionB, bool *pbFailed = nullptr);

// get.label.set(form language, option, batch): the batch is answered in
// place and comes back undoubled. True when the result is 0, false for
// another result, no value when the call failed.
QVariant gvGetLabelSet(qint16 iOption, QString &sBatch);

// get.group.labels(form language, package, label code, 40,
// B grouplabelset.tdsc, B grouplabelset.fdsc): argument 5 is the tab text,
// 6 the frame text, both undoubled. True when the result is 0; false when
// the call failed, the texts unchanged. pbFailed, when given, tells a
// failed call (true) from an answer (false).
bool gbGetGroupLabels(const QString &sPackage, const QString &sLabelCode, QString &sFrameText,
                      QString &sTabText, bool *pbFailed = nullptr);

// get.group.labels.set("language", 40,"batch") — a blank after the first
// comma only. The batch comes back as the host wrote it. True when 0.
bool gbGetGroupLabelsSet(QString &sBatch);

// search.existing.labels(language, package, description, B kxadv140.clab,
// height, length, found) in okxdlllabels: description (undoubled), label
// code, height, length and found come back; found not 0 means a label with
// that description exists.
void gSearchExistingLabels(const QString &sLanguage, const QString &sPackage,
                           QString &sDescription, QString &sLabelCode, qint16 &iHeight,
                           qint16 &iLength, qint16 &iFound);

// comp.seak(description) in okxdlllabels: the search key of a description
// as the host computes it; "" when the call failed or the host answered
// empty text.
QString gsComputeSearchKey(const QString &sDescription);

// comp.label.dims(description, height, length) in okxdlllabels: the height
// variable goes out second and the length variable third, but the length
// comes back from argument 2 and the height from argument 3.
void gvComputeLabelDims(const QString &sDescription, qint16 &iHeight, qint16 &iLength);

// kxscm.dll.comm.get.orig.vrc(package, version, release, customer, B2, B4,
// B2, B4) in okxscm.dll.comm: the package and VRC in which a label of that
// package and VRC is created.
void gGetOriginalVrc(const QString &sPackage, const QString &sVersion, const QString &sRelease,
                     const QString &sCustomer, QString &sOrigPackage, QString &sOrigVersion,
                     QString &sOrigRelease, QString &sOrigCustomer);

// insert.kxadv140(language, package, label code, length, height, version,
// release, customer, description, search key): writes a label row. True
// when the result is 0; another result shows the box "KIrv error occurred
// : " and the result, and gives false; a failed call gives false, no box.
bool gbInsertKxadv140(const QString &sLanguage, const QString &sPackage,
                      const QString &sLabelCode, qint16 iLength, qint16 iHeight,
                      const QString &sVersion, const QString &sRelease, const QString &sCustomer,
                      const QString &sDescription, const QString &sSearchKey);

// ---- Message and question texts ------------------------------------------------

// get.message(code, language, B kxadv450.mess): the text as the host wrote it.
void gGetMessage(const QString &sMessageCode, const QString &sLanguage, QString &sText);

// get.question.vrc(language, package, code, kind, B4, B2, B4,
// B kxadv450.mess): the text (argument 8) as the host wrote it. True when 0.
bool gbGetQuestionVrc(const QString &sLanguage, const QString &sPackage,
                      const QString &sQuestionCode, qint16 iKind, QString &sText);

// get.message.vrc(form language, package, code, 0, B4, B2, B4,
// B kxadv450.mess): true when the message exists (result 0); nothing is
// passed back.
bool gbGetMessageVrc(const QString &sPackage, const QString &sMessageCode);

// ---- Domains -------------------------------------------------------------------------

// get.domains(batch): the batch answered in place, as the host wrote it.
// True when 0, false for another result, no value when the call failed.
QVariant gvGetDomains(QString &sBatch);

// get.enum.set(batch, 32750): as gvGetDomains.
QVariant gvGetEnumSet(QString &sBatch);

// get.domain.info("domain",0,0,B kxadv400.difo,0,0,0,0) with the domain
// as package and code written together: the data type, the check-box flag
// (true when not 0), the display format and the numbers of arguments 5 to
// 8 (the simulated host gives digb, diga, leng and lene there; the last is
// 32-bit). A data type of 7 or 8 sets the number of argument 7 to 12.
void gGetDomainInfo(const QString &sDomain, qint16 &iDataType, bool &bCheckBox,
                    QString &sDisplayFormat, qint16 &iNumber5, qint16 &iNumber6,
                    qint16 &iNumber7, qint32 &lNumber8);

// get.domain.vrc(package, domain code, option, B4, B2, B4, B kxadv400.desc):
// the VRC and the description as the host wrote them. True when the domain
// exists (result 0).
bool gbGetDomainVrc(const QString &sPackage, const QString &sDomainCode, qint16 iOption,
                    QString &sVersion, QString &sRelease, QString &sCustomer,
                    QString &sDescription);

// vemo.format(data type, display format, maximum display length, maximum
// input length): the display length of a value in that format (32-bit); 0
// when the call failed. pbFailed, when given, tells a failed call (true)
// from an answer (false), so that a caller can keep what it had instead of
// taking the 0.
qint32 glVemoFormat(qint16 iDataType, const QString &sDisplayFormat, qint32 lMaxDisplayLength,
                    qint32 lMaxInputLength, bool *pbFailed = nullptr);

// ---- Tables and table fields -----------------------------------------------------------

// get.tablefield.set(package, module, number, batch): the batch answered in
// place. True when 0.
bool gbGetTableFieldSet(const QString &sPackage, const QString &sModule,
                        const QString &sTableNumber, QString &sBatch);

// get.tablefield.info(package, module, number, version, release, customer,
// field name, domain package, domain code, mandatory, label code,
// reference path, elements, further 1, further 2, initial value). The five
// text outputs are first set to blanks of their kxadv422 widths (pacd,
// cdom, clab, rfpa, iniv), which are the placeholders sent, so they stay
// blank when the call fails; the four numbers go out as the caller holds
// them and come back 32-bit. True when 0.
bool gbGetTableFieldInfo(const QString &sPackage, const QString &sModule,
                         const QString &sTableNumber, const QString &sVersion,
                         const QString &sRelease, const QString &sCustomer,
                         const QString &sFieldName, QString &sDomainPackage,
                         QString &sDomainCode, qint32 &lMandatory, QString &sLabelCode,
                         QString &sReferencePath, qint32 &lElements, qint32 &lFurther1,
                         qint32 &lFurther2, QString &sInitialValue);

// get.field.info("table.column", position, width, 0): the column's start and
// width (32-bit) and type. True when 0. Nothing calls it: every described
// column has its position.
bool gbGetFieldInfo(const QString &sTableColumn, qint32 &lPosition, qint32 &lWidth,
                    qint16 &iType);

// get.table.vrc(package, module, number, option, B4, B2, B4): the table's
// VRC. True when the table exists (result 0).
bool gbGetTableVrc(const QString &sPackage, const QString &sModule, const QString &sTableNumber,
                   qint16 iOption, QString &sVersion, QString &sRelease, QString &sCustomer);

// check.table.exists(package, module, number): true when the result is 1.
bool gbCheckTableExists(const QString &sPackage, const QString &sModule,
                        const QString &sTableNumber);

// The slot lists of get.index.fields, get.view.fields and
// get.combined.fields: 32 slots of 18 characters, one "table.field" name
// in each.
inline constexpr qint32 kSlotLength = 18;
inline constexpr qint32 kSlotListLength = 32 * kSlotLength;

// get.index.fields(package, module, number, version, release, customer,
// list): the slot list (32 slots of 18 characters) filled in place; the
// result is the number of slots filled, 0 when the call failed. A number
// beyond the slots that came back with names (or below 0) is logged and
// cut to them; the same holds for the two calls below.
qint16 glGetIndexFields(const QString &sPackage, const QString &sModule,
                        const QString &sTableNumber, const QString &sVersion,
                        const QString &sRelease, const QString &sCustomer, QString &sSlotList);

// get.view.fields(package, module, session code, table package, table
// module, table number, version, release, customer, list): as
// glGetIndexFields for the fields of a session's view.
qint16 glGetViewFields(const QString &sPackage, const QString &sModule,
                       const QString &sSessionCode, const QString &sTablePackage,
                       const QString &sTableModule, const QString &sTableNumber,
                       const QString &sVersion, const QString &sRelease,
                       const QString &sCustomer, QString &sSlotList);

// get.combined.fields("table.field", list): the list is first set to 576
// blanks and sent so; the components of a combined field come back in it.
// The result is their number, 0 when the call failed.
qint16 glGetCombinedFields(const QString &sTableField, QString &sSlotList);

// validate.searchdesc(package, module, number, version, release, customer,
// search text): 0 when the search field is accepted, -1 or -2 when the
// host refuses it; -1 also when the call failed, so that a field that was
// never checked is refused.
qint16 glValidateSearchDesc(const QString &sPackage, const QString &sModule,
                            const QString &sTableNumber, const QString &sVersion,
                            const QString &sRelease, const QString &sCustomer,
                            const QString &sSearchText);

// The look-ups of the start keys as the host answers them: the table's VRC
// through gbGetTableVrc. The reference table of the field shown on the
// property sheet is the sheet's to tell: until the sheet supplies its own
// look-ups this one knows none (false).
class HostStartKeyLookups : public StartKeyLookups
{
public:
    bool gbGetTableVrc(const QString &sPackage, const QString &sModule,
                       const QString &sTableNumber, qint16 iMode, QString &sVersion,
                       QString &sRelease, QString &sCustomer) override;
    bool msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr) override;
};

// ---- Handshake and versions ----------------------------------------------------------

// init.dllextint(start argument, bytes per character, "    ", "level",
// tools release ) — every separator ", " and a blank before ")"; the start
// argument is gFormContext.iStartArgument. On success the bytes per
// character (32-bit), the backend version code and the tools release
// (32-bit) come back; the result is the 4GL result, 0 when the call failed.
qint32 glInitDllExtInt(const QString &sEditorLevel, qint32 &lBytesPerChar,
                       QString &sBackendVersion, qint32 &lToolsRelease);

// called.from.Vornakite( "tools version") is declared in host/CallPath.h.

// get.script.tiv(package, module, session code): the tools interface
// version of the session's script; 0 when the call failed.
qint32 glGetScriptTiv(const QString &sPackage, const QString &sModule,
                      const QString &sSessionCode);

// get.vrc.tiv(package, version, release, customer) in okxdlltiv: the tools
// interface version of the VRC; 0 when the call failed.
qint32 glGetVrcTiv(const QString &sPackage, const QString &sVersion, const QString &sRelease,
                   const QString &sCustomer);

// kxscm.dll.comm.is.dev.vrc(package, version, release, customer) in
// okxscm.dll.comm: true for a development VRC (result not 0).
bool gbIsDevelopmentVrc(const QString &sPackage, const QString &sVersion,
                        const QString &sRelease, const QString &sCustomer);

// ---- Forms, sessions and menus -------------------------------------------------------

// check.form.type(language, package, module, form code, version, release,
// customer): true when 0.
bool gbCheckFormType(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                     const QString &sFormCode, const QString &sVersion,
                     const QString &sRelease, const QString &sCustomer);

// get.session.info(package, module, session code, version, release,
// customer, B2, B3, B3, session type, B3, B9): the main table, the session
// type (sent as the caller holds it) and the script. True when 0.
bool gbGetSessionInfo(const QString &sPackage, const QString &sModule,
                      const QString &sSessionCode, const QString &sVersion,
                      const QString &sRelease, const QString &sCustomer,
                      QString &sMainTablePackage, QString &sMainTableModule,
                      QString &sMainTableNumber, qint16 &iSessionType, QString &sScriptModule,
                      QString &sScriptCode);

// get.session.vrc(package, module, session code, option, B4, B2, B4, B2, B3,
// B3, session type, B3, B9): the session's VRC, main table, session type and
// script. True when the session exists (result 0).
bool gbGetSessionVrcEx(const QString &sPackage, const QString &sModule,
                       const QString &sSessionCode, qint16 iOption, QString &sVersion,
                       QString &sRelease, QString &sCustomer, QString &sMainTablePackage,
                       QString &sMainTableModule, QString &sMainTableNumber,
                       qint16 &iSessionType, QString &sScriptModule, QString &sScriptCode);

// The same call with B5 as the last placeholder; the script is not read
// back. True when the session exists.
bool gbGetSessionVrc(const QString &sPackage, const QString &sModule, const QString &sSessionCode,
                     qint16 iOption, QString &sVersion, QString &sRelease, QString &sCustomer,
                     QString &sMainTablePackage, QString &sMainTableModule,
                     QString &sMainTableNumber, qint16 &iSessionType);

// get.menu.vrc(form language, package, module, menu code, parallel number,
// option, B4, B2, B4): the menu's VRC. True when the menu exists.
bool gbGetMenuVrc(const QString &sPackage, const QString &sModule, const QString &sMenuCode,
                  const QString &sParallelNumber, qint16 iOption, QString &sVersion,
                  QString &sRelease, QString &sCustomer);

// check.runtime.form.vrc(full session code, version, release, customer):
// true when the result is not 0; false when the call failed.
bool gbCheckRuntimeFormVrc(const QString &sFullSessionCode, const QString &sVersion,
                           const QString &sRelease, const QString &sCustomer);

// ---- Host sessions and host actions -------------------------------------------------

// start.vemo.session(session, table, start key, n, columns, return record,
// extra): runs a host session and returns when it has ended. The busy
// pointer shows meanwhile. With the lock flag the main window and the
// property sheet, each only when visible, are disabled while it runs, and
// afterwards both are enabled whatever they were and the main window gets
// the focus, also after a failed call. On success the return record comes
// back as the host wrote it. False when the call failed or the result is
// -1; true for any other result.
bool gbStartVemoSession(const QString &sSession, const QString &sTable, const QString &sStartKey,
                        QString &sReturnRecord, qint16 iNumber, const QString &sColumns,
                        bool bLock, const QString &sExtra);

// ext.dump.form(package, module, form code, language, version, release,
// customer) of the form in gFormContext: true when the host has dumped the
// stored form (result 0).
bool gbExtDumpForm();

// ext.edit.script(package, script module, script code) of gFormContext,
// the script code without the blanks that pad its field: true when 0.
bool gbExtEditScript();

// read.tech.doc / write.tech.doc(language, package, module, form code,
// version, release, customer, field name): shows, or lets the user edit,
// the technical documentation of a field.
void gReadTechDoc(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                  const QString &sFormCode, const QString &sVersion, const QString &sRelease,
                  const QString &sCustomer, const QString &sFieldName);
void gWriteTechDoc(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                   const QString &sFormCode, const QString &sVersion, const QString &sRelease,
                   const QString &sCustomer, const QString &sFieldName);

// check.tech.doc.exists(package, module, form code, version, release,
// customer, field name): true when the field has technical documentation
// (result not 0).
bool gbCheckTechDocExists(const QString &sPackage, const QString &sModule,
                          const QString &sFormCode, const QString &sVersion,
                          const QString &sRelease, const QString &sCustomer,
                          const QString &sFieldName);
// The same for a field of the form being edited (gFormContext's form and VRC).
bool gbFormFieldTechDocExists(const QString &sFieldName);

// ---- Icons and pictures ---------------------------------------------------------------

// The image group of the form's icons: "form_" and gFormContext.sPackage.
QString gsFormImageGroup();

// validate.iconname(image group, icon name): true when the result is 1.
bool gbValidateIconName(const QString &sImageGroup, const QString &sIconName);

// select.icon(image group, icon name): the name goes out padded with blanks,
// or cut, to the width of kxdsk903.icon and comes back into the caller's
// variable. The result is the 4GL result (0: an icon was chosen); -1 when
// the call failed, the name then unchanged.
qint16 glSelectIcon(const QString &sImageGroup, QString &sIconName);

// get.picture(image group, icon name, B768, B256): on result 0 the host has
// put the picture into the folder "tmp" under the install folder, under the
// name of argument 4, which comes back without surrounding blanks. That
// name is used as a local path, so only a plain file name is accepted: one
// with "/" or "\", "..", ":", a control character, or none at all on
// result 0, is refused with -1 and logged, and the caller's name stays as
// it was. -1 also when the call failed.
qint16 glGetPicture(const QString &sImageGroup, const QString &sIconName, QString &sFileName);

// remove.file.from.server(folder trimmed, file name): the host forgets a
// picture it handed out. The result is the 4GL result; -1 when the call
// failed.
qint16 glRemoveFileFromServer(const QString &sFolder, const QString &sFileName);

// ---- Writes --------------------------------------------------------------------------

// execute.kirv.set("buffer",commit flag,0) with the update buffer in quotes
// as it is (already 4GL): true when the host took it (result 0); another
// result shows the "KIrv error occurred : " box (the in-use box for
// kKirvDictionaryInUse, which is noted for the command running) and gives
// false; no value when the call failed.
QVariant gvExecuteKirvSet(const QString &sUpdateBuffer, qint16 iCommitFlag);

// update.kxadv302 / insert.kxadv302(language, package, module, form code,
// version, release, customer, field id, sync flag, input expression,
// default value): writes a field's kxadv302 row directly; the sync flag
// goes out as 1 for true and 2 for false. True when 0; another result shows
// the "KIrv error occurred : " box and gives false; a failed call gives
// false without a box.
bool gbUpdateKxadv302(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                      const QString &sFormCode, const QString &sVersion,
                      const QString &sRelease, const QString &sCustomer, qint16 lFieldId,
                      bool bSyncField, const QString &sInpRefExpr, const QString &sDefaultValue);
bool gbInsertKxadv302(const QString &sLanguage, const QString &sPackage, const QString &sModule,
                      const QString &sFormCode, const QString &sVersion,
                      const QString &sRelease, const QString &sCustomer, qint16 lFieldId,
                      bool bSyncField, const QString &sInpRefExpr, const QString &sDefaultValue);

} // namespace qme
