#pragma once

// The plain records of a form design. The editor keeps them in the global
// arrays of model/globals.h and reads and writes their members directly.
//
// Member types follow the host's numbers: 16-bit group numbers, slots and
// omods, 32-bit control types, option bits and indexes, 8-bit field types,
// label alignments and command types. A fresh record is all zero, false and
// empty; the inserts and the load give new items their initial values.

#include <QString>
#include <QtGlobal>

#include <array>

namespace qme {

// One field or picture of the design (a picture has lControl 4). Its slot in
// gaFields is its identity and the key sequ of its host rows kxadv301,
// kxadv302 and kxadv308.
struct tField
{
    // Store state of the slot's host rows.
    bool bStored = false;
    bool bStoredToggled = false;
    qint16 lFieldId = 0; // the slot of a live field, -1 for a free slot
    // Made in its slot after the host copies were last taken (by the load
    // or a store that committed): bStored and the host copies then belong
    // to what the slot held before, not to this field.
    bool bNewInSlot = false;

    // kxadv301: placement, name, domain and input properties.
    qint16 iFieldXPos = 0;
    qint16 iFieldYPos = 0;
    QString sFieldName;
    qint16 iElement = 0;
    bool bMultiCurrency = false;
    QString sDomainPackage;
    QString sDomainCode;
    qint16 nDomainIndex = 0; // element of gaDomains, 0 while unresolved
    quint8 lFieldType = 0;
    QString sDisplayFormat;
    bool bLinkDisplFormatToDomain = false;
    qint16 iMinInpLen = 0;
    qint16 iMaxDispLen = 0;
    bool bLinkMaxDisplLenToDomain = false;
    qint16 iMaxInpLen = 0;
    bool bLinkMaxInpLenToDomain = false;
    qint16 iStartPosOfString = 0;
    bool bDefault = false;
    QString sMessage;
    bool bEchoField = false;
    qint16 iFieldLength = 0;
    bool bMandatoryInput = false;
    QString sLanguageUnitExpression;
    QString sLabelCode;
    qint16 nZoomField = 0;
    QString sZoomTo;
    QString sZoomToParallelMenus;
    QString sZoomReturnField;
    qint16 nOmod = 0; // persistent order number

    // kxadv302: the field texts and the state of their row.
    bool b302Loaded = false;
    bool b302Exists = false;
    // This store raised b302Exists by writing the slot's first kxadv302
    // row; an aborted transaction removes that row again.
    bool b302ExistsToggled = false;
    bool bRemove302 = false;
    QString sInpRefExpr;
    QString sDefaultValue;
    bool bSyncField = false;

    // kxadv308: group, links (omods), label and display properties.
    qint16 Grpi = 0;
    qint16 lParentField = 0;
    qint16 lNextField = 0;
    qint16 lChildField = 0;
    bool bFollowUp = false;
    bool bImmediateBehind = false;
    bool bFieldInSingleOcc = false;
    bool bFieldInMultiOcc = false;
    quint8 lLabelAlignment = 0;
    qint16 nLabelXPos = 0;
    bool bDependent = false;
    qint32 lLabelPosition = 0;
    qint16 iLabelLengthSO = 0;
    qint16 iLabelHeightSO = 0;
    qint16 iLabelLengthMO = 0; // 999: the length of the field
    qint16 iLabelHeightMO = 0;
    qint16 nFieldEndPos = 0;
    qint16 iColumnId = 0;
    qint32 lOptions = 0;
    bool bIsViewField = false;
    qint16 iFieldHeight = 0;
    qint16 iYesValue = 0;
    qint16 iLinkedConst = 0;
    QString sSearchField;
    QString sIconName;
    qint16 iZoomIndex = 0;
    qint32 lControl = 0;
    qint16 iDataAli = 0;
    bool bAutoEnable = false;
    bool bInGrid = false;
    bool bOccIndependentViewField = false;
    bool bInitialHidden = false;
    bool bInitialHiddenOverview = false;
    bool bInitialHiddenDetails = false;
    QString sUuid;
    qint16 iPictureWidth = 0; // written to kxadv301
    qint16 iPictureHeight = 0;

    // In memory only: table-field definition, tree node, linked command.
    bool bDragDropPicture = false;
    bool bTableFieldChecked = false;
    bool bIsTableField = false;
    bool bTableMandatory = false;
    QString sTableDefault;
    bool bTableRef = false;
    qint16 nTableNrOfElements = 0;
    qint16 iTableFieldIndex = 0;
    qint16 lPreviousField = 0; // only tested for being non-zero
    QString sLabelDescSO;
    QString sLabelDescMO;
    QString sNodeKey;
    qint32 lCommandIndex = 0; // element of gaSpecificCommands, -1 for none
    // The host was asked whether the field has technical documentation, and
    // its answer; a copy pasted into another form asks again.
    bool bDocuChecked = false;
    bool bDocuAvailable = false;

    // What the next store writes.
    bool bChanged = false;
    bool bChanged301 = false;
    bool bChanged302 = false;
    bool bChanged308 = false;

    // The values the host holds, compared by the save preparation.
    qint16 nHostGrpi = 0;
    qint16 nHostChildField = 0;
    qint16 nHostNextField = 0;
    qint16 nHostParentField = 0;
    bool bHostFollowUp = false;
    qint16 nHostOmod = 0;
    qint16 nHostFieldXPos = 0;
    qint16 nHostFieldYPos = 0;
    qint16 nHostLabelXPos = 0;
    qint16 nHostFieldEndPos = 0;
    qint16 nHostColumnId = 0;
};

// One group of the design; element 0 of gaGroups is the form itself. The
// group number Grpi is the element index + 1.
struct tGroup
{
    // Store state and identity.
    bool bStored = false;
    bool bStoredToggled = false;
    qint16 Grpi = 0; // -1 for a free slot
    // Made in its slot after the host copies were last taken, as for a
    // field.
    bool bNewInSlot = false;

    // kxadv315: properties and links (group numbers; lFirstField is an omod).
    bool bRepeatingGroup = false;
    qint16 lGroupLevel = 0;
    QString sLabelCode;
    bool bShowGroupBox = false;
    bool bGroupInSingleOcc = false;
    bool bGroupInMultiOcc = false;
    bool bRichView = false;
    qint16 lParentGroup = 0;
    qint16 lPreviousGroup = 0;
    qint16 lNextGroup = 0;
    qint16 lChildGroup = 0;
    qint16 lFirstField = 0;
    qint16 lAlignmentGroupId = 0; // -index default, +index special, 0 equal
    bool bVirtualGroup = false;
    qint16 iGroupWidth = 0;

    // Tree and label texts.
    qint16 iNrOfSubGroups = 0; // kept by the tree commands
    QString sFrameDesc;
    QString sTabDesc;
    bool bChanged = false;
    QString sNodeKey;

    // More kxadv315 properties.
    bool bCheckBoxesOnly = false;
    bool bNewPage = false;
    bool bNewPageMO = false;
    bool bPlaceBeside = false;
    bool bCheckOnGroupBox = false;

    // The values the host holds, compared by the save preparation.
    qint16 nHostGroupWidth = 0;
    qint16 nHostGrpi = 0;
    qint16 nHostFirstField = 0;
    qint16 nHostChildGroup = 0;
    qint16 nHostNextGroup = 0;
    qint16 nHostPreviousGroup = 0;
    qint16 nHostParentGroup = 0;
    qint16 nHostGroupLevel = 0;
    bool bHostCheckBoxesOnly = false;

    // kxadv315 properties of newer designs (the last two from script TIV 1075).
    bool bButtonGroupOnDashboard = false;
    bool bSelectionGroup = false;
    QString sParentTable;
};

// One row of the omod list: turns a field's omod into its slot.
struct tOmodEntry
{
    qint16 nOmod = 0;
    qint32 lFieldIndex = 0;
    bool bOutOfOrder = false; // working mark of the renumbering
};

// One domain of the host, keyed by package and code. A record starts bare
// (only sDomain) and is filled by the domain fetch.
struct tDomain
{
    QString sDomain;       // package and code, no blanks around
    qint16 lDataType = 0;  // 0 not fetched yet, -1 unknown to the host
    QString sDataTypeDesc;
    bool bIsCheckBox = false;
    qint16 nYesValue = 0;
    QString sDisplayFormat;
    qint16 nDisplayFormatLength = 0;
    qint16 nDigb = 0;
    qint16 nDiga = 0;
    qint16 nLeng = 0;
    qint16 iMaxDispLen = 0;
    qint16 iMaxInpLen = 0;

    // Enumeration constants, indexed by their value.
    qint16 nNrOfConstants = 0;
    std::array<QString, 256> aConstDesc;
    std::array<QString, 256> aConstName; // sDomain + "." + the constant's name
    bool bEnumsLoaded = false;

    bool bSegmented = false;
};

// One form command, linked to the session, a group or a field.
struct tSpecificCommand
{
    bool bStored = false;
    bool bStoredToggled = false;
    qint16 nSpecificCommandId = 0; // 0 in use, -1 free
    qint16 Grpi = 0;               // element of gaGroups of a group command
    qint16 lFieldId = 0;           // slot of a field command
    qint16 nSequenceNumber = 0;
    quint8 nCommandType = 0;       // value of an entry of gaCommandTypes
    qint16 lLinkId = 0;            // as stored; -1 deletes the command at the next store
    QString sSpecificCommand;
    bool bChanged = false;

    // The values the host holds.
    qint32 lHostLinkId = 0;
    quint8 nHostCommandType = 0;
};

// One row of the table-field picker: one array element of one table column.
struct tTableField
{
    qint16 iRefIndex = 0; // row of the reference column above it, 0 at the top
    QString sTableName;
    QString sFieldName;
    qint16 iElement = 0;
    QString sDomainPackage;
    QString sDomainCode;
    QString sLabelCode;

    // The table the column refers to, empty when it is no usable reference.
    QString sRefTable;
    QString sRefPackage;
    QString sRefModule;
    QString sRefTableNumber;
    QString sRefField;

    bool bMandatory = false;
    QString sInitialValue;
    bool bCombined = false;
    qint16 iDomainIndex = 0;
    QString sLabelDescSO;
    qint16 iLabelLengthSO = 0;
    qint16 iLabelHeightSO = 0;
    QString sNodeKey;
    qint16 iNrOfElements = 0; // 0 for no array
    bool bWorkflowField = false;
};

// One icon picture copied from the host for the picture preview.
struct tIconFile
{
    QString sIconName;
    QString sFolder; // ends with its separator
    QString sFileName;
};

} // namespace qme
