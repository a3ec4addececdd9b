// Context help of the property sheet: F1 in an input control opens the
// control's topic, the mouse over a disabled one too, and the Help button
// the page of the sheet's kind or of the field sheet's tab.

#include "properties/SheetHelp.h"

#include "model/Messages.h"
#include "model/globals.h"
#include "platform/Help.h"
#include "platform/Platform.h"
#include "properties/PropertySheet.h"
#include "validation/SheetInventory.h"
#include "properties/globals.h"

#include <iterator>

namespace qme {

namespace {

// Maps sheet controls, sheet kinds and tabs to help pages, and decides what a help event shows.
// mWatchInputControls fills the topic table and then gaSubclass, the list of watched names. After
// that, glSubclassWndProc takes each event by control name, drops those not on the list, and sends
// the rest through glShowControlHelp, which builds a "page#anchor" topic. The Help button goes its
// own way: cmdHelp_Click picks a whole page from the sheet's tag and current tab, without the
// topic table. Both ways depend on gsHelpFile and show an error message when it is empty.
const QString kWindow = QString::fromLatin1(kSheetWindowName);

// The page constants carry no anchor. gsControlHelpTopic appends one for a control, while the Help
// button passes the page as it stands.
constexpr const char *kGeneralPage = "/qme/qme/general_properties.htm";
constexpr const char *kLabelPage = "/qme/qme/label.htm";
constexpr const char *kPositionPage = "/qme/qme/position.htm";
constexpr const char *kDisplayPage = "/qme/qme/display.htm";
constexpr const char *kMiscPage = "/qme/qme/miscellaneous.htm";
constexpr const char *kZoomPage = "/qme/qme/zoom.htm";
constexpr const char *kAppearancePage = "/qme/qme/appearance.htm";
constexpr const char *kPicturePage = "/qme/qme/picture_properties.htm";
constexpr const char *kGroupPage = "/qme/qme/group_properties.htm";
constexpr const char *kSessionPage = "/qme/qme/session_properties.htm";

// The field sheet's tabs 1 to 7, in order.
constexpr const char *kTabPages[] = {
    kGeneralPage, kLabelPage, kPositionPage, kDisplayPage, kMiscPage, kZoomPage, kAppearancePage,
};

// One row of the topic table. The control name serves twice, as the lookup key and as the anchor
// on the page, so it must match both the sheet's control name and the anchor in the help file.
struct HelpPair
{
    const char *page;
    const char *control;
};

// Every control with a topic, with the page its anchor is on. The labels
// among them are no input controls and are never asked for.
constexpr HelpPair kHelpPairs[] = {
    {kGeneralPage, "txtFieldName"},
    {kGeneralPage, "txtElement"},
    {kGeneralPage, "cboFieldType"},
    {kGeneralPage, "chkNoControl"},
    {kGeneralPage, "txtDomainCode"},
    {kGeneralPage, "txtDefaultValue"},
    {kGeneralPage, "chkDefault"},
    {kGeneralPage, "lblTableDefaultVal"},
    {kGeneralPage, "chkMandatoryInput"},
    {kGeneralPage, "lblCommand"},
    {kGeneralPage, "lblFieldId"},

    {kLabelPage, "txtLabelCode"},
    {kLabelPage, "txtLabelLengthSO"},
    {kLabelPage, "txtLabelHeightSO"},
    {kLabelPage, "txtLabelLengthMO"},
    {kLabelPage, "txtLabelHeightMO"},
    {kLabelPage, "cboLabelPosition"},
    {kLabelPage, "chkLinkLabLenToDispLen"},
    {kLabelPage, "txtLabelSearchString"},

    {kPositionPage, "chkFieldInSingleOcc"},
    {kPositionPage, "chkFieldInMultiOcc"},
    {kPositionPage, "chkDependent"},
    {kPositionPage, "chkImmediateBehind"},
    {kPositionPage, "cboLinkedValue"},
    {kPositionPage, "chkViewField"},
    {kPositionPage, "chkGrid"},
    {kPositionPage, "chkOccIndependent"},
    {kPositionPage, "chkInitHiddenDetails"},
    {kPositionPage, "chkInitHiddenOverview"},

    {kDisplayPage, "txtMinInpLength"},
    {kDisplayPage, "chkLinkDisplFormatToDomain"},
    {kDisplayPage, "txtDisplayFormat"},
    {kDisplayPage, "chkLinkMaxDisplLenToDomain"},
    {kDisplayPage, "txtMaxDispLen"},
    {kDisplayPage, "chkLinkMaxInpLenToDomain"},
    {kDisplayPage, "txtMaxInpLen"},
    {kDisplayPage, "cboDataAli"},
    {kDisplayPage, "txtDispHeight"},

    {kMiscPage, "txtLangUnitExpr"},
    {kMiscPage, "txtInpRefExpr"},
    {kMiscPage, "txtStartPosOfString"},
    {kMiscPage, "txtMessage"},
    {kMiscPage, "chkEchoField"},
    {kMiscPage, "chkMultiCurrency"},
    {kMiscPage, "chkSyncField"},
    {kMiscPage, "chkDocu"},

    {kZoomPage, "cboFieldZoom"},
    {kZoomPage, "txtFieldZoomTo"},
    {kZoomPage, "txtZoomReturnField"},
    {kZoomPage, "txtZoomInd"},
    {kZoomPage, "txtSearchDesc"},

    {kAppearancePage, "optCheckbox"},
    {kAppearancePage, "optListbox"},
    {kAppearancePage, "chkAutoEnable"},
    {kAppearancePage, "cboYesValue"},
    {kAppearancePage, "optOptionset"},
    {kAppearancePage, "optStrCombo"},
    {kAppearancePage, "optStrList"},
    {kAppearancePage, "optStrNormal"},
    {kAppearancePage, "optStrUrlArea"},
    {kAppearancePage, "chkSegmented"},

    {kPicturePage, "txtFieldNamePict"},
    {kPicturePage, "txtLabelCodePict"},
    {kPicturePage, "txtLabelLenPict"},
    {kPicturePage, "txtLabelHghtPict"},
    {kPicturePage, "cboLabelPosPict"},
    {kPicturePage, "chkSingleOccPict"},
    {kPicturePage, "chkMultiOccPict"},
    {kPicturePage, "chkImmediateBehindPict"},
    {kPicturePage, "txtLabelSearchPict"},
    {kPicturePage, "txtIcon"},
    {kPicturePage, "txtPictureWidth"},
    {kPicturePage, "txtPictureHeight"},
    {kPicturePage, "chkDragDropPict"},

    {kGroupPage, "txtGroupLabelCode"},
    {kGroupPage, "optGroupAlignmentDef"},
    {kGroupPage, "optGroupAlignmentEqu"},
    {kGroupPage, "chkGroupInSingleOcc"},
    {kGroupPage, "chkGroupInMultiOcc"},
    {kGroupPage, "chkRepeatingGroup"},
    {kGroupPage, "chkShowGroupBox"},
    {kGroupPage, "optGroupAlignmentSpec"},
    {kGroupPage, "txtGroupCols"},
    {kGroupPage, "txtLabelSearchGroups"},
    {kGroupPage, "txtFormNr"},
    {kGroupPage, "lblGroupFrameDescText"},
    {kGroupPage, "chkCheckOnBox"},
    {kGroupPage, "chkGrpBeside"},
    {kGroupPage, "lblGroupTabDescText"},
    {kGroupPage, "chkDashboard"},
    {kGroupPage, "chkSelection"},
    {kGroupPage, "txtParentTable"},

    {kSessionPage, "chkSingleOcc"},
    {kSessionPage, "chkMultiOcc"},
    {kSessionPage, "chkNewPage"},
    {kSessionPage, "chkNewPageMO"},
    {kSessionPage, "chkRichView"},
};
// Adding or dropping a row stops the build until this number is changed too, so a row can't get
// lost unnoticed.
static_assert(std::size(kHelpPairs) == 97);

// The control whose topic a control shows.
QString helpTopicOwner(const QString &sControlName)
{
    // The result replaces the name both as key and as anchor: cboDefaultValue ends up at
    // "/qme/qme/general_properties.htm#chkDefault". The name returned here therefore needs a row
    // of its own in kHelpPairs, or the control has no topic.
    if (sControlName == QLatin1String("cboDefaultValue") || sControlName == QLatin1String("txtDefaultValue"))
        return QStringLiteral("chkDefault");
    if (sControlName == QLatin1String("txtDomainPackage"))
        return QStringLiteral("txtDomainCode");
    return sControlName;
}

// Looks the name up in gaSubclass by exact, case-sensitive comparison. The answer is false for
// every control while the list is empty, as it is after mUnwatchInputControls.
bool isWatched(const QString &sControl)
{
    for (const tSubclassEntry &entry : std::as_const(gaSubclass)) {
        if (entry.sControl == sControl)
            return true;
    }
    return false;
}

} // namespace

bool gbIsHelpInputKind(SheetControlKind kind)
{
    switch (kind) {
    case SheetControlKind::CheckBox:
    case SheetControlKind::TextBox:
    case SheetControlKind::MultiLineTextBox:
    case SheetControlKind::OptionButton:
    case SheetControlKind::DropDownList:
    case SheetControlKind::ComboBox:
        return true;
    // A kind not named above gets no help, so a new input kind must be added here. Both the
    // building of the watch list and the event handler ask this function.
    default:
        return false;
    }
}

void gInitHelpTopics()
{
    static bool bStarted = false;
    if (bStarted)
        return;
    // Set before gbHelpTableFilled is tested, so a first call that finds the table already filled
    // also settles the matter: clearing the global flag later doesn't bring on a refill.
    bStarted = true;
    if (gbHelpTableFilled)
        return;
    gbHelpTableFilled = true;
    for (const HelpPair &pair : kHelpPairs) {
        if (*pair.control)
            gcolHelpTopics.insert(QString::fromLatin1(pair.control), QString::fromLatin1(pair.page));
    }
}

QString gsGetTabHelpPage(qint16 iTab)
{
    // Tabs count from 1 and the array from 0: tab 3 reads index 2, the position page. Tabs 0 and 8
    // are turned away here, before they could index outside the array.
    if (iTab < 1 || iTab > qint16(std::size(kTabPages)))
        return QString();
    return QString::fromLatin1(kTabPages[iTab - 1]);
}

// Only the field sheet looks at iTab; the other kinds have one page each, whatever tab number is
// passed.
QString gsSheetHelpPage(const QString &sKind, qint16 iTab)
{
    if (sKind == kFieldSheet)
        return gsGetTabHelpPage(iTab);
    if (sKind == kGroupSheet)
        return QString::fromLatin1(kGroupPage);
    if (sKind == kFormSheet)
        return QString::fromLatin1(kSessionPage);
    if (sKind == kPictureSheet)
        return QString::fromLatin1(kPicturePage);
    return QString();
}

QString gsControlHelpTopic(const QString &sControlName)
{
    const QString owner = helpTopicOwner(sControlName);
    const auto page = gcolHelpTopics.constFind(owner);
    // The end iterator must not be dereferenced, so a missing topic leaves here as an empty
    // string, which callers take as "no help for this control".
    if (page == gcolHelpTopics.cend())
        return QString();
    // The anchor is the substituted name, not the one asked for. For chkGrid, which has no
    // substitute, the result is "/qme/qme/position.htm#chkGrid".
    return *page + QLatin1Char('#') + owner;
}

qint32 glShowControlHelp(const QString &sWindow, const QString &sControlName)
{
    Q_UNUSED(sWindow)
    const QString topic = gsControlHelpTopic(sControlName);
    // Tested before the help file, so a control without a topic stays silent even when there is no
    // help file, instead of raising the error message.
    if (topic.isEmpty())
        return 0;
    if (!gsHelpFile.isEmpty())
        help().showTopic(gsHelpFile, topic);
    else
        glShowMessage(2, 16, 48);
    return 0;
}

SubclassAnswer glSubclassWndProc(SheetControls &controls, const QString &sControl, SubclassMessage uMsg)
{
    // The order matters: the kind is asked only once the control is known to exist on this sheet.
    // The list alone doesn't settle that, since it is shared state and not part of the controls
    // passed in.
    if (!isWatched(sControl) || !controls.hasControl(sControl)
        || !gbIsHelpInputKind(controls.kind(sControl)))
        return SubclassAnswer::PassOn;
    switch (uMsg) {
    case SubclassMessage::Help:
        glShowControlHelp(kWindow, sControl);
        // F1 is used up even when the control has no topic and nothing was shown.
        return SubclassAnswer::UsedUp;
    case SubclassMessage::MouseEntered:
        // An enabled control gets its help through F1 alone; the mouse path is for disabled ones.
        if (controls.enabled(sControl))
            return SubclassAnswer::PassOn;
        // Without a help file the mouse would bring the same box back at
        // every entry: it says so once in the run.
        if (gsHelpFile.isEmpty() && !gsControlHelpTopic(sControl).isEmpty()) {
            // The flag is touched only for a control that has a topic, so passing over one without
            // a topic doesn't spend the single message. F1 doesn't consult the flag and reports
            // the missing file each time.
            if (gbNoHelpFileShownOnEntry)
                return SubclassAnswer::PassOn;
            gbNoHelpFileShownOnEntry = true;
        }
        glShowControlHelp(kWindow, sControl);
        return SubclassAnswer::PassOn;
    }
    return SubclassAnswer::PassOn;
}

// ---- The sheet's side -----------------------------------------------------------------

void PropertySheet::mWatchInputControls()
{
    // Topics are filled before any control is watched, so the first event already finds its topic.
    // Repeated calls for later sheets cost nothing.
    gInitHelpTopics();
    // Emptied first, so that watching again doesn't list names twice or keep those of an earlier
    // sheet.
    gaSubclass.clear();
    for (const SheetControlRow &row : sheetInventory()) {
        const QString name = QString::fromLatin1(row.name);
        // The inventory may name controls this sheet doesn't have; only those present and of an
        // input kind are listed.
        if (gbIsHelpInputKind(row.kind) && m_c.hasControl(name))
            gaSubclass.append(tSubclassEntry {name});
    }
}

void PropertySheet::mUnwatchInputControls()
{
    // From here on glSubclassWndProc passes every event on untouched. The topic table stays filled
    // for the next sheet.
    gaSubclass.clear();
}

void PropertySheet::cmdHelp_Click()
{
    // The help file is tested before the page, the reverse of glShowControlHelp: without a file,
    // even a sheet kind that has no page gets the message.
    if (gsHelpFile.isEmpty()) {
        glShowMessage(2, 16, 48);
        return;
    }
    // The tag decides the kind. The tab strip's value is read for every kind but counts only on
    // the field sheet, where it must be 1 to 7 to yield a page.
    const QString page = gsSheetHelpPage(tag(), qint16(m_c.value(QString::fromLatin1(kSheetTabStripName))));
    if (page.isEmpty())
        return;
    help().showTopic(gsHelpFile, page);
}

const QList<SheetRule> &sheetHelpRules()
{
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid for callers that hold on to it.
    static const QList<SheetRule> rules = {
        {"cmdHelp", SheetEvent::Click, &PropertySheet::cmdHelp_Click},
    };
    return rules;
}

} // namespace qme
