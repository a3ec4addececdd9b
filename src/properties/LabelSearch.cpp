// The label search by description on the property sheet: the host names
// the label that carries the text typed into a kind's search box, and the
// sheet takes its code, size and texts.

#include "properties/LabelSupport.h"
#include "properties/PropertySheet.h"

#include "host/Catalogue.h"
#include "host/FormData.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Messages.h"
#include "model/TextValue.h"
#include "platform/SheetControls.h"
#include "properties/BoxPatterns.h"
#include "properties/DisplayLength.h"
#include "validation/globals.h"

#include <algorithm>

namespace qme {

using namespace labels;

namespace {

constexpr qint32 kNoLabelWithText = 26; // qmrs0125
constexpr qint16 kExclamation = 48;
// The field search reads the MO column's text of its warning with this option.
constexpr qint16 kSearchTextOption = 11;
// The length asked for going in; the host answers the found label's.
constexpr qint16 kSearchLength = 70;

// The label the host found for a description.
struct FoundLabel
{
    QString code;
    QString description;
    qint16 length = 0;
    qint16 height = 0;
};

// Asks the host for the label whose text is searchText. None found, or a
// text longer than any label's text (which asks the host nothing): error
// 26 with the text as typed, the focus to codeBox, and false.
bool searchLabel(SheetControls &controls, const QString &searchText, const QString &codeBox,
                 FoundLabel &found)
{
    const qint32 width = glGetFieldLength(QStringLiteral("kxadv140"), QStringLiteral("desc"));
    qint16 flag = 0;
    if (searchText.size() <= width) {
        QString description = searchText.leftJustified(width, QLatin1Char(' '));
        QString code;
        qint16 height = 0;
        qint16 length = kSearchLength;
        gSearchExistingLabels(gFormContext.sFormLanguage, gFormContext.sPackage, description,
                              code, height, length, flag);
        if (flag != 0) {
            found.code = code.trimmed();
            found.description = gsWithoutTrailingBlanks(description);
            found.length = length;
            found.height = height;
            return true;
        }
    }
    glShowMessage(kMsgError, kNoLabelWithText, kExclamation, searchText);
    controls.setFocus(codeBox);
    return false;
}

} // namespace

void PropertySheet::mGetLabelDataWithDesc(const QString &sLabelSearchString)
{
    vars.mbLabelSearchDone = true;
    // The SO size before the search writes the found one.
    const qint16 lengthSO = giBoxNumber(m_c, kLengthSO);
    const qint16 heightSO = giBoxNumber(m_c, kHeightSO);
    FoundLabel found;
    if (!searchLabel(m_c, sLabelSearchString, kCode, found))
        return;

    m_c.setText(kSearch, QString());
    m_c.setText(kCode, found.code);
    m_c.setText(kLengthSO, QString::number(found.length));
    m_c.setText(kHeightSO, QString::number(found.height));
    m_c.setText(kDescSO, found.description);
    // The texts shown are the found code's: the code's check compares
    // with it, so that a code given next (typed, or picked in the zoom,
    // the one shown before the search too) reads its own texts.
    gsOldLabelCode = found.code;
    vars.msLabelCodeShown = found.code;

    // Unlike the look-up, an unlinked MO length of 0 is asked for in the
    // display length too.
    qint16 lengthMO = giBoxNumber(m_c, kLengthMO);
    if (!moLengthLinked(m_c))
        lengthMO = std::max(lengthMO, mCalculateFieldLength());
    const qint16 heightMO = giBoxNumber(m_c, kHeightMO);
    const bool mainTable = !gbMainTableUnavailable();
    if ((lengthMO != lengthSO || heightMO != heightSO) && mainTable
        && !m_c.text(kDomainPackage).isEmpty())
        lookUpMoLabel(m_c, found.code, lengthMO, heightMO, kSearchTextOption);
    else if (mainTable)
        moFollowsSo(m_c, false);
    else
        moLeftUnread(m_c);
}

void PropertySheet::mGetGroupLabelWithDesc(const QString &sLabelSearchString)
{
    vars.mbGroupLabelSearchDone = true;
    FoundLabel found;
    if (!searchLabel(m_c, sLabelSearchString, kGroupCode, found))
        return;
    m_c.setText(kGroupSearch, QString());
    m_c.setText(kGroupCode, found.code);
    // The texts come from the group-label request, which warns of a code it
    // does not know. Texts it read are the found code's, which the code's
    // check then compares with, as after the field's search.
    if (mlGetGroupLabelData() != 0)
        gsOldGroupLabelCode = found.code;
}

void PropertySheet::mGetPictLabelWithDesc(const QString &sLabelSearchString)
{
    vars.mbPictLabelSearchDone = true;
    FoundLabel found;
    if (!searchLabel(m_c, sLabelSearchString, kPictCode, found))
        return;
    m_c.setText(kPictSearch, QString());
    m_c.setText(kPictCode, found.code);
    m_c.setText(kPictDesc, found.description);
    m_c.setText(kPictHeight, QString::number(found.height));
    m_c.setText(kPictLength, QString::number(found.length));
    gsOldPictLabelCode = found.code;
}

} // namespace qme
