// Next and Previous through the main tree, the window's key preview and the
// page switch of the field sheet's tab strip.

#include "properties/PropertySheet.h"

#include "host/Catalogue.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/Items.h"
#include "model/MainWindowServices.h"
#include "model/Messages.h"
#include "model/SheetChecks.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"
#include "validation/SheetInventory.h"
#include "properties/TreeWalks.h"
#include "store/TextRows.h"

namespace qme {

namespace {

const QString kWindow = QString::fromLatin1(kSheetWindowName);
const QString kTabs = QString::fromLatin1(kSheetTabStripName);

// The key codes and masks the window's key rules read.
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyB = 66;
constexpr int kMaskCtrl = 2;
constexpr int kMaskCtrlShift = 3;
constexpr qint32 kPageCount = 7;
constexpr qint32 kLabelPage = 2;
constexpr qint32 kMiscPage = 5;

// Ctrl+B: the zoom button of each box that has one.
struct ZoomOfBox
{
    const char *box;
    const char *button;
};
constexpr ZoomOfBox kCtrlBZooms[] = {
    {"txtDomainCode", "cmdDomainZoom"},       {"txtDomainPackage", "cmdDomainZoom"},
    {"txtLabelCode", "cmdLabelsZoom"},        {"txtGroupLabelCode", "cmdGroupLabelsZoom"},
    {"txtMessage", "cmdMessageZoom"},         {"txtFieldName", "cmdFieldNameZoom"},
    {"txtFieldZoomTo", "cmdZoomFieldZoom"},   {"txtIcon", "cmdIconZoom"},
    {"txtSearchDesc", "cmdZoomSearchDesc"},   {"txtZoomReturnField", "cmdZoomSessionTable"},
};
constexpr const char *kSessionTableZoom = "cmdZoomSessionTable";

} // namespace

const QList<SheetRule> &sheetNavigationRules()
{
    static const QList<SheetRule> rules = {
        {"cmdNext", SheetEvent::Click, &PropertySheet::cmdNext_Click},
        {"cmdPrev", SheetEvent::Click, &PropertySheet::cmdPrev_Click},
        {kSheetWindowName, SheetEvent::KeyDown, nullptr, nullptr, &PropertySheet::Form_KeyDown},
        {kSheetWindowName, SheetEvent::KeyPress, nullptr, &PropertySheet::Form_KeyPress},
        {kSheetTabStripName, SheetEvent::KeyDown, nullptr, nullptr, &PropertySheet::tabProperties_KeyDown},
    };
    return rules;
}

// ---- Next and Previous --------------------------------------------------------------

void PropertySheet::cmdNext_Click()
{
    mStepToNode(true);
}

void PropertySheet::cmdPrev_Click()
{
    mStepToNode(false);
}

void PropertySheet::mStepToNode(bool bForward)
{
    if (!gbReadOnlyMode()) {
        // The focused box is checked where it stands: the focus stays, and a
        // refusal has shown its own message. A field label code typed in its
        // box is left to the look-up that follows, as OK leaves it.
        if (!mbLabelCodeFocused()
            && !sheetChecks().gbValidateControl(m_c.activeControl(), 2, QString()))
            return;
        // A field label code typed and not shown yet stops the step as it
        // stops OK: it is looked up and shown, or refused with its own box,
        // and nothing is stored.
        if (mbShowNewLabelFirst())
            return;
        if (!mbSaveProperties()) {
            mTellNotStored();
            return;
        }
    }
    MainWindowServices &window = mainWindowServices();
    NodeTree &tree = window.tvwGroups();
    if (const Node *current = tree.selectedItem()) {
        Node *target = bForward ? gFollowingNodeOfKind(tree, current)
                                : gPrecedingNodeOfKind(tree, current);
        if (target) {
            tree.setSelectedItem(target);
            tree.setDropHighlight(target);
            mLoad(true);
            // Selected and highlighted already; the window scrolls it into view.
            window.SetFocusToNode(target->key());
        }
    }
    for (const char *combo : {"cboYesValue", "cboLinkedValue", "cboDataAli", "cboDefaultValue"})
        m_c.repaint(QString::fromLatin1(combo));
}

// ---- Keys -----------------------------------------------------------------------------

QString PropertySheet::msCtrlBZoomButton(const QString &focused, bool bSessionTableEnabled)
{
    for (const ZoomOfBox &entry : kCtrlBZooms) {
        if (focused != QLatin1String(entry.box))
            continue;
        if (QLatin1String(entry.button) == QLatin1String(kSessionTableZoom) && !bSessionTableEnabled)
            return QString();
        return QString::fromLatin1(entry.button);
    }
    return QString();
}

void PropertySheet::Form_KeyDown(int &KeyCode, int &Shift)
{
    const QString kind = tag();
    if (KeyCode == kKeyPageUp && Shift == 0 && kind != kFormSheet) {
        cmdPrev_Click();
        KeyCode = 0;
    }
    if (KeyCode == kKeyPageDown && Shift == 0 && kind != kFormSheet) {
        cmdNext_Click();
        KeyCode = 0;
    }
    // The pages turn round on the field sheet only: elsewhere the switch
    // would work on the shown group's or picture's index as on a field's.
    if (KeyCode == kKeyTab && (Shift == kMaskCtrlShift || Shift == kMaskCtrl) && kind == kFieldSheet) {
        qint32 tab = vars.miCurrentTab;
        if (Shift == kMaskCtrlShift)
            tab = tab <= 1 ? kPageCount : tab - 1;
        else
            tab = tab >= kPageCount ? 1 : tab + 1;
        // Selecting the tab runs the switch when it changes; the second run
        // finds the page shown and does nothing.
        m_c.setValue(kTabs, tab);
        tabProperties_Click();
        KeyCode = 0;
    }
    if (KeyCode == kKeyB && Shift == kMaskCtrl) {
        const QString button = msCtrlBZoomButton(
            m_c.activeControl(), m_c.enabled(QString::fromLatin1(kSessionTableZoom)));
        // The button's Click rule runs also while the button is disabled.
        if (!button.isEmpty())
            dispatch(button, SheetEvent::Click);
    }
}

bool PropertySheet::mbLabelCodeFocused()
{
    return tag() == kFieldSheet && m_c.activeControl() == QLatin1String("txtLabelCode");
}

// Enter checks the focused control and acts as OK. A field label code
// typed in its box is left to OK, which looks a new one up first and shows
// it before it stores anything.
void PropertySheet::Form_KeyPress(int &KeyAscii)
{
    if (KeyAscii != kKeyEnter)
        return;
    if (mbLabelCodeFocused() || sheetChecks().gbValidateControl(m_c.activeControl(), 2, QString()))
        cmdOk_Click();
    KeyAscii = 0;
}

void PropertySheet::tabProperties_KeyDown(int &KeyCode, int &Shift)
{
    Form_KeyDown(KeyCode, Shift);
}

// ---- The page switch ------------------------------------------------------------------

void PropertySheet::tabProperties_Click()
{
    // A tab selected while the switch runs waits for step 5, which reads the
    // selected tab afresh; only a click handled during the yield runs the
    // switch once more.
    if (m_inPageSwitch && !m_inPageSwitchYield)
        return;
    // A page chosen by a key while a box of the page shown has the focus:
    // the box is left for the tab strip, as a click on a tab leaves it,
    // before its page is hidden. Its check may refuse and select its page
    // again, which ends this switch.
    const qint32 chosen = m_c.value(kTabs);
    const QString focused = m_c.activeControl();
    if (chosen != vars.miCurrentTab && vars.miCurrentTab >= 1 && vars.miCurrentTab <= kPageCount
        && !focused.isEmpty() && glSheetPageOf(m_c, focused) == vars.miCurrentTab
        && m_c.canTakeFocus(kTabs)) {
        m_c.setFocus(kTabs);
    }
    const qint32 tab = m_c.value(kTabs);
    if (tab == vars.miCurrentTab && vars.mlLastTabFieldIndex == vars.mlIndex)
        return;
    const bool wasRunning = m_inPageSwitch;
    const bool wasYielding = m_inPageSwitchYield;
    m_inPageSwitch = true;
    m_inPageSwitchYield = false;

    const bool fieldShown = tag() == kFieldSheet && gbIsFieldSlot(vars.mlIndex);
    const bool refusalAfterAMissedAnswer =
        m_boxMarks.bPageForRefusedBox && gbCommandMarked(CommandMark::HostAnswerMissed);
    if (fieldShown && tab == kLabelPage && !refusalAfterAMissedAnswer
        && !m_c.text(QStringLiteral("txtLabelCode")).isEmpty()
        && m_c.text(QStringLiteral("lblLabelDescMOText")).isEmpty()) {
        busyPointer().setBusy(true);
        mlGetLabelData(false);
        busyPointer().setBusy(false);
    }
    if (fieldShown && tab == kMiscPage) {
        mReadTextRowOnce();
        mShowDocuAnswer();
    }
    if (tab == vars.miCurrentTab && !gbReadOnlyMode() && m_c.visible(kTabs)) {
        m_inPageSwitchYield = true;
        m_c.yield();
        m_inPageSwitchYield = false;
    }
    const qint32 shown = m_c.value(kTabs);
    if (shown != vars.miCurrentTab) {
        if (vars.miCurrentTab >= 1 && vars.miCurrentTab <= kPageCount)
            m_c.setVisible(gsSheetPageFrame(vars.miCurrentTab), false);
        mEnableTabFrame(shown, true);
        m_c.setVisible(gsSheetPageFrame(shown), true);
        vars.miCurrentTab = shown;
    }
    vars.mlLastTabFieldIndex = vars.mlIndex;

    m_inPageSwitch = wasRunning;
    m_inPageSwitchYield = wasYielding;
}

void PropertySheet::mReadTextRowOnce()
{
    if (!gbIsFieldSlot(vars.mlIndex))
        return;
    const tField &field = gaFields[size_t(vars.mlIndex)];
    if (!field.bStored || field.b302Loaded || !gLoadTable302(vars.mlIndex))
        return;
    // The load may have grown the model; the record is looked up again.
    tField &read = gaFields[size_t(vars.mlIndex)];
    read.b302Loaded = true;
    m_c.setText(QStringLiteral("txtInpRefExpr"), read.sInpRefExpr);
    m_c.setValue(QStringLiteral("chkSyncField"), read.bSyncField ? 1 : 0);
}

void PropertySheet::mShowDocuAnswer()
{
    // The host is asked for the name in the box, which may be an edited
    // name not stored yet: its answer belongs to that name only, so it is
    // filed in the slots bearing it, and the shown record keeps its own
    // state until its name is stored.
    const QString boxName = m_c.text(QStringLiteral("txtFieldName"));
    const QString name = boxName.trimmed();
    const tField &shown = gaFields[size_t(vars.mlIndex)];
    bool known = false;
    bool available = false;
    if (shown.sFieldName.trimmed() == name) {
        known = shown.bDocuChecked;
        available = shown.bDocuAvailable;
    } else {
        for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
            const tField &f = gaFields[size_t(slot)];
            if (f.lFieldId != -1 && f.bDocuChecked && f.sFieldName.trimmed() == name) {
                known = true;
                available = f.bDocuAvailable;
                break;
            }
        }
    }
    if (!known) {
        const HostAnswerWatch answer;
        available = gbFormFieldTechDocExists(boxName);
        // A missed answer is shown as no documentation, and asked again.
        if (answer.allReal())
            gFileDocuAnswer(name, available);
    }
    const QString docu = QStringLiteral("chkDocu");
    m_c.setEnabled(docu, false);
    m_c.setValue(docu, available ? 1 : 0);
    m_c.setEnabled(QStringLiteral("cmdDocuText"), !(gbReadOnlyMode() && !available));
}

} // namespace qme
