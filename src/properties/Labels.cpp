// The labels of fields, groups and pictures on the property sheet: the
// look-ups that show a label code's texts beside the code, the creation of
// a label the host does not know yet, and the resets of the label controls.

#include "properties/LabelSupport.h"
#include "model/CommandScope.h"
#include "model/TextValue.h"
#include "properties/PropertySheet.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/FormData.h"
#include "host/HostTexts.h"
#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "platform/Platform.h"
#include "platform/SheetControls.h"
#include "properties/BoxPatterns.h"
#include "properties/DisplayLength.h"
#include "validation/SetBackValues.h"
#include "validation/globals.h"

#include <algorithm>

namespace qme {

using namespace labels;

namespace {

// The labels of the column texts in warning 10.
const QString kSoColumn = QStringLiteral("kxadv308.inso");
const QString kMoColumn = QStringLiteral("kxadv308.inmo");
// The option the look-up reads them with.
constexpr qint16 kLookupTextOption = 1;

// The messages of the look-ups.
constexpr qint32 kUnknownSizeWarning = 10; // qmrs0208
constexpr qint32 kUnknownCodeWarning = 1;  // qmrs0201
constexpr qint32 kCreateQuestion = 9;      // qmrs0011
constexpr qint16 kExclamation = 48;
constexpr qint16 kYesNoExclamation = 52;
constexpr qint32 kYes = 6;

const QString kInserted = QStringLiteral("New label inserted");
const QString kNotInserted = QStringLiteral("New label not inserted");

QString number(qint32 value)
{
    return QString::number(value);
}

// Question 9: create the unknown code with the search text? True for Yes.
bool userAgreesToCreate(const QString &code, const QString &searchText)
{
    return glShowMessage(kMsgQuestion, kCreateQuestion, kYesNoExclamation, code, searchText)
        == kYes;
}

void warnUnknownCode(const QString &code)
{
    glShowMessage(kMsgWarning, kUnknownCodeWarning, kExclamation, code);
}

// The write of a creation that did not go through: the host's transaction
// is rolled back, so that the next commit or dump meets no half-made label.
bool creationFailed()
{
    gLogMessage(kNotInserted);
    glKirvAbortTransaction();
    return false;
}

} // namespace

// ---- Shared with the label search --------------------------------------------------

namespace labels {

QString paddedCode(const QString &code)
{
    const qint32 width = glGetFieldLength(QStringLiteral("kxadv422"), QStringLiteral("clab"));
    return code.leftJustified(qMax(width, 0), QLatin1Char(' '));
}

bool moLengthLinked(const SheetControls &controls)
{
    return controls.value(kLink) == 1;
}

void warnUnknownSize(const QString &columnLabel, qint16 textOption)
{
    // Once a command for each size: a code's check and the label page it
    // then shows look the same size up, and one answer says it.
    const CommandMark told = columnLabel == kMoColumn ? CommandMark::LabelSizeMoUnknownTold
                                                      : CommandMark::LabelSizeSoUnknownTold;
    if (gbCommandMarked(told))
        return;
    gSetCommandMark(told);
    glShowMessage(kMsgWarning, kUnknownSizeWarning, kExclamation,
                  gsGetLabel(columnLabel, textOption));
}

bool lookUpMoLabel(SheetControls &controls, const QString &code, qint16 length, qint16 height,
                   qint16 textOption)
{
    QString text;
    bool failed = false;
    const qint32 result = glGetLabel(gFormContext.sPackage, paddedCode(code),
                                     gFormContext.sFormLanguage, text, length, height, 0, 1,
                                     &failed);
    if (!failed && result == 0) {
        controls.setText(kDescMO, gsWithoutTrailingBlanks(text));
        return true;
    }
    // A failed call has been reported by the call path: the size is not
    // known to be missing, so no warning follows.
    controls.setText(kDescMO, QString());
    if (!failed)
        warnUnknownSize(kMoColumn, textOption);
    return false;
}

void moFollowsSo(SheetControls &controls, bool fillLinkedZero)
{
    controls.setText(kDescMO, controls.text(kDescSO));
    if (moLengthLinked(controls)) {
        if (fillLinkedZero && controls.text(kLengthMO) == QLatin1String("0"))
            controls.setText(kLengthMO, controls.text(kMaxDispLen));
    } else {
        controls.setText(kLengthMO, controls.text(kLengthSO));
    }
    controls.setText(kHeightMO, controls.text(kHeightSO));
}

void moLeftUnread(SheetControls &controls)
{
    controls.setText(kDescMO, QString());
}

void emptySearchBox(SheetControls &controls, const QString &searchBox, bool refusedInUse)
{
    if (!refusedInUse)
        controls.setText(searchBox, QString());
}

} // namespace labels

// ---- The look-ups ------------------------------------------------------------------------

qint32 PropertySheet::mlGetLabelData(bool bGetSOLabel)
{
    using namespace labels;
    const QString code = m_c.text(kCode);
    // The SO size as it stands before this look-up writes anything.
    const qint16 lengthSO = giBoxNumber(m_c, kLengthSO);
    const qint16 heightSO = giBoxNumber(m_c, kHeightSO);
    qint32 result = 0;

    if (bGetSOLabel) {
        QString text;
        qint16 length = lengthSO;
        qint16 height = heightSO;
        bool failed = false;
        const qint32 answer = glGetLabel(gFormContext.sPackage, paddedCode(code),
                                         gFormContext.sFormLanguage, text, length, height, 0, 1,
                                         &failed);
        // A failed call confirms nothing: the code is not taken, and the
        // call path has said why.
        if (failed)
            return 0;
        if (answer == 0) {
            m_c.setText(kDescSO, gsWithoutTrailingBlanks(text));
            if (m_c.text(kLengthSO) == QLatin1String("0")) {
                m_c.setText(kLengthSO, number(length));
                m_c.setText(kHeightSO, number(height));
            }
        } else {
            const QString searchText = m_c.text(kSearch);
            if (searchText.isEmpty()) {
                warnUnknownSize(kSoColumn, kLookupTextOption);
                return 0;
            }
            if (!userAgreesToCreate(code, searchText)) {
                m_c.setText(kSearch, QString());
                return 0;
            }
            // The search text stays for the code check that follows.
            if (!mInsertLabel(code, searchText, QStringLiteral("field")))
                return 0;
        }
        result = 1;
        vars.msLabelCodeShown = code;
    }

    const bool mainTable = !gbMainTableUnavailable();
    const qint16 lengthMO = giBoxNumber(m_c, kLengthMO);
    const qint16 heightMO = giBoxNumber(m_c, kHeightMO);
    if ((lengthMO != lengthSO || heightMO != heightSO) && mainTable
        && !m_c.text(kDomainPackage).isEmpty()) {
        qint16 length = lengthMO;
        if (!moLengthLinked(m_c) && lengthMO != 0)
            length = std::max(lengthMO, mCalculateFieldLength());
        if (lookUpMoLabel(m_c, code, length, heightMO, kLookupTextOption))
            result += 2;
    } else if (mainTable) {
        moFollowsSo(m_c, true);
    } else {
        moLeftUnread(m_c);
    }
    return result;
}

qint32 PropertySheet::mlGetGroupLabelData()
{
    const QString code = m_c.text(kGroupCode);
    QString frameText;
    QString tabText;
    bool failed = false;
    const bool found = gbGetGroupLabels(gFormContext.sPackage, labels::paddedCode(code),
                                        frameText, tabText, &failed);
    // A failed call does not make the code unknown: nothing is asked, and
    // the search text stays.
    if (failed)
        return 0;

    const DictionaryInUseWatch inUse;
    qint32 result = 0;
    if (found) {
        m_c.setText(kFrameText, frameText.trimmed());
        m_c.setText(kTabText, tabText.trimmed());
        result = 1;
    } else {
        const QString searchText = m_c.text(kGroupSearch);
        if (searchText.isEmpty()) {
            warnUnknownCode(code);
            return 0;
        }
        if (userAgreesToCreate(code, searchText)
            && mInsertLabel(code, searchText, QStringLiteral("group")))
            result = 1;
    }
    emptySearchBox(m_c, kGroupSearch, result == 0 && inUse.met());
    return result;
}

qint32 PropertySheet::mlGetPictLabelData()
{
    const QString code = m_c.text(kPictCode);
    QString text;
    qint16 length = giBoxNumber(m_c, kPictLength);
    qint16 height = giBoxNumber(m_c, kPictHeight);
    bool failed = false;
    const DictionaryInUseWatch inUse;
    const qint32 answer
        = glGetLabel(gFormContext.sPackage, labels::paddedCode(code), gFormContext.sFormLanguage,
                     text, length, height, 0, 1, &failed);
    // A code refused only because the dictionary was in use stays as typed.
    if (failed) {
        if (!inUse.met())
            m_c.setText(kPictCode, gsSetBack(kPictCode));
        return 0;
    }

    qint32 result = 0;
    if (answer == 0) {
        m_c.setText(kPictDesc, text.trimmed());
        result = 1;
    } else {
        const QString searchText = m_c.text(kPictSearch);
        if (searchText.isEmpty()) {
            warnUnknownCode(code);
            m_c.setText(kPictCode, gsSetBack(kPictCode));
            return 0;
        }
        if (userAgreesToCreate(code, searchText)
            && mInsertLabel(code, searchText, QStringLiteral("picture")))
            result = 1;
    }
    emptySearchBox(m_c, kPictSearch, result == 0 && inUse.met());
    return result;
}

// ---- The creation ------------------------------------------------------------------------

bool PropertySheet::mInsertLabel(const QString &sCLab, const QString &sDesc,
                                 const QString &sLabelOwner)
{
    // Where the host creates labels of the form's VRC. Should it not say,
    // the label goes into the form's own package and VRC, as the host does
    // for a VRC without an original one.
    QString package = gFormContext.sPackage;
    QString version = gFormContext.sVrcVersion;
    QString release = gFormContext.sVrcRelease;
    QString customer = gFormContext.sVrcCustomer;
    gGetOriginalVrc(gFormContext.sPackage, gFormContext.sVrcVersion, gFormContext.sVrcRelease,
                    gFormContext.sVrcCustomer, package, version, release, customer);

    qint16 height = 0;
    qint16 length = 0;
    gvComputeLabelDims(sDesc, height, length);
    const QString searchKey = gsComputeSearchKey(sDesc);

    // Each failure below shows its own message (the refused insert's box,
    // or the call path's), once the insert has been committed or rolled
    // back: no lock is held while someone reads it. A transaction an earlier
    // store could not abort is ended first, so that this commit does not
    // commit its rows.
    {
        const InformingBoxesHeld held;
        if (!gbKirvOwedAbortSent()
            || !gbInsertKxadv140(gFormContext.sFormLanguage, package, sCLab, length, height,
                              version, release, customer, sDesc, searchKey)
            || glKirvCommit() != 0)
            return creationFailed();
    }
    gLogMessage(kInserted);

    if (sLabelOwner == QLatin1String("field")) {
        m_c.setText(kDescSO, sDesc);
        m_c.setText(kLengthSO, number(length));
        m_c.setText(kHeightSO, number(height));
    } else if (sLabelOwner == QLatin1String("group")) {
        m_c.setText(kFrameText, sDesc);
        m_c.setText(kTabText, sDesc);
    } else if (sLabelOwner == QLatin1String("picture")) {
        m_c.setText(kPictDesc, sDesc);
        m_c.setText(kPictLength, number(length));
        m_c.setText(kPictHeight, number(height));
    }
    return true;
}

// ---- The resets --------------------------------------------------------------------------

void PropertySheet::mResetLabelProps()
{
    vars.msLabelCodeShown.clear();
    m_c.setText(kCode, QString());
    m_c.setText(kLengthSO, QStringLiteral("0"));
    m_c.setText(kHeightSO, QStringLiteral("1"));
    m_c.setText(kLengthMO, QStringLiteral("0"));
    m_c.setText(kHeightMO, QStringLiteral("1"));
    m_c.setListIndex(kPosition, 0);
    m_c.setText(kDescSO, QString());
    m_c.setText(kDescMO, QString());
}

void PropertySheet::mResetGroupLabelProps()
{
    m_c.setText(kFrameText, QString());
    m_c.setText(kTabText, QString());
}

void PropertySheet::mResetPictLabelProps()
{
    m_c.setText(kPictCode, QString());
    m_c.setText(kPictDesc, QString());
    m_c.setText(kPictLength, QStringLiteral("0"));
    m_c.setText(kPictHeight, QStringLiteral("1"));
    m_c.setListIndex(kPictPosition, 0);
}

} // namespace qme
