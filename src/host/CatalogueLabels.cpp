// The catalogue's calls for labels, message and question texts, domains,
// and tables and table fields.

#include "host/Catalogue.h"

#include "host/CatalogueCall.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/Log.h"

namespace qme {

using namespace catalogue_args;

namespace {

// Builds, runs and reads back host calls for labels, texts, domains and tables. The CatalogueCall
// constructor fixes the call text from the inputs, the read functions bind the caller's variables
// by argument position, counted from 1, and run() sends the text and fills them. Because the text
// is fixed first, one variable can be sent and overwritten by the same call, as the batches and
// slot lists are. Small helpers turn the result into a yes or no, a variant that can also say "no
// answer", or a count checked against the list received.
const QString kTable140 = QStringLiteral("kxadv140");
// B(table, column) looks up registered column widths by these names, so a placeholder follows the
// description of the column and not a number written here.
const QString kTable400 = QStringLiteral("kxadv400");
const QString kTable422 = QStringLiteral("kxadv422");
const QString kTable450 = QStringLiteral("kxadv450");
const QString kGroupLabelSet = QStringLiteral("grouplabelset");

// The label of the status field of kxocm999 lives in the host's own
// package "kx" (the first two characters of the table code).
const QString kStatusLabelCode = QStringLiteral("kxocm999.stts");

// The batch size of get.enum.set.
constexpr qint32 kEnumBatchSize = 32750;

// True or false by the result, or no value (an invalid variant) when the
// call failed.
QVariant optionalOkWhenZero(CatalogueCall &call)
{
    // The invalid variant keeps "no answer" apart from the host's "no". toBool() gives false for
    // both, so a caller that needs the difference has to ask isValid() first.
    if (!call.run(CallResultRead::Long))
        return QVariant();
    return QVariant(call.resultNumber() == 0);
}

// False covers two cases: the call failed, or the result was not 0. In the second case the run
// itself succeeded, so the bound outputs have been overwritten although the caller gets false.
bool okWhenZero(CatalogueCall &call)
{
    return call.run(CallResultRead::Long) && call.resultNumber() == 0;
}

// The count of names a slot-list call answered, taken only as far as the
// list that came back holds slots (the blanks after its last name are the
// placeholder's): a count beyond them, or below 0, is logged and cut.
qint16 receivedSlotCount(const QString &function, qint32 count, const QString &list)
{
    // Steps back over trailing blanks only; blanks inside or between the names still count towards
    // the length.
    qsizetype end = list.size();
    while (end > 0 && list.at(end - 1) == QLatin1Char(' '))
        --end;
    // Rounds up, because the last name has lost the blanks that filled its slot. If a slot were 10
    // characters wide, 20 characters would give 2 slots and 21 would give 3. A list of nothing but
    // blanks gives 0.
    const qint32 received = qint32((end + kSlotLength - 1) / kSlotLength);
    if (count >= 0 && count <= received)
        return qint16(count);
    gNoteHostAnswerMissed();
    gLogMessage(function + QStringLiteral(": ") + QString::number(count)
                + QStringLiteral(" names claimed, ") + QString::number(received)
                + QStringLiteral(" received"));
    // With 3 slots received, a count of 5 becomes 3 and a count of -1 becomes 0, so a caller that
    // steps through the list by this count stays inside it.
    return qint16(qBound(0, count, received));
}

// The answer of a slot-list call whose result is the count of names.
qint16 slotCountOf(CatalogueCall &call, const QString &function, const QString &list)
{
    // The list has to be the variable bound with readText: it is a reference, so after run() it
    // shows the host's answer and no longer the text that was sent. When the call fails it still
    // holds the old text, and the count of 0 is what tells the caller not to use it.
    if (!call.run(CallResultRead::Short))
        return 0;
    return receivedSlotCount(function, call.resultNumber(), list);
}

} // namespace

// ---- Labels -------------------------------------------------------------------------

qint32 glGetLabel(const QString &sPackage, const QString &sLabelCode, const QString &sLanguage,
                  QString &sText, qint16 &iLength, qint16 &iHeight, qint16 iOptionA,
                  qint16 iOptionB, bool *pbFailed)
{
    // Set before the early return below, so that a label of length 0 does not count as a failed
    // call.
    if (pbFailed)
        *pbFailed = false;
    // With no room for a text the host is not asked at all; iHeight keeps its value.
    if (iLength == 0) {
        sText.clear();
        return 0;
    }
    QString package = sPackage;
    qint16 optionA = iOptionA;
    // The comparison ignores blanks around the code, so a padded code matches too. The host still
    // gets the code as it was passed, blanks included.
    if (sLabelCode.trimmed() == kStatusLabelCode) {
        package = kStatusLabelCode.left(2);
        // For this label both the package and the option of the caller are overruled.
        optionA = 1;
    }
    CatalogueCall call(kLibExtInt, QStringLiteral("get.label"),
                       {T(sLanguage), T(package), T(sLabelCode), B(kTable140, QStringLiteral("desc")),
                        N(iLength), N(iHeight), N(1), N(optionA), N(iOptionB)},
                       4, 6);
    // Length and height travel both ways: the caller's values are sent and the host's replace
    // them. The text has its doubled quotes made single, so a host text of say ""yes"" is stored
    // as say "yes".
    call.readUndoubled(4, sText).readShort(5, iLength).readShort(6, iHeight);
    if (!call.run(CallResultRead::Long)) {
        if (pbFailed)
            *pbFailed = true;
        // The host can answer 0 as well, so pbFailed is what tells a failed call from a result of
        // 0. The text, length and height are then still the caller's.
        return 0;
    }
    return call.resultNumber();
}

// The batch goes out as argument 3 and the answer comes back in the same variable, also when the
// result is not 0. Without an answer the variant is invalid and sBatch still holds the request.
QVariant gvGetLabelSet(qint16 iOption, QString &sBatch)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.label.set"),
                       {T(gFormContext.sFormLanguage), N(iOption), T(sBatch)}, 3, 3);
    call.readUndoubled(3, sBatch);
    return optionalOkWhenZero(call);
}

// The call has the tab text before the frame text, the reverse of the parameter order here, so
// positions 5 and 6 must not be swapped to match the signature.
bool gbGetGroupLabels(const QString &sPackage, const QString &sLabelCode, QString &sFrameText,
                      QString &sTabText, bool *pbFailed)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.group.labels"),
                       {T(gFormContext.sFormLanguage), T(sPackage), T(sLabelCode), N(40),
                        B(kGroupLabelSet, QStringLiteral("tdsc")),
                        B(kGroupLabelSet, QStringLiteral("fdsc"))},
                       5, 6);
    call.readUndoubled(5, sTabText).readUndoubled(6, sFrameText);
    // Kept in a variable because a failed call and a result other than 0 both return false;
    // pbFailed reports only the first.
    const bool answered = call.run(CallResultRead::Long);
    if (pbFailed)
        *pbFailed = !answered;
    return answered && call.resultNumber() == 0;
}

// The batch is stored as the host wrote it, so doubled quotes in it stay doubled, while
// gvGetLabelSet makes them single. A caller that takes this batch apart has to reckon with the
// pairs.
bool gbGetGroupLabelsSet(QString &sBatch)
{
    const QString function = QStringLiteral("get.group.labels.set");
    // The host's own text of this call has a blank after the first comma.
    const QString text = function + QLatin1Char('(') + T(gFormContext.sFormLanguage).written()
            + QStringLiteral(", ") + N(40).written() + QLatin1Char(',') + T(sBatch).written()
            + QLatin1Char(')');
    // Positions count arguments, whatever the separators are. For language 2 and the batch AB the
    // text is get.group.labels.set("2", 40,"AB"), and the batch is argument 3.
    CatalogueCall call = CatalogueCall::withCallText(kLibExtInt, function, text, 3, 3);
    call.readText(3, sBatch);
    return okWhenZero(call);
}

// The description, height, length and found value are sent as they stand and replaced by the
// answer; the label code is received only, into a blank placeholder of its column's width.
void gSearchExistingLabels(const QString &sLanguage, const QString &sPackage,
                           QString &sDescription, QString &sLabelCode, qint16 &iHeight,
                           qint16 &iLength, qint16 &iFound)
{
    CatalogueCall call(kLibLabels, QStringLiteral("search.existing.labels"),
                       {T(sLanguage), T(sPackage), T(sDescription),
                        B(kTable140, QStringLiteral("clab")), N(iHeight), N(iLength), N(iFound)},
                       3, 7);
    call.readUndoubled(3, sDescription)
            .readText(4, sLabelCode)
            .readShort(5, iHeight)
            .readShort(6, iLength)
            .readShort(7, iFound);
    // The result is not looked at and nothing is returned. After a failed call all five variables
    // are unchanged, so iFound has to hold a meaningful value before the call.
    call.run(CallResultRead::Ignored);
}

// An empty return means either that the call failed or that the host gave no key; the two cannot
// be told apart here.
QString gsComputeSearchKey(const QString &sDescription)
{
    CatalogueCall call(kLibLabels, QStringLiteral("comp.seak"), {T(sDescription)});
    // An empty answer is no search key: the call path's 0 for it would end
    // up in the new label row.
    if (!call.run(CallResultRead::Text))
        return QString();
    return call.resultText();
}

void gvComputeLabelDims(const QString &sDescription, qint16 &iHeight, qint16 &iLength)
{
    CatalogueCall call(kLibLabels, QStringLiteral("comp.label.dims"),
                       {T(sDescription), N(iHeight), N(iLength)}, 2, 3);
    call.readShort(2, iLength).readShort(3, iHeight);
    // Neither the result nor a failure reaches the caller; after a failed call both values are as
    // they were passed in.
    call.run(CallResultRead::Ignored);
}

// Sends four codes and receives four, at positions 5 to 8. The placeholders are 2, 4, 2 and 4
// blanks wide, in the order package, version, release, customer.
void gGetOriginalVrc(const QString &sPackage, const QString &sVersion, const QString &sRelease,
                     const QString &sCustomer, QString &sOrigPackage, QString &sOrigVersion,
                     QString &sOrigRelease, QString &sOrigCustomer)
{
    CatalogueCall call(kLibScm, QStringLiteral("kxscm.dll.comm.get.orig.vrc"),
                       {T(sPackage), T(sVersion), T(sRelease), T(sCustomer), B(2), B(4), B(2),
                        B(4)},
                       5, 8);
    call.readText(5, sOrigPackage)
            .readText(6, sOrigVersion)
            .readText(7, sOrigRelease)
            .readText(8, sOrigCustomer);
    // A failed call leaves the four outputs untouched, so a caller that fills them beforehand
    // keeps those values as its fallback.
    call.run(CallResultRead::Ignored);
}

// Writes one label row. Nothing comes back by reference, so no range is given and the result alone
// decides.
bool gbInsertKxadv140(const QString &sLanguage, const QString &sPackage,
                      const QString &sLabelCode, qint16 iLength, qint16 iHeight,
                      const QString &sVersion, const QString &sRelease, const QString &sCustomer,
                      const QString &sDescription, const QString &sSearchKey)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("insert.kxadv140"),
                       {T(sLanguage), T(sPackage), T(sLabelCode), N(iLength), N(iHeight),
                        T(sVersion), T(sRelease), T(sCustomer), T(sDescription),
                        T(sSearchKey)});
    // No box here: a host error has been reported by the call path, and a malformed answer is in
    // the log.
    if (!call.run(CallResultRead::Long))
        return false;
    // The host did answer but refused the row, so the user is told with the host's own number.
    if (call.resultNumber() != 0) {
        gShowKirvError(call.resultNumber());
        return false;
    }
    return true;
}

// ---- Message and question texts --------------------------------------------------

void gGetMessage(const QString &sMessageCode, const QString &sLanguage, QString &sText)
{
    // The message code comes before the language in this call, while the other text calls here
    // begin with the language.
    CatalogueCall call(kLibExtInt, QStringLiteral("get.message"),
                       {T(sMessageCode), T(sLanguage), B(kTable450, QStringLiteral("mess"))}, 3,
                       3);
    call.readText(3, sText);
    // After a failed call sText keeps what the caller had in it, since nothing is returned to show
    // the failure.
    call.run(CallResultRead::Ignored);
}

// Arguments 5 to 7 are placeholders whose answers are not taken. They stay in the text and in the
// range because the question text is argument 8, and leaving one out would shift it.
bool gbGetQuestionVrc(const QString &sLanguage, const QString &sPackage,
                      const QString &sQuestionCode, qint16 iKind, QString &sText)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.question.vrc"),
                       {T(sLanguage), T(sPackage), T(sQuestionCode), N(iKind), B(4), B(2), B(4),
                        B(kTable450, QStringLiteral("mess"))},
                       5, 8);
    call.readText(8, sText);
    return okWhenZero(call);
}

// Asks only for a yes or no. The four placeholders match those of gbGetQuestionVrc, but no
// variable is bound to them, so what the host writes there is dropped.
bool gbGetMessageVrc(const QString &sPackage, const QString &sMessageCode)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.message.vrc"),
                       {T(gFormContext.sFormLanguage), T(sPackage), T(sMessageCode), N(0), B(4),
                        B(2), B(4), B(kTable450, QStringLiteral("mess"))},
                       5, 8);
    return okWhenZero(call);
}

// ---- Domains ------------------------------------------------------------------------

QVariant gvGetDomains(QString &sBatch)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.domains"), {T(sBatch)}, 1, 1);
    call.readText(1, sBatch);
    return optionalOkWhenZero(call);
}

// Works like gvGetDomains, with the batch size as a second argument that is sent but not read
// back, since the range ends at 1.
QVariant gvGetEnumSet(QString &sBatch)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.enum.set"),
                       {T(sBatch), N(kEnumBatchSize)}, 1, 1);
    call.readText(1, sBatch);
    return optionalOkWhenZero(call);
}

void gGetDomainInfo(const QString &sDomain, qint16 &iDataType, bool &bCheckBox,
                    QString &sDisplayFormat, qint16 &iNumber5, qint16 &iNumber6,
                    qint16 &iNumber7, qint32 &lNumber8)
{
    const QString function = QStringLiteral("get.domain.info");
    // The host's own text of this call, with its zeros written in.
    const QString text = function + QLatin1Char('(') + T(sDomain).written()
            + QStringLiteral(",0,0,") + B(kTable400, QStringLiteral("difo")).written()
            + QStringLiteral(",0,0,0,0)");
    // The range starts after the domain and runs over the seven remaining arguments, so each zero
    // and the blank format in the text above is the place of one output.
    CatalogueCall call = CatalogueCall::withCallText(kLibExtInt, function, text, 2, 8);
    // Locals take the answer first: the check box arrives as a number and has to become a bool,
    // and the seventh value depends on the data type received with it.
    qint16 dataType = 0;
    qint32 checkBox = 0;
    QString displayFormat;
    qint16 number5 = 0;
    qint16 number6 = 0;
    qint16 number7 = 0;
    qint32 number8 = 0;
    call.readShort(2, dataType)
            .readLong(3, checkBox)
            .readText(4, displayFormat)
            .readShort(5, number5)
            .readShort(6, number6)
            .readShort(7, number7)
            .readLong(8, number8);
    // Leaves all seven of the caller's variables as they were, with no sign of the failure.
    if (!call.run(CallResultRead::Ignored))
        return;
    iDataType = dataType;
    bCheckBox = checkBox != 0;
    sDisplayFormat = displayFormat;
    iNumber5 = number5;
    iNumber6 = number6;
    // For data types 7 and 8 the host's value is replaced by a fixed 12. If the host sends 30,
    // type 7 gives 12 and type 5 gives 30. The test uses the type just received, not the caller's
    // old one.
    iNumber7 = (dataType == 7 || dataType == 8) ? qint16(12) : number7;
    lNumber8 = number8;
}

// Looks a domain up and returns where it was found, plus its description. The outputs are stored
// even when the result is not 0, so they mean something only after true.
bool gbGetDomainVrc(const QString &sPackage, const QString &sDomainCode, qint16 iOption,
                    QString &sVersion, QString &sRelease, QString &sCustomer,
                    QString &sDescription)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.domain.vrc"),
                       {T(sPackage), T(sDomainCode), N(iOption), B(4), B(2), B(4),
                        B(kTable400, QStringLiteral("desc"))},
                       4, 7);
    call.readText(4, sVersion).readText(5, sRelease).readText(6, sCustomer).readText(7,
                                                                                  sDescription);
    return okWhenZero(call);
}

// Returns 0 both for a failed call and for a host result of 0; pass pbFailed to tell them apart.
qint32 glVemoFormat(qint16 iDataType, const QString &sDisplayFormat, qint32 lMaxDisplayLength,
                    qint32 lMaxInputLength, bool *pbFailed)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("vemo.format"),
                       {N(iDataType), T(sDisplayFormat), N(lMaxDisplayLength),
                        N(lMaxInputLength)});
    const bool answered = call.run(CallResultRead::Long);
    if (pbFailed)
        *pbFailed = !answered;
    if (!answered)
        return 0;
    return call.resultNumber();
}

// ---- Tables and table fields ----------------------------------------------------------

bool gbGetTableFieldSet(const QString &sPackage, const QString &sModule,
                        const QString &sTableNumber, QString &sBatch)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.tablefield.set"),
                       {T(sPackage), T(sModule), T(sTableNumber), T(sBatch)}, 4, 4);
    call.readText(4, sBatch);
    return okWhenZero(call);
}

// Arguments 1 to 7 identify the field and 8 to 16 are its properties, sent and received through
// the same variables.
bool gbGetTableFieldInfo(const QString &sPackage, const QString &sModule,
                         const QString &sTableNumber, const QString &sVersion,
                         const QString &sRelease, const QString &sCustomer,
                         const QString &sFieldName, QString &sDomainPackage,
                         QString &sDomainCode, qint32 &lMandatory, QString &sLabelCode,
                         QString &sReferencePath, qint32 &lElements, qint32 &lFurther1,
                         qint32 &lFurther2, QString &sInitialValue)
{
    // Gives as many blanks as the described column is wide; a negative length counts as 0 and
    // gives an empty text.
    const auto blanks = [](const char *column) {
        return QString(qMax(glGetFieldLength(kTable422, QLatin1String(column)), 0),
                       QLatin1Char(' '));
    };
    // The five texts are blanked before the call text is built, because their widths go into it as
    // placeholders. What the caller had in them is lost even if the call fails, while the four
    // numbers then keep their values.
    sDomainPackage = blanks("pacd");
    sDomainCode = blanks("cdom");
    sLabelCode = blanks("clab");
    sReferencePath = blanks("rfpa");
    sInitialValue = blanks("iniv");
    CatalogueCall call(kLibExtInt, QStringLiteral("get.tablefield.info"),
                       {T(sPackage), T(sModule), T(sTableNumber), T(sVersion), T(sRelease),
                        T(sCustomer), T(sFieldName), T(sDomainPackage), T(sDomainCode),
                        N(lMandatory), T(sLabelCode), T(sReferencePath), N(lElements),
                        N(lFurther1), N(lFurther2), T(sInitialValue)},
                       8, 16);
    call.readText(8, sDomainPackage)
            .readText(9, sDomainCode)
            .readLong(10, lMandatory)
            .readText(11, sLabelCode)
            .readText(12, sReferencePath)
            .readLong(13, lElements)
            .readLong(14, lFurther1)
            .readLong(15, lFurther2)
            .readText(16, sInitialValue);
    return okWhenZero(call);
}

// Position and width are sent as passed and replaced by the answer. The type is sent as a fixed 0,
// so the old value of iType plays no part. If the type received does not fit 16 bits, none of the
// three is stored.
bool gbGetFieldInfo(const QString &sTableColumn, qint32 &lPosition, qint32 &lWidth,
                    qint16 &iType)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.field.info"),
                       {T(sTableColumn), N(lPosition), N(lWidth), N(0)}, 2, 4);
    call.readLong(2, lPosition).readLong(3, lWidth).readShort(4, iType);
    return okWhenZero(call);
}

// The version, release and customer are received at positions 5 to 7, in placeholders of 4, 2 and
// 4 blanks.
bool gbGetTableVrc(const QString &sPackage, const QString &sModule, const QString &sTableNumber,
                   qint16 iOption, QString &sVersion, QString &sRelease, QString &sCustomer)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.table.vrc"),
                       {T(sPackage), T(sModule), T(sTableNumber), N(iOption), B(4), B(2), B(4)},
                       5, 7);
    call.readText(5, sVersion).readText(6, sRelease).readText(7, sCustomer);
    return okWhenZero(call);
}

// Here exactly 1 means yes, unlike the calls that answer 0 for success. A failed call also gives
// false, so false alone does not prove that the table is missing.
bool gbCheckTableExists(const QString &sPackage, const QString &sModule,
                        const QString &sTableNumber)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("check.table.exists"),
                       {T(sPackage), T(sModule), T(sTableNumber)});
    return call.run(CallResultRead::Long) && call.resultNumber() == 1;
}

// The slot list is sent as the caller left it and is not blanked here, so its contents and width
// are the caller's to set. Only as many slots as the return value says may be read from it.
qint16 glGetIndexFields(const QString &sPackage, const QString &sModule,
                        const QString &sTableNumber, const QString &sVersion,
                        const QString &sRelease, const QString &sCustomer, QString &sSlotList)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.index.fields"),
                       {T(sPackage), T(sModule), T(sTableNumber), T(sVersion), T(sRelease),
                        T(sCustomer), T(sSlotList)},
                       7, 7);
    call.readText(7, sSlotList);
    return slotCountOf(call, QStringLiteral("get.index.fields"), sSlotList);
}

// Follows the same pattern as glGetIndexFields, with the session and the table both named and the
// list as argument 10.
qint16 glGetViewFields(const QString &sPackage, const QString &sModule,
                       const QString &sSessionCode, const QString &sTablePackage,
                       const QString &sTableModule, const QString &sTableNumber,
                       const QString &sVersion, const QString &sRelease,
                       const QString &sCustomer, QString &sSlotList)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("get.view.fields"),
                       {T(sPackage), T(sModule), T(sSessionCode), T(sTablePackage),
                        T(sTableModule), T(sTableNumber), T(sVersion), T(sRelease),
                        T(sCustomer), T(sSlotList)},
                       10, 10);
    call.readText(10, sSlotList);
    return slotCountOf(call, QStringLiteral("get.view.fields"), sSlotList);
}

qint16 glGetCombinedFields(const QString &sTableField, QString &sSlotList)
{
    // Blanks the list to its full length before it goes into the call text, so the caller need not
    // prepare it. After a failed call it is all blanks and the count is 0.
    sSlotList = QString(kSlotListLength, QLatin1Char(' '));
    CatalogueCall call(kLibExtInt, QStringLiteral("get.combined.fields"),
                       {T(sTableField), T(sSlotList)}, 2, 2);
    call.readText(2, sSlotList);
    return slotCountOf(call, QStringLiteral("get.combined.fields"), sSlotList);
}

// Returns -1 when the call failed, because 0 can be a result of the host. The result fits 16 bits,
// since run() refuses one that does not, so the cast loses nothing.
qint16 glValidateSearchDesc(const QString &sPackage, const QString &sModule,
                            const QString &sTableNumber, const QString &sVersion,
                            const QString &sRelease, const QString &sCustomer,
                            const QString &sSearchText)
{
    CatalogueCall call(kLibExtInt, QStringLiteral("validate.searchdesc"),
                       {T(sPackage), T(sModule), T(sTableNumber), T(sVersion), T(sRelease),
                        T(sCustomer), T(sSearchText)});
    if (!call.run(CallResultRead::Short))
        return -1;
    return qint16(call.resultNumber());
}

bool HostStartKeyLookups::gbGetTableVrc(const QString &sPackage, const QString &sModule,
                                        const QString &sTableNumber, qint16 iMode,
                                        QString &sVersion, QString &sRelease,
                                        QString &sCustomer)
{
    // The qme:: in front is needed: without it the name would find this member function, which
    // would then call itself without end.
    return qme::gbGetTableVrc(sPackage, sModule, sTableNumber, iMode, sVersion, sRelease,
                              sCustomer);
}

bool HostStartKeyLookups::msGetRefTable(QString &, QString &, QString &)
{
    return false;
}

} // namespace qme
