#include "properties/PropertySheet.h"

#include "host/globals.h"
#include "host/CallPath.h"
#include "host/FormData.h"
#include "host/HostTexts.h"
#include "layout/DesignChecks.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/FormVersions.h"
#include "model/CommandScope.h"
#include "model/DesignSnapshot.h"
#include "model/Messages.h"
#include "model/SheetChecks.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"
#include "properties/DisplayLength.h"
#include "properties/EnumLists.h"
#include "properties/SheetCaptions.h"
#include "validation/SheetInventory.h"
#include "properties/SheetStartKeys.h"
#include "properties/TreeWalks.h"
#include "properties/globals.h"
#include "store/DomainFetchers.h"
#include "store/EnumCache.h"
#include "store/LabelFetchers.h"
#include "validation/globals.h"

#include <QScopedValueRollback>

namespace qme {

namespace {

const QString kWindow = QString::fromLatin1(kSheetWindowName);
const QString kTabs = QString::fromLatin1(kSheetTabStripName);

// The five buttons of the row under every kind: name, Left and width.
struct ButtonPlace
{
    const char *name;
    int left;
    int width;
};
constexpr ButtonPlace kButtonRow[] = {
    {"cmdPrev", 3240, 420},  {"cmdNext", 3795, 420},   {"cmdOk", 4440, 1140},
    {"cmdCancel", 5670, 1140}, {"cmdHelp", 6975, 1140},
};
constexpr int kButtonHeight = 360;
constexpr int kWindowWidth = 8160;
constexpr int kTabStripDesignHeight = 5700;
constexpr int kContainerLeft = 120;
constexpr int kContainerTop = 90;

// The containers of the four kinds with their sizes.
struct ContainerSize
{
    const char *name;
    int width;
    int height; // 0: the height is the kind's own business
};
constexpr ContainerSize kContainers[] = {
    {"fraForm", 7995, 1995},
    {"fraGroups", 7995, 7000},
    {"tabProperties", 7995, kTabStripDesignHeight},
    {"fraPictures", 7995, 5595},
};

// The controls a user edits: what mInitForSelectedNode enables and
// read-only mode disables.
bool isInputKind(SheetControlKind kind)
{
    switch (kind) {
    case SheetControlKind::CheckBox:
    case SheetControlKind::TextBox:
    case SheetControlKind::MultiLineTextBox:
    case SheetControlKind::OptionButton:
    case SheetControlKind::Button:
    case SheetControlKind::ZoomButton:
    case SheetControlKind::DropDownList:
    case SheetControlKind::ComboBox:
        return true;
    default:
        return false;
    }
}

QString eventKey(const QString &control, SheetEvent event)
{
    return control + QLatin1Char('|') + QString::number(int(event));
}

NodeTree *mainTree()
{
    MainWindowServices *window = installedMainWindowServices();
    return window ? &window->tvwGroups() : nullptr;
}

Node *selectedNode()
{
    NodeTree *tree = mainTree();
    return tree ? tree->selectedItem() : nullptr;
}

} // namespace

const QList<SheetRule> &sheetRules()
{
    static const QList<SheetRule> rules = [] {
        QList<SheetRule> all;
        for (const QList<SheetRule> *family :
             {&sheetCoreRules(), &sheetBoxRules(), &sheetNavigationRules(), &sheetHelpRules(),
              &sheetZoomRules(), &sheetLookupRules()})
            all += *family;
        return all;
    }();
    return rules;
}

const QList<SheetRule> &sheetCoreRules()
{
    static const QList<SheetRule> rules = {
        {"cmdOk", SheetEvent::Click, &PropertySheet::cmdOk_Click},
        {"cmdCancel", SheetEvent::Click, &PropertySheet::cmdCancel_Click},
        {"cmdOk", SheetEvent::LostFocus, &PropertySheet::cmdOk_LostFocus},
        {"cmdCancel", SheetEvent::LostFocus, &PropertySheet::cmdCancel_LostFocus},
        {"tabProperties", SheetEvent::Click, &PropertySheet::tabProperties_Click},

        // The label code and size boxes and the MO length link.
        {"txtLabelCode", SheetEvent::GotFocus, &PropertySheet::txtLabelCode_GotFocus},
        {"txtLabelCode", SheetEvent::LostFocus, &PropertySheet::txtLabelCode_LostFocus},
        {"txtGroupLabelCode", SheetEvent::GotFocus, &PropertySheet::txtGroupLabelCode_GotFocus},
        {"txtGroupLabelCode", SheetEvent::LostFocus, &PropertySheet::txtGroupLabelCode_LostFocus},
        {"txtLabelCodePict", SheetEvent::GotFocus, &PropertySheet::txtLabelCodePict_GotFocus},
        {"txtLabelCodePict", SheetEvent::LostFocus, &PropertySheet::txtLabelCodePict_LostFocus},
        {"txtLabelLengthSO", SheetEvent::GotFocus, &PropertySheet::txtLabelLengthSO_GotFocus},
        {"txtLabelLengthSO", SheetEvent::LostFocus, &PropertySheet::txtLabelLengthSO_LostFocus},
        {"txtLabelHeightSO", SheetEvent::GotFocus, &PropertySheet::txtLabelHeightSO_GotFocus},
        {"txtLabelHeightSO", SheetEvent::LostFocus, &PropertySheet::txtLabelHeightSO_LostFocus},
        {"txtLabelLengthMO", SheetEvent::GotFocus, &PropertySheet::txtLabelLengthMO_GotFocus},
        {"txtLabelLengthMO", SheetEvent::LostFocus, &PropertySheet::txtLabelLengthMO_LostFocus},
        {"txtLabelHeightMO", SheetEvent::GotFocus, &PropertySheet::txtLabelHeightMO_GotFocus},
        {"txtLabelHeightMO", SheetEvent::LostFocus, &PropertySheet::txtLabelHeightMO_LostFocus},
        {"txtLabelLenPict", SheetEvent::GotFocus, &PropertySheet::txtLabelLenPict_GotFocus},
        {"txtLabelLenPict", SheetEvent::LostFocus, &PropertySheet::txtLabelLenPict_LostFocus},
        {"txtLabelHghtPict", SheetEvent::GotFocus, &PropertySheet::txtLabelHghtPict_GotFocus},
        {"txtLabelHghtPict", SheetEvent::LostFocus, &PropertySheet::txtLabelHghtPict_LostFocus},
        {"chkLinkLabLenToDispLen", SheetEvent::Click, &PropertySheet::chkLinkLabLenToDispLen_Click},
        // Domain data and control defaults.
        {"chkLinkDisplFormatToDomain", SheetEvent::Click, &PropertySheet::chkLinkDisplFormatToDomain_Click},
        {"chkLinkMaxDisplLenToDomain", SheetEvent::Click, &PropertySheet::chkLinkMaxDisplLenToDomain_Click},
        {"chkLinkMaxInpLenToDomain", SheetEvent::Click, &PropertySheet::chkLinkMaxInpLenToDomain_Click},
        {"chkLinkDisplFormatToDomain", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkLinkMaxDisplLenToDomain", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkLinkMaxInpLenToDomain", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        // Enabling rules of the field sheet.
        {"chkDependent", SheetEvent::Click, &PropertySheet::chkDependent_Click},
        {"chkViewField", SheetEvent::Click, &PropertySheet::chkViewField_Click},
        {"txtElement", SheetEvent::LostFocus, &PropertySheet::txtElement_LostFocus},
        // Check box, option button and list rules.
        {"chkSingleOcc", SheetEvent::Click, &PropertySheet::chkSingleOcc_Click},
        {"chkMultiOcc", SheetEvent::Click, &PropertySheet::chkMultiOcc_Click},
        {"chkShowGroupBox", SheetEvent::Click, &PropertySheet::chkShowGroupBox_Click},
        {"chkSelection", SheetEvent::Click, &PropertySheet::chkSelection_Click},
        {"chkDragDropPict", SheetEvent::Click, &PropertySheet::chkDragDropPict_Click},
        {"cboFieldType", SheetEvent::Click, &PropertySheet::cboFieldType_Click},
        {"cboFieldType", SheetEvent::LostFocus, &PropertySheet::cboFieldType_LostFocus},
        {"chkNoControl", SheetEvent::Click, &PropertySheet::chkNoControl_Click},
        {"chkDefault", SheetEvent::Click, &PropertySheet::chkDefault_Click},
        {"cboDefaultValue", SheetEvent::Change, &PropertySheet::cboDefaultValue_Change},
        {"cboDefaultValue", SheetEvent::Click, &PropertySheet::cboDefaultValue_Click},
        {"cboLabelPosition", SheetEvent::LostFocus, &PropertySheet::cboLabelPosition_LostFocus},
        {"chkFieldInMultiOcc", SheetEvent::Click, &PropertySheet::chkFieldInMultiOcc_Click},
        {"chkFieldInSingleOcc", SheetEvent::Click, &PropertySheet::chkFieldInSingleOcc_Click},
        {"chkMultiCurrency", SheetEvent::Click, &PropertySheet::chkMultiCurrency_Click},
        {"cboFieldZoom", SheetEvent::Click, &PropertySheet::cboFieldZoom_Click},
        {"optCheckbox", SheetEvent::Click, &PropertySheet::optCheckbox_Click},
        {"optListbox", SheetEvent::Click, &PropertySheet::optListbox_Click},
        {"optOptionset", SheetEvent::Click, &PropertySheet::optOptionset_Click},
        {"optStrNormal", SheetEvent::Click, &PropertySheet::optStrNormal_Click},
        {"optStrList", SheetEvent::Click, &PropertySheet::optStrList_Click},
        {"optStrCombo", SheetEvent::Click, &PropertySheet::optStrCombo_Click},
        {"optStrUrlArea", SheetEvent::Click, &PropertySheet::optStrUrlArea_Click},
        // Leaving these only ends a pending skip of the focus check.
        {"chkSingleOcc", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkMultiOcc", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkGroupInSingleOcc", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkGroupInMultiOcc", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkShowGroupBox", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkRepeatingGroup", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"optGroupAlignmentDef", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"optGroupAlignmentSpec", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"cboLabelPosPict", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkNoControl", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkDefault", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkMandatoryInput", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkFieldInMultiOcc", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkFieldInSingleOcc", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkDependent", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkImmediateBehind", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"chkEchoField", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        {"cboFieldZoom", SheetEvent::LostFocus, &PropertySheet::mClearValidationFailed_LostFocus},
        // Table field definition.
    };
    return rules;
}

PropertySheet::PropertySheet(SheetControls &controls, std::function<QSize()> screenTwips)
    : m_c(controls), m_screenTwips(std::move(screenTwips))
{
    for (const SheetRule &rule : sheetRules()) {
        const QString key = eventKey(QString::fromLatin1(rule.control), rule.event);
        if (m_rules.contains(key))
            qFatal("Two rules for one event of %s", rule.control);
        m_rules.insert(key, &rule);
    }

    // The window's design: its width, the button row, the containers of
    // the kinds and the seven pages of the field sheet.
    m_c.setWidth(kWindow, kWindowWidth);
    for (const ButtonPlace &button : kButtonRow) {
        const QString name = QString::fromLatin1(button.name);
        m_c.setLeft(name, button.left);
        m_c.setWidth(name, button.width);
        m_c.setHeight(name, kButtonHeight);
    }
    for (const ContainerSize &container : kContainers) {
        const QString name = QString::fromLatin1(container.name);
        m_c.setWidth(name, container.width);
        m_c.setHeight(name, container.height);
    }
    for (qint32 page = 1; page <= 7; ++page) {
        const QString frame = gsSheetPageFrame(page);
        m_c.setLeft(frame, 200);
        m_c.setTop(frame, 600);
        m_c.setWidth(frame, 7800);
        m_c.setHeight(frame, page == 1 ? 5000 : 5085);
    }
    m_c.setEventSink(this);
}

PropertySheet::~PropertySheet()
{
    m_c.setEventSink(nullptr);
}

QString PropertySheet::tag() const
{
    return m_c.tag(kWindow);
}

// ---- The window's life --------------------------------------------------------------

void PropertySheet::Form_Load()
{
    gbPropertiesLoaded = true;
    busyPointer().setBusy(true);
    NodeTree *tree = mainTree();
    if (tree && tree->count() > 0 && gbTreeVisible)
        mTranslateCaptionsAndLists();
    else
        m_c.setVisible(kWindow, false);
    mWatchInputControls();
    busyPointer().setBusy(false);
}

void PropertySheet::mTranslateCaptionsAndLists()
{
    mFillCaptions();
    mFillEnumLists();
    m_c.setHeight(kWindow, m_c.height(kTabs) + 1000);
    mCentre();
    m_setUpDone = true;
}

void PropertySheet::mFillCaptions()
{
    HostFill::Run fill(m_captionFill);
    mTranslateCaptions(m_c);
}

void PropertySheet::mFillEnumLists()
{
    HostFill::Run fill(m_listFill);
    if (!gFillEnumsWhereDue())
        fill.fail();
    mFillLists(m_c);
}

void PropertySheet::mCentre()
{
    const QSize screen = m_screenTwips ? m_screenTwips() : QSize();
    m_c.setTop(kWindow, (screen.height() - m_c.height(kWindow)) / 2);
    m_c.setLeft(kWindow, (screen.width() - m_c.width(kWindow)) / 2);
}

bool PropertySheet::Form_QueryUnload(int unloadMode)
{
    if (unloadMode != 0)
        return false;
    cmdCancel_Click();
    return true;
}

void PropertySheet::Form_Unload()
{
    gbPropertiesLoaded = false;
    mUnwatchInputControls();
}

void PropertySheet::Form_GotFocus()
{
    m_c.repaint(kWindow);
}

// ---- Loading a node -----------------------------------------------------------------

bool PropertySheet::selectedNodeShowable(const Node *node) const
{
    if (!node)
        return false;
    const QString &key = node->key();
    const qint32 index = glKeyIndex(key);
    if (key.startsWith(QLatin1String("g_")))
        return index >= 0 && size_t(index) < gaGroups.size();
    if (gbIsFieldKey(key))
        return gbIsFieldSlot(index);
    return false;
}

void PropertySheet::mLoad(bool AlreadyVisible)
{
    Node *node = selectedNode();
    if (!selectedNodeShowable(node)) {
        // Nothing to show: the editor gets its lock back at once.
        if (!AlreadyVisible)
            mainWindowServices().mToggleEnablingQME();
        return;
    }
    busyPointer().setBusy(true);
    if (!m_setUpDone && gbTreeVisible) {
        mTranslateCaptionsAndLists();
    } else if (m_setUpDone) {
        // What an earlier load could not fill completely is filled again.
        if (m_captionFill.due())
            mFillCaptions();
        if (m_listFill.due())
            mFillEnumLists();
    }

    mApplyVersionGating(m_c);

    // The record the sheet shows is read whole before it is shown: the
    // domains and their constants, the table-field definition of a field,
    // and what the fill reads (mbFillProperties). A read that met the
    // dictionary in use (which answers every later call of the command at
    // once, after a caption's as well), that the host refused or whose
    // answer could not be read whole would show the record otherwise than
    // it is, and OK would store that: no sheet is shown then, with one
    // answer and the model as it was. The captions and texts that stand in
    // by their codes (the window's, the labels, the documentation check) are
    // asked again at their next use.
    const DesignSnapshot before;
    const DictionaryInUseWatch inUse;
    bool recordRead = true;
    {
        const HostAnswerWatch reads;
        {
            // The domains of the design's fields, the one shown among them.
            const OnlyDomainsOfFields ofFields;
            gFetchDomains();
            gFetchEnumConstants();
        }
        const qint32 index = glKeyIndex(node->key());
        if (gbIsFieldKey(node->key()) && !gaFields[size_t(index)].bTableFieldChecked)
            gFetchTableFieldInfo();
        recordRead = reads.allReal();
    }
    if (!recordRead) {
        mNotShownForLackOfAnswers(before, inUse.met());
        busyPointer().setBusy(false);
        return;
    }

    vars.mlIndex = glKeyIndex(node->key());
    vars.msOldNodeImage = node->image();
    vars.msNodeImage = vars.msOldNodeImage;

    if (gbIsFieldKey(node->key())) {
        const tField &field = gaFields[size_t(vars.mlIndex)];
        vars.mbCurrentTableRef = field.bTableRef;
        vars.mbCurrentIsTableField = field.bIsTableField;
        vars.mbCurrentTableMandatory = field.bTableMandatory;
    }

    if (!AlreadyVisible)
        mHideAllFrames();

    mInitForSelectedNode();
    if (!mbFillProperties()) {
        mNotShownForLackOfAnswers(before, inUse.met());
        busyPointer().setBusy(false);
        return;
    }

    const QString kind = tag();
    QString container;
    if (kind == kFieldSheet) {
        mSizeForFieldDlg();
        m_c.setText(kWindow, gsGetLabel(QStringLiteral("qmfrm.PropField"), 11));
        container = kTabs;
    } else if (kind == kFormSheet) {
        mSizeForFormDlg();
        m_c.setText(kWindow, gsGetLabel(QStringLiteral("qmfrm.PropForm"), 11));
        container = QStringLiteral("fraForm");
    } else if (kind == kGroupSheet) {
        mSizeForGroupDlg();
        m_c.setText(kWindow, gsGetLabel(QStringLiteral("qmfrm.PropGroup"), 11));
        container = QStringLiteral("fraGroups");
    } else if (kind == kPictureSheet) {
        mSizeForFieldDlg();
        m_c.setText(kWindow, gsGetLabel(QStringLiteral("qmfrm.PropPict"), 11));
        container = QStringLiteral("fraPictures");
    }
    if (!container.isEmpty()) {
        m_c.setLeft(container, kContainerLeft);
        m_c.setTop(container, kContainerTop);
        m_c.setVisible(container, true);
    }
    if (kind == kFieldSheet) {
        if (!vars.mbFieldTabsInitialised) {
            vars.miCurrentTab = 1;
            m_c.setValue(kTabs, 1);
            m_c.setVisible(gsSheetPageFrame(1), true);
            vars.mbFieldTabsInitialised = true;
        }
        // The fill has replaced what the page showed, also for the record
        // shown last: the page's own data is fetched again.
        vars.mlLastTabFieldIndex = -1;
        tabProperties_Click();
    } else if (kind == kPictureSheet) {
        mApplyPictureRows();
    }

    if (gbReadOnlyMode())
        mApplyReadOnly();

    m_c.setVisible(kWindow, true);
    m_c.yield();
    m_c.setFocus(QStringLiteral("cmdOk"));
    busyPointer().setBusy(false);
}

void PropertySheet::mNotShownForLackOfAnswers(const DesignSnapshot &before, bool inUseMet)
{
    before.restore();
    mHideAndUnlock();
    gLogMessage(kSheetNotReadText);
    // The in-use answer once a command; a refused call has shown the
    // host's box, after which the sheet says what became of it.
    if (inUseMet || gbDictionaryInUseInCommand())
        gTellDictionaryInUse(kDictionaryInUseReadText);
    else
        prompts().messageBox(kSheetNotReadText, vbExclamation | vbOKOnly, kApplicationTitle);
}

void PropertySheet::mApplyPictureRows()
{
    static const char *const sizeControls[] = {"lblPictureWidth", "txtPictureWidth",
                                               "lblPictureHeight", "txtPictureHeight"};
    const bool sizes = gbFormVersionSupports(256);
    for (const char *name : sizeControls)
        m_c.setVisible(QString::fromLatin1(name), sizes);
    if (gbFormVersionSupports(512)) {
        m_c.setVisible(QStringLiteral("chkDragDropPict"), true);
        return;
    }
    // Without the drag-and-drop box every row below it moves up into its place.
    m_c.setVisible(QStringLiteral("chkDragDropPict"), false);
    m_c.setTop(QStringLiteral("chkImmediateBehindPict"), 1800);
    for (const char *name : sizeControls)
        m_c.setTop(QString::fromLatin1(name), 2200);
}

void PropertySheet::mApplyReadOnly()
{
    for (const SheetControlRow &row : sheetInventory()) {
        if (isInputKind(row.kind) && QLatin1String(row.container).startsWith(QLatin1String("fra")))
            m_c.setEnabled(QString::fromLatin1(row.name), false);
    }
    for (const char *name : {"cmdLabelsZoom", "cmdLabelsZoomPict", "cmdGroupLabelsZoom"})
        m_c.setEnabled(QString::fromLatin1(name), true);
}

void PropertySheet::mSizeForFormDlg()
{
    m_c.setHeight(kWindow, 3300);
    for (const ButtonPlace &button : kButtonRow)
        m_c.setTop(QString::fromLatin1(button.name), 2300);
}

void PropertySheet::mSizeForGroupDlg()
{
    m_c.setHeight(kWindow, 8100);
    for (const ButtonPlace &button : kButtonRow)
        m_c.setTop(QString::fromLatin1(button.name), 7100);
}

void PropertySheet::mSizeForFieldDlg()
{
    m_c.setHeight(kWindow, 6800);
    for (const ButtonPlace &button : kButtonRow)
        m_c.setTop(QString::fromLatin1(button.name), 5870);
    m_c.setHeight(kTabs, kTabStripDesignHeight);
}

void PropertySheet::mHideAllFrames()
{
    for (const char *name : {"tabProperties", "fraGroups", "fraForm", "fraPictures"})
        m_c.setVisible(QString::fromLatin1(name), false);
    for (qint32 page = 1; page <= 7; ++page)
        m_c.setVisible(gsSheetPageFrame(page), false);
}

void PropertySheet::mEnableTabFrame(qint32 iTab, bool bEnabled)
{
    if (iTab >= 1 && iTab <= 7)
        m_c.setEnabled(gsSheetPageFrame(iTab), bEnabled);
}

void PropertySheet::mInitForSelectedNode()
{
    // 1. Every input control is usable again: the rules of the node shown
    //    before and read-only mode are undone.
    for (const SheetControlRow &row : sheetInventory()) {
        if (isInputKind(row.kind))
            m_c.setEnabled(QString::fromLatin1(row.name), true);
    }

    Node *node = selectedNode();
    if (!node)
        return;
    const QString &key = node->key();
    const QString prefix = key.left(2);
    if (prefix != QLatin1String("g_") && prefix != QLatin1String("f_")
        && prefix != QLatin1String("p_")) {
        return;
    }
    const bool mainTable = !gbMainTableUnavailable();
    const qint32 index = glKeyIndex(key);
    auto enable = [this](const char *name, bool on) {
        m_c.setEnabled(QString::fromLatin1(name), on);
    };

    if (key == kRootKey) {
        m_c.setTag(kWindow, kFormSheet);
        enable("cmdPrev", false);
        enable("cmdNext", false);
        enable("chkSingleOcc", mainTable);
        enable("chkMultiOcc", mainTable);
        return;
    }

    // Previous and Next step to nodes of the same kind below the form.
    NodeTree &tree = *node->tree();
    enable("cmdNext", gFollowingNodeOfKind(tree, node) != nullptr);
    enable("cmdPrev", gPrecedingNodeOfKind(tree, node) != nullptr);

    if (prefix == QLatin1String("g_")) {
        m_c.setTag(kWindow, kGroupSheet);
        QString otherText;
        qint16 reason = 0;
        enable("chkRepeatingGroup", gbCanBeRepeatingGroup(node, otherText, reason));
        bool fieldChild = false;
        for (Node *child = node->firstChild(); child; child = child->next())
            fieldChild = fieldChild || gbIsFieldKey(child->key());
        enable("optGroupAlignmentDef", fieldChild);
        enable("optGroupAlignmentEqu", fieldChild);
        enable("optGroupAlignmentSpec", fieldChild);
        enable("chkGroupInSingleOcc", mainTable);
        enable("chkGroupInMultiOcc", mainTable);
        const Node *parent = node->parent();
        const qint32 parentIndex = parent ? glKeyIndex(parent->key()) : -1;
        const bool besideAllowed = parentIndex >= 0 && size_t(parentIndex) < gaGroups.size()
            && gaGroups[size_t(parentIndex)].iGroupWidth > 1;
        enable("chkGrpBeside", besideAllowed);
        enable("chkSelection", !mainTable);
        enable("txtParentTable", !mainTable);
        enable("cmdParentTableZoom", !mainTable);
        return;
    }

    if (prefix == QLatin1String("p_")) {
        m_c.setTag(kWindow, kPictureSheet);
        enable("chkSingleOccPict", mainTable);
        enable("chkMultiOccPict", mainTable);
        enable("chkDragDropPict", mainTable);
        if (!mainTable)
            m_c.setValue(QStringLiteral("chkDragDropPict"), 0);
        enable("chkImmediateBehindPict", node->childCount() > 0);
        return;
    }

    m_c.setTag(kWindow, kFieldSheet);
    if (!mainTable) {
        for (const char *name : {"chkLinkLabLenToDispLen", "txtLabelLengthMO", "txtLabelHeightMO",
                                 "chkFieldInMultiOcc", "chkFieldInSingleOcc", "cmdFieldNameZoom"})
            enable(name, false);
    }
    const tField &field = gaFields[size_t(index)];
    const QString linked = QStringLiteral("cboLinkedValue");
    enable("cboLinkedValue", false);
    m_c.clearList(linked);
    enable("chkAutoEnable", node->childCount() > 0 && field.lControl == 3);
    const Node *parent = node->parent();
    if (parent && gbIsFieldKey(parent->key())) {
        const qint32 parentSlot = glKeyIndex(parent->key());
        if (gbIsFieldSlot(parentSlot) && gaFields[size_t(parentSlot)].lControl == 3) {
            enable("cboLinkedValue", true);
            mFillLinkedValue(m_c, gaFields[size_t(parentSlot)].nDomainIndex);
            msSetEnum(m_c, linked, gaFields[size_t(index)].iLinkedConst);
        }
        enable("chkDependent", true);
    } else {
        enable("chkDependent", gbPreviousNodeIsField(node));
    }
    m_c.setVisible(QStringLiteral("cboDefaultValue"), false);
    m_c.setTabStop(QStringLiteral("txtDefaultValue"), true);
    const bool searchDesc = vars.mbCurrentIsTableField && vars.mbCurrentTableRef;
    enable("txtSearchDesc", searchDesc);
    enable("cmdZoomSearchDesc", searchDesc);
    bool command = false;
    for (const tSpecificCommand &specific : gaSpecificCommands)
        command = command || (specific.lFieldId == index && specific.nSpecificCommandId >= 0);
    enable("chkImmediateBehind", node->childCount() > 0 || command);
    for (qint32 page = 1; page <= 7; ++page)
        m_c.setVisible(gsSheetPageFrame(page), false);
    const qint32 tab = m_c.value(kTabs);
    mEnableTabFrame(tab, true);
    m_c.setVisible(gsSheetPageFrame(tab), true);
    vars.miCurrentTab = tab;
}

// ---- Fill and store -----------------------------------------------------------------

// mbFillProperties is in SheetFill.cpp.

bool PropertySheet::mbSaveProperties()
{
    m_boxMarks.bNotStoredTold = false;
    if (!mbCheckUncheckedZoomBoxes())
        return false;
    const QString kind = tag();
    if (kind == kFormSheet)
        return mbSaveFormProperties();
    if (kind == kGroupSheet)
        return mbSaveGroupProperties();
    if (kind == kPictureSheet)
        return mbSavePictureProperties();
    if (kind == kFieldSheet)
        return mbSaveFieldProperties();
    return true;
}

// ---- Events ---------------------------------------------------------------------------

void PropertySheet::mHideAndUnlock()
{
    MainWindowServices &window = mainWindowServices();
    window.mToggleEnablingQME();
    window.setFocus();
    m_c.setVisible(kWindow, false);
}

bool gbStoringButton(const QString &control)
{
    return control == QLatin1String("cmdOk") || control == QLatin1String("cmdNext")
        || control == QLatin1String("cmdPrev");
}

void PropertySheet::cmdOk_Click()
{
    if (gbReadOnlyMode()) {
        cmdCancel_Click();
        return;
    }
    if (mbShowNewLabelFirst())
        return;
    if (mbSaveProperties()) {
        mHideAndUnlock();
        return;
    }
    mTellNotStored();
}

// A field label code typed but not looked up yet (left for its zoom button,
// or OK, Next or Previous given from its box by the keyboard): its check
// fills the label's texts and sizes as a label picked in the zoom fills
// them, and OK (or the step) stops there with the label page shown and the
// focus in the code box, so that what the next OK or step stores is what
// the sheet shows. A code the check refuses has shown its box and kept the
// sheet on the node too. True when the command stopped.
bool PropertySheet::mbShowNewLabelFirst()
{
    const QString code = QStringLiteral("txtLabelCode");
    if (tag() != kFieldSheet || m_c.text(code).isEmpty() || m_c.text(code) == gsOldLabelCode
        || m_c.text(code) == vars.msLabelCodeShown)
        return false;
    // The user's command asks for the look-up: the skip a refusal left
    // behind (of this code, kept as typed) does not pass it unlooked-at.
    vars.mbValidationFailed = false;
    if (mbValidateBeforeStore(code, 2, QString())) {
        gShowSheetPageOf(m_c, code);
        if (m_c.canTakeFocus(code))
            m_c.setFocus(code);
    }
    return true;
}

// A store refused because the dictionary was in use has had its one
// answer: the in-use box; one refused because a domain's definition could
// not be read, or because the name is one the load removes, has had the
// box that names it.
void PropertySheet::mTellNotStored()
{
    if (m_boxMarks.bNotStoredTold)
        return;
    if (!gbDictionaryInUseInCommand() && !gbDomainRefusalToldInCommand()
        && !gbLoadRemovalToldInCommand())
        glShowMessage(2, 11, 48);
}

void PropertySheet::cmdCancel_Click()
{
    if (tag() == kFieldSheet && gbIsFieldSlot(vars.mlIndex)) {
        tField &field = gaFields[size_t(vars.mlIndex)];
        if (field.nDomainIndex != vars.miOldDomainIndex)
            field.nDomainIndex = vars.miOldDomainIndex;
        if (field.sTableDefault != vars.msOldTableDefault)
            field.sTableDefault = vars.msOldTableDefault;
    }
    mHideAndUnlock();
}

void PropertySheet::cmdOk_LostFocus()
{
    vars.mbValidationFailed = false;
}

void PropertySheet::cmdCancel_LostFocus()
{
    vars.mbValidationFailed = false;
}

// tabProperties_Click, the page switch, is in SheetNavigation.cpp.

// ---- The focus check ------------------------------------------------------------------

bool PropertySheet::mbValidate_OnLostFocus(const QString &control, qint16 iLevel,
                                           const QString &sType)
{
    return mbFocusCheck(control, iLevel, sType, true);
}

bool PropertySheet::mbValidateBeforeStore(const QString &control, qint16 iLevel,
                                          const QString &sType)
{
    return mbFocusCheck(control, iLevel, sType, false);
}

bool PropertySheet::mbFocusCheck(const QString &control, qint16 iLevel, const QString &sType,
                                 bool bCancelPasses)
{
    // Leaving a box for Cancel checks nothing.
    if (bCancelPasses && m_c.activeControl() == QLatin1String("cmdCancel"))
        return true;
    // The check after a failed one is skipped once.
    if (vars.mbValidationFailed) {
        vars.mbValidationFailed = false;
        return true;
    }
    // A refused box is taking the focus back: the control that loses it on
    // the way is not checked, so that no second refusal sends the focus
    // away again.
    if (!m_sRefusedBox.isEmpty()) {
        if (m_c.activeControl() == m_sRefusedBox && control != m_sRefusedBox)
            return true;
        m_sRefusedBox.clear();
    }
    const bool passed = sheetChecks().gbValidateControl(control, iLevel, sType);
    if (!passed || (iLevel & 2) != 0)
        mNoteZoomBoxChecked(control, passed);
    // Only the check of a box being left: a button's own checks run in its
    // click.
    if (const QString receiving = m_c.activeControl();
        bCancelPasses && gbCommandMarked(CommandMark::DictionaryInUseTold)
        && gbStoringButton(receiving))
        m_boxMarks.sClickAfterInUse = receiving;
    if (const QString receiving = m_c.activeControl();
        bCancelPasses && gbCommandMarked(CommandMark::LabelSizeMoUnknownTold)
        && gbStoringButton(receiving))
        m_boxMarks.sClickAfterMoSizeTold = receiving;
    if (passed)
        return true;
    vars.mbValidationFailed = true;

    const QScopedValueRollback quietPage(m_boxMarks.bPageForRefusedBox, true);
    gShowSheetPageOf(m_c, control);
    QString target;
    if (m_c.enabled(control) && m_c.visible(control)) {
        target = control;
    } else if (tag() == kFieldSheet) {
        m_c.setValue(kTabs, 1);
        const QString name = QStringLiteral("txtFieldName");
        if (m_c.canTakeFocus(name))
            target = name;
    }
    if (!target.isEmpty()) {
        if (target != m_c.activeControl() && m_c.canTakeFocus(target))
            m_sRefusedBox = target;
        m_c.setFocus(target);
    }
    return false;
}

// ---- What the property checks read of the sheet ---------------------------------------

bool PropertySheet::msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr)
{
    return qme::msGetRefTable(m_c, vars, sPack, sMod, sTableNr);
}

qint16 PropertySheet::mCalculateFieldLength()
{
    return qme::mCalculateFieldLength(m_c, vars);
}

// ---- Services of the sheet ------------------------------------------------------------

bool PropertySheet::isVisible() const
{
    return m_c.visible(kWindow);
}

void PropertySheet::setEnabled(bool enabled)
{
    m_c.setEnabled(kWindow, enabled);
}

void PropertySheet::setZoomSessionTableTag(const QString &tag)
{
    m_c.setTag(QStringLiteral("cmdZoomSessionTable"), tag);
}

// ---- Events to rules --------------------------------------------------------------------

// Every rule the window runs is one command (or part of the command that
// runs it): a click on OK, Next or a zoom button, a page change, a key or
// a box left waits for a lock once and says once that the dictionary is in
// use, however many host calls its rules make.
void PropertySheet::dispatch(const QString &control, SheetEvent event, int *a, int *b)
{
    // A box left for OK, Next or Previous whose check met the dictionary in
    // use has given the press its answer: the click that ends the press
    // meets the same lock and says nothing more, so that one press stores
    // nothing and shows one box; one whose check told that the MO label
    // does not exist in its size has told the click's refusal of that size
    // too. Any other click or key ends that.
    bool inUseAnswered = false;
    bool moSizeTold = false;
    if (event == SheetEvent::Click || event == SheetEvent::KeyPress || event == SheetEvent::KeyDown) {
        inUseAnswered = event == SheetEvent::Click && control == m_boxMarks.sClickAfterInUse;
        m_boxMarks.sClickAfterInUse.clear();
        moSizeTold = event == SheetEvent::Click && control == m_boxMarks.sClickAfterMoSizeTold;
        m_boxMarks.sClickAfterMoSizeTold.clear();
    }
    const SheetRule *rule = m_rules.value(eventKey(control, event));
    if (!rule)
        return;
    const CommandScope command;
    if (inUseAnswered) {
        gSetCommandMark(CommandMark::DictionaryInUseMet);
        gSetCommandMark(CommandMark::DictionaryInUseTold);
    }
    if (moSizeTold)
        gSetCommandMark(CommandMark::LabelSizeMoUnknownTold);
    if (rule->rule)
        (this->*(rule->rule))();
    else if (rule->handler)
        rule->handler(*this);
    else if (rule->keyPress && a)
        (this->*(rule->keyPress))(*a);
    else if (rule->keyDown && a && b)
        (this->*(rule->keyDown))(*a, *b);
}

void PropertySheet::sheetClick(const QString &control)
{
    dispatch(control, SheetEvent::Click);
}

void PropertySheet::sheetChange(const QString &control)
{
    mNoteZoomBoxEdited(control);
    dispatch(control, SheetEvent::Change);
}

// A focus move has ended on control: a refused box that was taking the
// focus back has it now.
void PropertySheet::sheetGotFocus(const QString &control)
{
    m_sRefusedBox.clear();
    dispatch(control, SheetEvent::GotFocus);
}

void PropertySheet::sheetLostFocus(const QString &control)
{
    dispatch(control, SheetEvent::LostFocus);
}

// The window sees every key first; a key it uses up (0) goes no further.
void PropertySheet::sheetKeyPress(const QString &control, int &keyAscii)
{
    dispatch(kWindow, SheetEvent::KeyPress, &keyAscii);
    if (keyAscii != 0 && control != kWindow)
        dispatch(control, SheetEvent::KeyPress, &keyAscii);
}

void PropertySheet::sheetKeyDown(const QString &control, int &keyCode, int &shift)
{
    dispatch(kWindow, SheetEvent::KeyDown, &keyCode, &shift);
    if (keyCode != 0 && control != kWindow)
        dispatch(control, SheetEvent::KeyDown, &keyCode, &shift);
}

// A pasted character is no key: the window's key preview (Enter checks and
// presses OK) does not see it, the box's own rule does.
void PropertySheet::sheetPastedKeyPress(const QString &control, int &keyAscii)
{
    if (control != kWindow)
        dispatch(control, SheetEvent::KeyPress, &keyAscii);
}

// A press of OK, Next or Previous whose box check met the dictionary in
// use and sent the focus back to the box ends without a click: the press
// has had its one answer, and the next press of the button is a press of
// its own.
void PropertySheet::sheetPressWithoutClick(const QString &control)
{
    if (control == m_boxMarks.sClickAfterInUse)
        m_boxMarks.sClickAfterInUse.clear();
    if (control == m_boxMarks.sClickAfterMoSizeTold)
        m_boxMarks.sClickAfterMoSizeTold.clear();
}

void PropertySheet::sheetFocusNotSettled(const QString &control)
{
    gLogMessage(QStringLiteral("The sheet's focus rules kept moving the focus; the move was ended in ")
                + control);
}

} // namespace qme
