#pragma once

// The property sheet's own rules, over its controls by name: the kinds of
// sheet, loading and showing it on the selected node, the structural
// enabling rules, OK and Cancel with the editor's lock, the tab pages and
// the focus check. No widget is touched here: the window composes this
// with the widget controls, tests with controls held in memory.

#include "model/HostFill.h"
#include "model/PropertySheetServices.h"
#include "properties/AssignAndLog.h"
#include "platform/SheetControls.h"
#include "properties/SheetBoxMarks.h"
#include "properties/SheetVariables.h"
#include "validation/SheetCallbacks.h"

#include <QHash>
#include <QSize>
#include <QString>

#include <functional>

namespace qme {

// OK, Next and Previous: the buttons that store the sheet. A box left for
// one of them is left by a press that stores.
bool gbStoringButton(const QString &control);

// The sheet was not shown: a read of what it shows of the node was not
// answered whole (for a reason other than the dictionary in use, which the
// in-use answer tells).
inline const QString kSheetNotReadText = QStringLiteral(
    "The properties could not be read from the host; the property sheet was not opened.");

class DesignSnapshot;
class Node;
class PropertySheet;

// One rule of the sheet: what runs when a control reports an event. Click,
// Change, GotFocus and LostFocus run `rule`, or `handler` for a rule that is
// not a member of the sheet; KeyPress runs `keyPress` with the typed
// character, KeyDown `keyDown` with the key code and modifiers. The window
// "frm_Properties" has rules for KeyDown and KeyPress that see every key of
// the sheet before the focused control's own (the key preview).
struct SheetRule
{
    const char *control;
    SheetEvent event;
    void (PropertySheet::*rule)() = nullptr;
    void (PropertySheet::*keyPress)(int &keyAscii) = nullptr;
    void (PropertySheet::*keyDown)(int &keyCode, int &shift) = nullptr;
    void (*handler)(PropertySheet &sheet) = nullptr;
};

class PropertySheet : public SheetEventSink, public PropertySheetServices, public SheetCallbacks
{
public:
    // screenTwips gives the screen's width and height in twips, for the
    // centring at the first load.
    PropertySheet(SheetControls &controls, std::function<QSize()> screenTwips);
    ~PropertySheet() override;

    PropertySheet(const PropertySheet &) = delete;
    PropertySheet &operator=(const PropertySheet &) = delete;

    SheetControls &controls() { return m_c; }
    // The form variables, read and set by the checks as well.
    tSheetVariables vars;

    // The sheet's kind, held in the window's Tag.
    QString tag() const;

    // ---- The window's life ----------------------------------------------------------
    // Once, when the sheet is first made: fonts are the window's, then the
    // loaded flag, the captions, the lists and the centring, when the main
    // tree shows a design; otherwise the sheet hides and leaves that
    // set-up to the first load that finds the tree shown.
    void Form_Load();
    // The close box (unloadMode 0) cancels the sheet and keeps it loaded;
    // answers whether the unload is cancelled.
    bool Form_QueryUnload(int unloadMode);
    void Form_Unload();
    void Form_GotFocus();

    // Shows the sheet for the node selected in the main tree. Called by the
    // main window with false after it locked itself, and by Next and
    // Previous with true. When a read of what the sheet shows of the node
    // was not answered, no sheet is shown (mNotShownForLackOfAnswers).
    void mLoad(bool AlreadyVisible);
    // The load's end when a read of what it shows was not answered: the
    // model as it was before the reads, the sheet hidden, the editor's lock
    // given back, and one answer: the in-use box (inUseMet or met earlier
    // in the command) or kSheetNotReadText.
    void mNotShownForLackOfAnswers(const DesignSnapshot &before, bool inUseMet);

    void mSizeForFormDlg();
    void mSizeForGroupDlg();
    void mSizeForFieldDlg();
    void mHideAllFrames();
    void mEnableTabFrame(qint32 iTab, bool bEnabled);
    void mInitForSelectedNode();

    // The fill and the store by kind. The fill answers whether what it
    // reads of the record was read: a field's text row, which holds the
    // default it shows, and the domain of a field whose domain had not been
    // fetched.
    bool mbFillProperties();
    bool mbSaveProperties();
    // Says that the properties were not stored, unless the dictionary in
    // use, told already, was the reason, or the store has told its own
    // reason.
    void mTellNotStored();
    bool mbShowNewLabelFirst();
    // The field sheet's label code box has the focus: OK, Next and Previous
    // leave its check to mbShowNewLabelFirst and the checks before a store.
    bool mbLabelCodeFocused();

    // ---- Events -----------------------------------------------------------------------
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdOk_LostFocus();
    void cmdCancel_LostFocus();
    void tabProperties_Click();

    // The focus check of a control that loses the focus: runs the control's
    // check unless the focus goes to Cancel or the last check failed, and on
    // failure brings the control's page forward and the focus back to it.
    bool mbValidate_OnLostFocus(const QString &control, qint16 iLevel, const QString &sType) override;
    // The same check for the checks before storing: it runs also while
    // Cancel has the focus, so that no store passes unchecked.
    bool mbValidateBeforeStore(const QString &control, qint16 iLevel, const QString &sType) override;

    // ---- Labels of fields, groups and pictures: look-up, creation, reset ---------------
    // The look-ups ask the host for the code in the kind's code box, in the
    // form's language and package. An unknown code is offered for creation
    // when the kind's search box holds a description. Each answers 0 when
    // the code is unknown, the creation failed or the host call failed.

    // The field's label: with bGetSOLabel the single-occurrence size, then
    // the multi-occurrence one. 0, or 1 (the SO label was found or created)
    // plus 2 (the MO label was looked up by itself and found).
    qint32 mlGetLabelData(bool bGetSOLabel) override;
    // The group's frame and tab texts: 1 when found or created, else 0.
    qint32 mlGetGroupLabelData() override;
    // The picture's label: 1 when found or created, else 0.
    qint32 mlGetPictLabelData() override;
    // Creates the label sCLab with the description sDesc in the host, in one
    // committed write, and shows it on the controls of sLabelOwner ("field",
    // "group" or "picture"). False, with the write rolled back and nothing
    // shown, when the host refused or failed it.
    bool mInsertLabel(const QString &sCLab, const QString &sDesc, const QString &sLabelOwner);
    void mResetLabelProps() override;
    void mResetGroupLabelProps() override;
    void mResetPictLabelProps() override;

    // ---- Label search by description --------------------------------------------------
    // The label whose text is sLabelSearchString, put on the sheet of the
    // kind; a search that finds none says so and sends the focus to the
    // kind's code box, keeping the search text for a creation.
    void mGetLabelDataWithDesc(const QString &sLabelSearchString) override;
    void mGetGroupLabelWithDesc(const QString &sLabelSearchString) override;
    void mGetPictLabelWithDesc(const QString &sLabelSearchString) override;

    // ---- The label code and size boxes -------------------------------------------------
    // Entering a box selects its text; a size box also notes its text as the
    // last value its check compares with.
    void txtLabelCode_GotFocus();
    void txtGroupLabelCode_GotFocus();
    void txtLabelCodePict_GotFocus();
    void txtLabelLengthSO_GotFocus();
    void txtLabelHeightSO_GotFocus();
    void txtLabelLengthMO_GotFocus();
    void txtLabelHeightMO_GotFocus();
    void txtLabelLenPict_GotFocus();
    void txtLabelHghtPict_GotFocus();
    // Leaving a code box checks it, unless the focus goes to its zoom button
    // or search box, and then empties its search box.
    void txtLabelCode_LostFocus();
    void txtGroupLabelCode_LostFocus();
    void txtLabelCodePict_LostFocus();
    // Leaving a size box clears the failed flag, writes its number (heights
    // 1 to 3, lengths 0 to 70) and checks it.
    void txtLabelLengthSO_LostFocus();
    void txtLabelHeightSO_LostFocus();
    void txtLabelLengthMO_LostFocus();
    void txtLabelHeightMO_LostFocus();
    void txtLabelLenPict_LostFocus();
    void txtLabelHghtPict_LostFocus();
    // The KeyPress rule of every box that takes digits only.
    void mDigitsOnly_KeyPress(int &keyAscii);
    // The KeyPress rule of every box that takes a name or code: printable
    // ASCII only.
    void mCodeBox_KeyPress(int &keyAscii);
    // The MO length follows the display length while the box is checked.
    void chkLinkLabLenToDispLen_Click();

    // ---- Domain data and control defaults ----------------------------------------------
    // The controls follow the shown field's domain and its data type:
    // lengths, format, string and enumeration styles, alignment, zoom.
    void mSetDomainData() override;
    // The defaults a newly chosen domain implies: which values follow the
    // domain, the enumeration style, the display height.
    void gSetDomainDefaults() override;
    // The defaults of the selected enumeration style (check box, list box,
    // option set).
    void gSetControlDefaults();
    // The defaults of the selected string style (normal, list, combo, URL or
    // text area); nothing before tools release 2020.
    void gSetStringDefaults();
    // Empties every domain-dependent value of the sheet; the field's domain
    // index is the caller's.
    void mResetDomainProps() override;
    // The link boxes: checked, the box takes the domain's value and locks.
    void chkLinkDisplFormatToDomain_Click();
    void chkLinkMaxDisplLenToDomain_Click();
    void chkLinkMaxInpLenToDomain_Click();
    // Leaving a box only clears the failed flag of the focus check.
    void mClearValidationFailed_LostFocus();
    // While the MO length follows the display length: writes the display
    // length into the MO length box and checks it, unless the box holds
    // that number already. The length is mCalculateFieldLength; with
    // bDomainLengthWithoutFormat, the domain's maximum display length while
    // txtDisplayFormat is blank.
    void mRelinkLabelLengthMO(bool bDomainLengthWithoutFormat = false);

    // ---- Enabling rules of the field sheet ----------------------------------------------
    // Enables the field sheet's controls by field kind, field type and the
    // typed domain's data type. bDomainPresent says whether the field may
    // have a domain; it comes back false when both domain boxes are empty.
    // Does nothing while the sheet is being filled.
    void mEnableFields(bool &bDomainPresent) override;
    // Adapts the sheet to the shown field being, or no longer being, a table
    // field: the domain boxes, label-only and mandatory boxes, the record's
    // table default and the node image.
    void mCheckOldField() override;
    // The view-field box and the occurrence-independence box follow the
    // view-field rule of the shown field.
    void chkDependent_Click();
    void chkViewField_Click();
    // Takes the "right of the field" label position out of cboLabelPosition
    // for a label-only field and puts it back, last, for any other field.
    void mSetLabelAlignEnum();
    // Leaving the element box: its number, also on the six element headings.
    void txtElement_LostFocus();

    // ---- Check box, option button and list rules ----------------------------------------
    // Form sheet: the new-page boxes follow the occurrence boxes.
    void chkSingleOcc_Click();
    void chkMultiOcc_Click();
    // Group sheet: the check-on-box follows the group box; the parent table
    // follows the selection box and is emptied when it is unchecked.
    void chkShowGroupBox_Click();
    void chkSelection_Click();
    // Picture sheet: drag and drop makes the picture an input field.
    void chkDragDropPict_Click();
    // Field sheet, general page.
    void cboFieldType_Click();
    // Clears the failed flag, then checks the field type and the URL/text
    // area style, both whatever the first answers.
    void cboFieldType_LostFocus();
    // Label only: the field loses its table name, field type, mandatory
    // input and domain; unchecked, it is a field again.
    void chkNoControl_Click();
    // The default value: loads the stored field's text row once and offers
    // the enumeration's constants.
    void chkDefault_Click();
    void cboDefaultValue_Change();
    void cboDefaultValue_Click();
    // Label page: the label position's own check.
    void cboLabelPosition_LostFocus();
    // Data page: the boxes that depend on the occurrence boxes.
    void chkFieldInMultiOcc_Click();
    void chkFieldInSingleOcc_Click();
    // Miscellaneous page: multi-currency fixes the element at -1.
    void chkMultiCurrency_Click();
    // Zoom page: a new zoom type empties the zoom target and enables the
    // boxes the type uses.
    void cboFieldZoom_Click();
    // Appearance page: an enumeration style other than the chosen one sets
    // its defaults; a string style sets its defaults at every click.
    void optCheckbox_Click();
    void optListbox_Click();
    void optOptionset_Click();
    void optStrNormal_Click();
    void optStrList_Click();
    void optStrCombo_Click();
    void optStrUrlArea_Click();

    // ---- Table field definition ---------------------------------------------------------
    // Reads the definition of the table field psFieldName (ppmmmnnn.field)
    // from the host and applies it to the sheet: the table-field form
    // variables and node image, the mandatory box, the label at SO size 20,
    // the domain boxes, the record's domain (loaded with its constants) and
    // the table's initial value. False, with mbCurrentIsTableField False and
    // the boxes untouched, when the table or field is unknown; False with
    // nothing changed when the definition's status refuses it.
    bool mbGetTableFieldData(QString psFieldName) override;

    // ---- Filling the sheet from the records ---------------------------------------------
    // The fill by kind, each from the record at mlIndex. The field fill
    // reads the field's text row first when its default is not read yet.
    void mFillFormSheet();
    void mFillGroupSheet();
    void mFillPictureSheet();
    void mFillFieldSheet();
    void mFillFieldGeneral();
    void mFillFieldLengthsAndDomain();
    void mFillFieldDataAndLabels();
    // The view-field box and the occurrence-independence box as the view
    // type of the shown field decides; disabled without a main table.
    void mFillViewField();

    // ---- Storing the field and picture sheets -------------------------------------------
    // The compare-assign-log step for the record of the shown field or
    // picture (gaFields[mlIndex]) and for the shown group or form record
    // (gaGroups[mlIndex]): when vValue differs from rMember, one log line
    // "Field '<name - SO text>' : ..." or "Group '<code - frame text>' : ...",
    // rbChanged raised and the value stored in the member's type. A text
    // value is compared with a number or Boolean member as that member's
    // text, so a stored 5 and a box showing "05" differ.
    template <typename M, typename V>
    void mAssignFieldAndSetChanged(bool &rbChanged, M &rField, const V &vFieldValue, const QString &vsField)
    {
        gAssignAndLog(rbChanged, rField, vFieldValue, vsField, QStringLiteral("Field"),
                      [this] { return msFieldLogName(); });
    }
    template <typename M, typename V>
    void mAssignGroupAndSetChanged(bool &rbChanged, M &rGroup, const V &vGroupValue, const QString &vsGroup)
    {
        gAssignAndLog(rbChanged, rGroup, vGroupValue, vsGroup, QStringLiteral("Group"),
                      [this] { return msGroupLogName(); });
    }
    // The names the log lines give the shown record, as it stands now.
    QString msFieldLogName() const;
    QString msGroupLogName() const;
    // The stores of the field and picture sheets into gaFields[mlIndex]:
    // the field checks first, then every box that becomes a number must
    // hold a 16-bit number (else error 23 on that box's page, false and
    // nothing written), then each property through the compare-assign-log
    // step, the node's image and text, and the design-changed flag.
    bool mbSaveFieldProperties();
    bool mbSavePictureProperties();
    // The control type the option buttons choose: 1 check box, 2 list
    // box, 3 option set, 5 label only, 0 none, 7 string list, 8 string
    // combo, 10 URL or text area, 6 text.
    qint32 mlControlType();

    // ---- Storing the form and group sheets ----------------------------------------------
    // The group sheet's store: the group checks, then its twelve properties
    // through mAssignGroupAndSetChanged, the selection field's upkeep by the
    // main window, the label texts and the node text. False, with nothing
    // written, when a check refuses or txtGroupCols holds no 16-bit number.
    bool mbSaveGroupProperties();
    // The form sheet's store: the form record's occurrence, rich-view,
    // new-page and column properties and the root node's text. False only
    // when txtGroupCols holds no 16-bit number.
    bool mbSaveFormProperties();
    // The alignment id the three option buttons choose for the group of the
    // selected node "g_<n>": -n, n or 0.
    qint32 mlGetAlignmentGroupId();

    // ---- Input rules of the boxes and the focus kinds (BoxRules.cpp) --------------------
    // (rules of the boxes: select all on entry, key filters, leaving)
    // The rules that do more than the shared patterns (select all on entry,
    // the digit filter, clearing the failed flag, clearing it and writing
    // the box's number), which the rule table applies by box. The control
    // receiving the focus is the active control while a LostFocus rule runs.

    // Any key typed into the field name means it must be checked again; a
    // name takes printable ASCII only, as every code box does.
    void txtFieldName_KeyPress(int &keyAscii);
    // The field name is checked on leaving, except towards its zoom button,
    // and is then taken as checked whatever the check gave.
    void txtFieldName_LostFocus();
    // The boxes left through their zoom buttons without a check (the field
    // name, the domain pair, the label codes, the message, the zoom target
    // and return field, the search field, the icon), one table in
    // BoxRules.cpp: a box counts as checked from a check that passed (or
    // the fill) until its text changes. Leaving the zoom button for anything
    // but its box runs the box's own LostFocus rule while it is unchecked,
    // as leaving the box would have; storing checks those the sequences
    // before storing do not.
    void mNoteZoomBoxEdited(const QString &box);
    void mNoteZoomBoxChecked(const QString &box, bool bPassed);
    void mMarkZoomBoxesChecked();
    void mLeaveZoomButton(const QString &button);
    bool mbCheckUncheckedZoomBoxes();
    void txtFieldNamePict_LostFocus();
    // The domain pair is checked when the focus leaves the pair, its zoom
    // button and the label-only box; leaving the code box then enables the
    // field sheet for a field with a domain, whatever the check gave.
    void txtDomainPackage_LostFocus();
    void txtDomainCode_LostFocus();
    // The display format is checked; the MO label length then follows the
    // field length while it is linked to it, whether the check passed or not.
    void txtDisplayFormat_LostFocus();
    // The expression is checked when the box is entered, then its text
    // selected.
    void txtInpRefExpr_GotFocus();
    // The zoom target is checked unless the focus goes to its zoom button,
    // the parallel menus or the zoom type; a passed check takes over the
    // session's main table the existence check left on the session-table
    // button.
    void txtFieldZoomTo_LostFocus();
    // An emptied column count is 1; checked unless the focus goes to the
    // group label's zoom button.
    void txtGroupCols_LostFocus();
    // The maximum lengths: the failed flag is cleared, the number written,
    // the MO label length re-linked to the new field length, then checked.
    void txtMaxDispLen_LostFocus();
    void txtMaxInpLen_LostFocus();
    // The display height takes a digit only while it holds fewer than two
    // characters, whatever is selected.
    void txtDispHeight_KeyPress(int &keyAscii);
    // The message code and the search field: the failed flag is cleared,
    // then the box is checked unless the focus goes to its zoom button.
    void txtMessage_LostFocus();
    void txtSearchDesc_LostFocus();
    // The language or unit expression takes every character but the double
    // quote.
    void txtLangUnitExpr_KeyPress(int &keyAscii);
    void txtLangUnitExpr_LostFocus();
    // Checked unless the focus goes to the session-table zoom or the zoom
    // type.
    void txtZoomReturnField_LostFocus();
    // Never shown; kept with the other number boxes.
    void txtZoomToParallelMenus_LostFocus();

    // ---- Next, Previous, keys and tab pages (SheetNavigation.cpp) ------------------------
    // Next and Previous: outside read-only mode the focused control is
    // checked and the sheet stored (a refused store says so and stays);
    // then the following or preceding node of the shown node's kind becomes
    // the tree's selection and the sheet shows it. No wrap-around. The four
    // combos are repainted whether or not the sheet moved.
    void cmdNext_Click();
    void cmdPrev_Click();
    // The key preview of the window, before the focused control sees the
    // key. KeyDown (key code, mask 1 Shift 2 Ctrl 4 Alt): Page Up and Page
    // Down act as Previous and Next except on the form sheet; Ctrl+Tab and
    // Ctrl+Shift+Tab turn the field sheet's pages round; Ctrl+B runs the
    // zoom button of the focused box. A key that acted is used up (0) but
    // Ctrl+B, which the control still sees.
    void Form_KeyDown(int &KeyCode, int &Shift);
    // Enter checks the focused control and, when it passes, presses OK; the
    // control never receives Enter.
    void Form_KeyPress(int &KeyAscii);
    // The tab strip hands its keys to the window's KeyDown.
    void tabProperties_KeyDown(int &KeyCode, int &Shift);
    // The zoom button Ctrl+B presses for the focused control, "" for none;
    // the session-table button only while it is enabled.
    static QString msCtrlBZoomButton(const QString &focused, bool bSessionTableEnabled);
    // Reads the shown field's text row when the field is stored and its row
    // was not read yet, and shows its input/reference expression and its
    // synchronised flag. A read that did not run leaves the field unread.
    void mReadTextRowOnce();

private:
    void mStepToNode(bool bForward);
    // Page 5: the documentation answer for the name in the name box, asked
    // once per name and filed in every field slot of that name.
    void mShowDocuAnswer();
    // The page switch is running, and is waiting in its yield, during
    // which a tab click may run it once more.
    bool m_inPageSwitch = false;
    bool m_inPageSwitchYield = false;

public:

    // ---- Context help (SheetHelp.cpp) ------------------------------------------------------
    // (the help topics of the controls and pages)
    // The end of the load: the help table filled and every check box, text
    // box, option button and combo box of the sheet watched for help
    // (gaSubclass); the unload lets them go.
    void mWatchInputControls();
    void mUnwatchInputControls();
    // The Help button: the page of the sheet's kind, on the field sheet of
    // the selected tab, without anchor; error 16 without a help file.
    void cmdHelp_Click();

    // ---- Label search boxes, icon choice and documentation text (LookupRules.cpp) --------
    // The typed-key rule of the label search box of a kind: 0 field, 1
    // picture, 2 group.
    template <int Kind>
    void mLabelSearchBox_KeyPress(int &keyAscii);

    // ---- SheetCallbacks: what the property checks read of the sheet ----------------------
    // The shown field's reference table (properties/SheetStartKeys.h).
    bool msGetRefTable(QString &sPack, QString &sMod, QString &sTableNr) override;
    // The shown field's display length (properties/DisplayLength.h).
    qint16 mCalculateFieldLength() override;
    // The icon's local picture file (properties/IconFiles.h).
    QString msGetIconFile(const QString &sIcon) override;
    bool currentIsTableField() const override { return vars.mbCurrentIsTableField; }
    void setCurrentIsTableField(bool value) override { vars.mbCurrentIsTableField = value; }
    // The start keys of the zoom sessions, from the boxes as they stand.
    void mSetKeyInBuf(const QString &sTableName, QString &sBuf, bool bZoomFieldName) override;
    void setFieldNameChecked(bool value) override { vars.mbFieldNameChecked = value; }

    // ---- PropertySheetServices --------------------------------------------------------
    bool isVisible() const override;
    void setEnabled(bool enabled) override;
    void setZoomSessionTableTag(const QString &tag) override;

    // ---- SheetEventSink ---------------------------------------------------------------
    void sheetClick(const QString &control) override;
    void sheetChange(const QString &control) override;
    void sheetGotFocus(const QString &control) override;
    void sheetLostFocus(const QString &control) override;
    void sheetKeyPress(const QString &control, int &keyAscii) override;
    void sheetKeyDown(const QString &control, int &keyCode, int &shift) override;
    // A pasted character reaches the box's own KeyPress rule only.
    void sheetPastedKeyPress(const QString &control, int &keyAscii) override;
    // Written to the log: the focus rules did not settle.
    void sheetFocusNotSettled(const QString &control) override;
    void sheetPressWithoutClick(const QString &control) override;

private:
    // The focus check; bCancelPasses lets it pass at once while the focus
    // is on Cancel.
    bool mbFocusCheck(const QString &control, qint16 iLevel, const QString &sType, bool bCancelPasses);
    void mTranslateCaptionsAndLists();
    // The captions from their label codes, and the lists from the
    // enumerations (filled again first where their fill missed an answer);
    // each kept only when complete.
    void mFillCaptions();
    void mFillEnumLists();
    void mCentre();
    bool selectedNodeShowable(const Node *node) const;
    void mApplyPictureRows();
    void mApplyReadOnly();
    void mHideAndUnlock();
    // False, after error 23 with the box's page shown and the focus in it,
    // when one of boxes holds no 16-bit number.
    bool mbBoxesHoldNumbers(const QStringList &boxes);
    // False, after the warning that the label does not exist in that size
    // with the MO length box shown and focused, when a one-line MO label
    // shorter than the field (fieldLength) would be stored in the field's
    // length and the label does not exist there.
    bool mbMoLabelSizeStored(qint16 fieldLength);
    // The selected node's text, and its parent's when that is a field.
    void mRebuildFieldNodeTexts();
    void dispatch(const QString &control, SheetEvent event, int *a = nullptr, int *b = nullptr);

    SheetControls &m_c;
    std::function<QSize()> m_screenTwips;
    // Whether a box of this press, store or page switch has said what
    // another box would say again (properties/SheetBoxMarks.h, which also
    // names the command's marks the sheet reads).
    SheetBoxMarks m_boxMarks;
    // The captions, lists and centring of the first load are done.
    bool m_setUpDone = false;
    // The fill running has read what it read of the record whole.
    bool m_recordReadWhole = true;
    // Whether the captions' and the lists' last fill missed a host answer:
    // the next load fills them again.
    HostFill m_captionFill;
    HostFill m_listFill;
    // The box a refused check is taking the focus back to, until it has the
    // focus: the checks that this move itself sets off in the control it
    // leaves pass, so that two boxes refusing each other cannot bounce the
    // focus between them, and one move shows one message.
    QString m_sRefusedBox;
    QHash<QString, const SheetRule *> m_rules; // "control|event" to its rule
};

// The rules of the sheet, in one table: the families below joined. A
// control has at most one rule per event.
const QList<SheetRule> &sheetRules();

// The families of rules, each defined in the file of its rules.
const QList<SheetRule> &sheetCoreRules();       // PropertySheet.cpp and the rule files of the field sheet
const QList<SheetRule> &sheetBoxRules();        // BoxRules.cpp
const QList<SheetRule> &sheetNavigationRules(); // SheetNavigation.cpp
const QList<SheetRule> &sheetHelpRules();       // SheetHelp.cpp
const QList<SheetRule> &sheetZoomRules();       // ZoomRules.cpp
const QList<SheetRule> &sheetLookupRules();     // LookupRules.cpp

} // namespace qme
