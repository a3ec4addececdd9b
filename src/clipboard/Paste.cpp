// Paste: the records, nodes and host data made from a document that
// passed the check (clipboard/DocumentCheck.cpp).

#include "clipboard/Paste.h"

#include "clipboard/CopiedRecords.h"
#include "clipboard/Export.h"
#include "clipboard/ItemDocument.h"
#include "clipboard/PastedCleanUps.h"
#include "host/CallPath.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessErrors.h"
#include "model/DesignSnapshot.h"
#include "model/Domains.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/TextSource.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"
#include "store/DesignUpgrade.h"
#include "store/DomainFetchers.h"
#include "store/FieldRows.h"
#include "store/LabelFetchers.h"
#include "store/TextRows.h"
#include "validation/FieldChecks.h"

#include <QStringView>

#include <algorithm>
#include <utility>

#include <type_traits>

namespace qme {

namespace {

// The value converted to the member's kind, as the reader reads it: a
// Boolean is True exactly for "True"; a number that does not convert is 0.
template <typename Record, typename Member>
void assign(Record &record, const Member &member, const QString &text)
{
    std::visit(
        [&record, &text](auto pointer) {
            using T = std::remove_reference_t<decltype(record.*pointer)>;
            if constexpr (std::is_same_v<T, QString>)
                record.*pointer = text;
            else if constexpr (std::is_same_v<T, bool>)
                record.*pointer = text == QLatin1String("True");
            else
                record.*pointer = T(gnDocumentNumber(text).value_or(0));
        },
        member);
}

// The option of the label fetch, as the start-up's.
constexpr qint16 kPastedLabelOption = 1;

void refuse(const QString &text)
{
    prompts().messageBox(text, vbExclamation, QString());
}

// Reads the elements of the property block that follows lStart with the
// element reader. Each element stands once in a checked block: the search
// starts behind the element read before, which finds the same element as
// a search from lStart does whenever the block keeps its table's order, and
// falls back to lStart when it does not.
class PropertyReader
{
public:
    PropertyReader(qint32 lStart, const QString &sText, const QString &blockEnd)
        : m_text(sText), m_start(lStart), m_cursor(lStart)
    {
        m_end = glFind(sText, blockEnd, lStart);
        if (m_end == 0)
            m_end = qint32(sText.size()) + 1;
    }

    QString read(const char *name)
    {
        const QString element = QString::fromLatin1(name);
        const QString open = msOpenTag(element);
        qint32 at = glFind(m_text, open, m_cursor);
        if (at == 0 || at > m_end)
            at = m_start;
        const QString value = msGetElementValue(at, element, m_text);
        if (at != m_start)
            m_cursor = at + qint32(open.size() + value.size());
        return value;
    }

    qint32 number(const char *name) { return qint32(gnDocumentNumber(read(name)).value_or(0)); }

private:
    const QString &m_text;
    qint32 m_start;
    qint32 m_cursor;
    qint32 m_end = 0;
};

// The first place of a tag at or after a start that only moves forward:
// while the start has not passed the place found, it is still the first,
// so a loop over many children does not search the rest of the text again
// for each of them.
class NextTag
{
public:
    explicit NextTag(const QString &tag) : m_tag(tag) { }

    qint32 at(const QString &sText, qint32 lStart)
    {
        if (m_found < 0 || lStart < m_from || (m_found != 0 && m_found < lStart)) {
            m_found = glFind(sText, m_tag, lStart);
            m_from = lStart;
        }
        return m_found;
    }

private:
    QString m_tag;
    qint32 m_from = 0;
    qint32 m_found = -1;
};

} // namespace

tPasteState &pasteState()
{
    static tPasteState state;
    return state;
}

bool gbClipboardHasDefinition()
{
    tPasteState &state = pasteState();
    const quint64 change = clipboard().changeCount();
    if (change != 0 && change == state.mlCheckedChange
        && glBytesPerChar == state.mlCheckedBytesPerChar)
        return state.mbCheckedHasDefinition;
    state.msPastedXml = clipboard().text();
    state.mbCheckedHasDefinition = gbLooksLikeCopy(state.msPastedXml);
    state.mlCheckedChange = change;
    state.mlCheckedBytesPerChar = glBytesPerChar;
    return state.mbCheckedHasDefinition;
}

// ---- Numbers -----------------------------------------------------------------------------

qint32 mlCountOccurrences(const QString &sText, const QString &sFind)
{
    qint32 count = 0;
    if (sFind.isEmpty())
        return 0;
    for (qsizetype at = sText.indexOf(sFind); at >= 0; at = sText.indexOf(sFind, at + 1))
        ++count;
    return count;
}

qint32 mlShiftGroupLink(qint32 v)
{
    return v == 0 ? 0 : v + pasteState().mlLastGroupIndex + 1;
}

qint32 mlShiftOmod(qint32 v)
{
    return v == 0 ? 0 : v + pasteState().mlMaxOmod;
}

// ---- Records -----------------------------------------------------------------------------

qint32 mlCreatePastedGroup(qint32 lStart, const QString &sText)
{
    tPasteState &state = pasteState();
    PropertyReader reader(lStart, sText, QStringLiteral("</groupprops>"));
    const auto read = [&reader](const char *name) { return reader.read(name); };
    const auto readNumber = [&reader](const char *name) { return reader.number(name); };
    const qint32 documentGroup = readNumber("grpi");
    const qint32 s = documentGroup + state.mlLastGroupIndex;
    if (!gbIsGroupElement(s))
        return 0;
    if (state.msFirstPastedKind.isEmpty()) {
        state.msFirstPastedKind = QStringLiteral("<group>");
        state.mlFirstPastedIndex = s;
    }
    // A slot a deleted group left keeps its host rows, not its properties:
    // the new group starts from the values of any new group.
    gInitGroup(s);
    tGroup &g = gaGroups[size_t(s)];
    g.bButtonGroupOnDashboard = false;
    g.Grpi = qint16(s + 1);
    g.lParentGroup = qint16(mlShiftGroupLink(readNumber("lparentgroup")));
    g.lPreviousGroup = qint16(mlShiftGroupLink(readNumber("lpreviousgroup")));
    g.lNextGroup = qint16(mlShiftGroupLink(readNumber("lnextgroup")));
    g.lChildGroup = qint16(mlShiftGroupLink(readNumber("lchildgroup")));
    g.lFirstField = qint16(mlShiftOmod(readNumber("lfirstfield")));
    const qint32 alignment = readNumber("lalignmentgroupid");
    g.lAlignmentGroupId = qint16(alignment == 0 ? 0 : (alignment < 0 ? -s : s));
    // The elements from "bvirtualgroup" on.
    const std::vector<tGroupElement> &elements = groupElements();
    for (size_t i = 7; i < elements.size(); ++i)
        assign(g, elements[i].member, read(elements[i].name));
    if (!state.mbSamePackage)
        g.sLabelCode.clear();
    // What the document does not hold, from the record this run copied.
    if (const tCopiedRecords *copied = state.mpCopiedRecords) {
        if (const auto it = copied->maGroups.find(documentGroup); it != copied->maGroups.end())
            gTakeUndocumentedGroupValues(s, it->second);
    }
    g.sFrameDesc.clear();
    g.sTabDesc.clear();
    g.bChanged = true;
    return 0;
}

qint32 mlCreatePastedField(qint32 lStart, const QString &sText, qint16 iOneLevelDeep)
{
    tPasteState &state = pasteState();
    const qint32 s = glAllocateSlot(kFieldItem);
    if (s < 1)
        return 0;
    if (s > giNrOfFields)
        giNrOfFields = qint16(s);
    gInitField(s);
    tField &f = gaFields[size_t(s)];
    f.bChanged = true;
    f.bChanged301 = true;
    f.bChanged302 = false;
    f.bChanged308 = true;
    if (state.msFirstPastedKind.isEmpty()) {
        state.msFirstPastedKind = QStringLiteral("<field>");
        state.mlFirstPastedIndex = s;
    }
    PropertyReader reader(lStart, sText, QStringLiteral("</fieldprops>"));
    const auto read = [&reader](const char *name) { return reader.read(name); };
    const auto readNumber = [&reader](const char *name) { return reader.number(name); };
    // The name as the sheet keeps it: a name the sheet would fold, or
    // refuse once folded, is the one the paste takes and checks.
    const QString fieldName = gsFieldNameAsKept(read("sfieldname"));
    f.lFieldId = qint16(s);
    const qint32 documentOmod = readNumber("nomod");
    f.nOmod = qint16(mlShiftOmod(documentOmod));
    f.Grpi = qint16(mlShiftGroupLink(readNumber("grpi")));
    f.lParentField = qint16(mlShiftOmod(readNumber("lparentfield")));
    f.lChildField = qint16(mlShiftOmod(readNumber("lchildfield")));
    f.lNextField = qint16(mlShiftOmod(readNumber("lnextfield")));
    const std::vector<tFieldElement> &elements = fieldElements();
    f.sFieldName = fieldName;
    for (int i = 6; i < kClipboardFieldElements; ++i) {
        const tFieldElement &element = elements[size_t(i)];
        assign(f, element.member, read(element.name));
    }
    if (iOneLevelDeep) {
        f.bFieldInSingleOcc = false;
        f.bFieldInMultiOcc = true;
        f.bInitialHidden = true;
        f.bInitialHiddenOverview = true;
        f.bInitialHiddenDetails = true;
    }
    if (!state.mbSamePackage) {
        f.sLabelCode.clear();
        f.sLabelDescSO.clear();
        f.sLabelDescMO.clear();
    }
    if (!state.mbSameForm) {
        f.bDocuAvailable = false;
        f.bDocuChecked = false;
        // A multi-occurrence label of no height (made on a selection form,
        // which shows none) is one line high on this one. A field with a
        // domain has none here either, of no length: its own length
        // (linked, as long as the field) would name a size in which the
        // label is not known to exist, which its sheet looks up and OK
        // refuses. A label-only field's follows its single-occurrence
        // label, as its sheet makes it. A copy of this form's own field
        // keeps what the field holds.
        if (f.iLabelHeightMO < 1) {
            f.iLabelHeightMO = 1;
            if (!f.sDomainPackage.isEmpty()) {
                f.iLabelLengthMO = 0;
                f.sLabelDescMO.clear();
            }
        }
    }
    // What the document does not hold, from the record this run copied.
    if (const tCopiedRecords *copied = state.mpCopiedRecords) {
        if (const auto it = copied->maFields.find(documentOmod); it != copied->maFields.end())
            gTakeUndocumentedFieldValues(s, it->second);
    }
    state.maPastedFields.append(s);
    if (gaOmodList.empty())
        gaOmodList.resize(1);
    tOmodEntry entry;
    entry.nOmod = f.nOmod;
    entry.lFieldIndex = s;
    entry.bOutOfOrder = false;
    gaOmodList.push_back(entry);
    if (!f.sDomainCode.isEmpty())
        giSetFieldDomain(s, QString(), f.sDomainPackage + f.sDomainCode);
    return 0;
}

// ---- As the next load gives them back ----------------------------------------------------

bool mReadPastedFieldsBack(const QList<qint32> &slots)
{
    // Every read is watched as the reads of Generate form are: a call the
    // host refused, an answer that could not be read whole, or a call that
    // met the dictionary in use is no answer, and nothing is derived from
    // it. The reads stop at the first such one.
    const HostAnswerWatch reads;
    const auto lookUpTableFields = [&slots] {
        for (const qint32 slot : slots)
            gForgetTableFieldDefinition(slot);
        gFetchTableFieldInfo();
    };
    // The host's table-field definitions decide whether the store writes a
    // field's domain.
    lookUpTableFields();
    if (!reads.allReal())
        return false;
    for (const qint32 slot : slots) {
        gReadBackFieldRows(qint16(slot));
        // A text row is written where a load would give the field other
        // texts without one.
        gReadBackTextRow(qint16(slot), gbTextRowNeeded(qint16(slot)));
        gaFields[size_t(slot)].bChanged302 = gbTextRowNeeded(qint16(slot));
    }
    // The load looks the table fields up after reading their rows, which
    // hold no domain of a table field, then fetches the domains and brings
    // the fields in line with them.
    lookUpTableFields();
    if (!reads.allReal())
        return false;
    {
        // The domains the fields name, the pasted ones among them: one that
        // only the table-field picker listed is no part of the paste.
        const OnlyDomainsOfFields ofFields;
        {
            // A domain the host does not know is the paste's to refuse,
            // with its own box.
            const UnknownDomainsAnsweredByCaller unknownAnsweredHere;
            gFetchDomains();
        }
        if (!reads.allReal())
            return false;
        gFetchEnumConstants();
        if (!reads.allReal())
            return false;
    }
    for (const qint32 slot : slots) {
        tField &f = gaFields[size_t(slot)];
        gSyncFieldWithDomain(slot);
        // The label texts are the host's for the label code, as a load
        // fetches them; the multi-occurrence ones when a view needs them.
        f.sLabelDescSO.clear();
        f.sLabelDescMO.clear();
    }
    gFetchFieldLabels(kPastedLabelOption, true);
    // The captions of the pasted groups, which their nodes show when made.
    gFetchGroupLabels();
    return reads.allReal();
}

// ---- The reader --------------------------------------------------------------------------

qint32 mlParseGroupXml(qint32 lStart, const QString &sText)
{
    mlCreatePastedGroup(lStart, sText);
    const qint32 props = glFind(sText, QStringLiteral("</groupprops>"), lStart);
    if (props == 0)
        return 0;
    lStart = props + 1;
    NextTag groupEnd(QStringLiteral("</group>"));
    NextTag field(QStringLiteral("<field>"));
    NextTag group(QStringLiteral("<group>"));
    while (true) {
        const qint32 e = groupEnd.at(sText, lStart);
        const qint32 f = field.at(sText, lStart);
        const qint32 g = group.at(sText, lStart);
        const bool child = (f != 0 && f < e) || (g != 0 && g < e);
        if (!child)
            break;
        const qint32 end = g == 0 || (f != 0 && f < g) ? mlParseFieldXml(lStart, sText, 0)
                                                       : mlParseGroupXml(lStart, sText);
        // Every step moves on, or the reading stops.
        if (end < lStart)
            return 0;
        lStart = end + 1;
    }
    return glFind(sText, QStringLiteral("</group>"), lStart);
}

qint32 mlParseFieldXml(qint32 lStart, const QString &sText, qint16 iOneLevelDeep)
{
    mlCreatePastedField(lStart, sText, iOneLevelDeep);
    const qint32 props = glFind(sText, QStringLiteral("</fieldprops>"), lStart);
    if (props == 0)
        return 0;
    lStart = props + 1;
    if (!iOneLevelDeep) {
        NextTag field(QStringLiteral("<field>"));
        NextTag fieldEnd(QStringLiteral("</field>"));
        while (true) {
            const qint32 f = field.at(sText, lStart);
            const qint32 e = fieldEnd.at(sText, lStart);
            if (f == 0 || e == 0 || f > e)
                break;
            const qint32 end = mlParseFieldXml(lStart, sText, 0);
            if (end < lStart)
                return 0;
            lStart = end + 1;
        }
    }
    return glFind(sText, QStringLiteral("</field>"), lStart);
}

void mImportXmlDocument(qint16 iOneLevelDeep)
{
    tPasteState &state = pasteState();
    const QString &text = state.msPastedXml;
    // The form key and the item are those the check read.
    const QString key = state.msDocumentKey;
    const QString own = msGetFormKey();
    state.mbSamePackage = key.left(2) == own.left(2);
    state.mbSameForm = key == own;

    state.mlLastGroupIndex = mlGetLastUsed(kGroupItem);
    state.msFirstPastedKind.clear();
    state.mlFirstPastedIndex = 0;
    state.maPastedFields.clear();
    state.mlMaxOmod = mlGetLastUsed(QStringLiteral("nOmod"));

    const qint32 n = state.mlGroupItems;
    const qint32 upper = state.mlLastGroupIndex + n;
    if (qint64(gaGroups.size()) - 1 < upper) {
        gaGroups.resize(size_t(upper) + 1);
        for (qint32 i = state.mlLastGroupIndex + 1; i <= upper; ++i)
            gaGroups[size_t(i)].Grpi = -1;
    }

    const qint32 start = state.mlItemStart;
    if (QStringView(text).mid(start - 1).startsWith(u"<field>"))
        mlParseFieldXml(start, text, iOneLevelDeep);
    else
        mlParseGroupXml(start, text);
}

namespace {

// The refusal of the first pasted field whose domain the host does not
// know, naming the field, the code and its element; empty when there is
// none. The load would ask for the domain, and warn of it, at every start.
QString msPastedValueUnknownToHost(const QList<qint32> &slots)
{
    for (const qint32 slot : slots) {
        const tField &f = gaFields[size_t(slot)];
        if (f.sDomainCode.isEmpty() || f.nDomainIndex < 1
            || size_t(f.nDomainIndex) >= gaDomains.size())
            continue;
        if (gaDomains[size_t(f.nDomainIndex)].lDataType == kDataTypeUnknown)
            return kPasteValueRefusedText.arg(
                QStringLiteral("%1 \"%2\"").arg(kFieldItem, f.sFieldName), f.sDomainCode,
                QStringLiteral("sdomaincode"));
    }
    return QString();
}

// What a Save of the design as it stands would meet, run on the design as
// the Save runs it: the layout calculation and the clearing of stale field
// flags first, then the same checks. The layout's own changes are given
// back: the Save computes them again.
struct SaveFindings
{
    // The live fields placed beyond the last column a Save can store, each
    // slot with its column.
    QList<std::pair<qint32, qint16>> beyond;
    // The lines of the design checks, which the Save would ask about.
    QList<tDesignFinding> findings;
    bool any() const { return !beyond.isEmpty() || !findings.isEmpty(); }
};

SaveFindings whatASaveFinds()
{
    const DesignSnapshot laidOut;
    // The paste read the form commands due before it began
    // (gPasteFromClipboard), so the layout's link rebuild does not stop
    // for them.
    (void)gCalculateAlignment();
    const Node *root = mainWindowServices().tvwGroups().node(kRootKey);
    mNormalizeFieldFlags(root);
    SaveFindings found;
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId > 0 && f.iFieldXPos > kHighestFieldColumn)
            found.beyond.append({slot, f.iFieldXPos});
    }
    gbDesignFindings(root, found.findings);
    laidOut.restore();
    return found;
}

// The refusal of a copy whose records the next load would remove, or after
// which the design holds more fields than a Save stores; empty when there
// is none. Asked of the records made, before any host is asked.
QString msPastedNotStored(const QList<qint32> &slots)
{
    for (const qint32 slot : slots) {
        const tField &f = gaFields[size_t(slot)];
        if (gbLoadRemovesField(f))
            return kPasteRemovedByLoadText.arg(
                QStringLiteral("%1 \"%2\"").arg(kFieldItem, f.sFieldName));
    }
    if (const qint32 count = glActiveFieldCount(); !gbFieldCountStored(count))
        return kPasteTooManyFieldsText.arg(count).arg(kMostFieldsStored);
    return QString();
}

// Writes the text of the field or group node (and, deep, of every node
// below it) as the window writes an item's text where its node stands.
void rewriteNodeTexts(MainWindowServices &window, Node *node, bool deep)
{
    if (!node)
        return;
    if (gbIsFieldKey(node->key()))
        node->setText(window.msFieldProps(glKeyIndex(node->key()), node->key()));
    else if (gbIsGroupKey(node->key()))
        node->setText(window.msGroupProps(qint16(glKeyIndex(node->key()))));
    if (!deep)
        return;
    for (Node *child = node->firstChild(); child; child = child->next())
        rewriteNodeTexts(window, child, true);
}

// Adds the nodes of the records the paste made at the selected node, makes
// the Save's clean-ups on them and gives the node of the first; null when
// the window took none of it.
Node *moPasteNodes(qint16 iOneLevelDeep)
{
    const tPasteState &state = pasteState();
    MainWindowServices &window = mainWindowServices();
    const qint32 first = state.mlFirstPastedIndex;
    QString firstKey;
    if (state.msFirstPastedKind == QLatin1String("<group>")) {
        window.mPasteGroups(first);
        firstKey = gsGroupKey(first);
    } else if (state.msFirstPastedKind == QLatin1String("<field>")) {
        window.mPasteFields(first, iOneLevelDeep != 0);
        firstKey = gsFieldKey(first);
    }
    Node *node = firstKey.isEmpty() ? nullptr : window.tvwGroups().node(firstKey);
    // What the Save would clear or mark of the pasted records, by where
    // they now stand, is done at once, before the layout is checked.
    if (node) {
        gCleanUpPasted(node);
        // Each pasted node's text was written as the node was added, before
        // the nodes around it stood where they stand now and before the
        // clean-ups: written again, it shows what the next start shows (a
        // dependent field after a field, in the views that mark it; a
        // group the clean-ups took the repeating mark from, in the view of
        // all group properties). So are the texts of the node after the
        // pasted ones, whose node before it is new, and of a field they
        // were pasted under, which has a child now.
        rewriteNodeTexts(window, node, true);
        rewriteNodeTexts(window, node->next(), false);
        rewriteNodeTexts(window, node->parent(), false);
    }
    return node;
}

// Pastes the document at the selected node: the steps of gPasteFromClipboard on a
// text already read. The node of the first pasted record, or null when
// nothing was pasted (the refusal has shown its box). A paste given up
// gives the design back once, before its box: to commandStart when it is
// given (a command of several pastes, which all go back with it), else to
// the design as this paste found it.
Node *moPasteDocument(const QString &text, qint16 iOneLevelDeep, const tCopiedRecords *copied,
                      const DesignSnapshot *commandStart = nullptr)
{
    // The records this run wrote with the document, for the paste's reader
    // only.
    struct CopiedRecordsInUse
    {
        explicit CopiedRecordsInUse(const tCopiedRecords *records)
        {
            pasteState().mpCopiedRecords = records;
        }
        ~CopiedRecordsInUse() { pasteState().mpCopiedRecords = nullptr; }
        CopiedRecordsInUse(const CopiedRecordsInUse &) = delete;
        CopiedRecordsInUse &operator=(const CopiedRecordsInUse &) = delete;
    } recordsInUse(copied);
    // What a paste given up before it made anything gives back: nothing of
    // its own, the command's design when it is one of several.
    const auto commandBack = [commandStart] {
        if (commandStart)
            commandStart->restore();
    };
    // Form commands that are due and could not be read: nothing is pasted
    // (their load has said why).
    if (!gRebuildPointers()) {
        commandBack();
        return nullptr;
    }
    tPasteState &state = pasteState();
    state.msPastedXml = text;
    qint32 fieldsNeeded = 0;
    QString refusal;
    tCheckedDocument checked;
    if (!gbPastableDocument(state.msPastedXml, iOneLevelDeep, fieldsNeeded, &refusal, &checked)) {
        commandBack();
        if (refusal != kPasteRefusedText)
            gLogMessage(refusal);
        refuse(refusal);
        return nullptr;
    }
    // Too few free field slots, the last one kept: nothing is made, so
    // nothing needs a restart; the user is told what the copy needs.
    if (const qint32 spare = glSpareFieldSlots(); fieldsNeeded > spare) {
        commandBack();
        const QString text = kPasteNoRoomText.arg(fieldsNeeded).arg(spare);
        gLogMessage(text);
        refuse(text);
        return nullptr;
    }

    state.mlItemStart = checked.mlItemStart;
    state.mlGroupItems = checked.mlGroupItems;
    state.msDocumentKey = checked.msDocumentKey;
    // A paste given up (its first record got no node, a read of the host
    // was not answered whole, or what it made could not be stored) gives
    // the design back as it was, the main tree with what its nodes showed
    // (a group the paste opened is closed again); the nodes it added it
    // takes out first. That is the design as this paste found it, unless
    // the paste is one of a command's several (commandStart); either way
    // it is given back once. The design as this paste found it is also
    // what a Save is checked against without the paste.
    const DesignSnapshot before(mainWindowServices().tvwGroups());
    const DesignSnapshot &giveBack = commandStart ? *commandStart : before;
    // What the user sees at once is what a Save stores and the next start
    // reads again, and the Save's checks see the lengths it will store.
    // It is made from the host's answers only: a read that was not
    // answered whole (of the layouts below too) gives the design back as
    // it was, and one answer says why.
    const HostAnswerWatch reads;
    const DictionaryInUseWatch inUse;
    const auto tellNotRead = [&inUse] {
        gLogMessage(kPasteNotReadText);
        if (inUse.met())
            gTellDictionaryInUse(kDictionaryInUseReadText);
        else
            refuse(kPasteNotReadText);
    };
    const auto notRead = [&giveBack, &tellNotRead] {
        giveBack.restore();
        tellNotRead();
    };
    mImportXmlDocument(iOneLevelDeep);
    // A field the next load removes, or more fields than a Save stores:
    // nothing the host could answer changes that.
    if (const QString notStored = msPastedNotStored(state.maPastedFields); !notStored.isEmpty()) {
        giveBack.restore();
        gLogMessage(notStored);
        refuse(notStored);
        return nullptr;
    }
    if (!mReadPastedFieldsBack(state.maPastedFields)) {
        notRead();
        return nullptr;
    }
    // A code the host does not know would be asked for at every start.
    if (const QString unknown = msPastedValueUnknownToHost(state.maPastedFields);
        !unknown.isEmpty()) {
        giveBack.restore();
        gLogMessage(unknown);
        refuse(unknown);
        return nullptr;
    }

    const DesignSnapshot readBack;
    Node *pasted = moPasteNodes(iOneLevelDeep);
    if (!pasted) {
        // The window took none of it here: records without nodes would be
        // stored, and loaded back where nobody put them.
        giveBack.restore();
        gLogMessage(QStringLiteral("Structure pasted into tree"));
        return nullptr;
    }
    // No Save may be refused or ask for what the paste brought: the layout
    // a Save computes places no field beyond the last column that stood
    // within it without the paste (a pasted field, or one the pasted ones
    // push to the right), and the design checks find nothing they do not
    // find without it. What a Save meets without the paste is made only
    // when it meets something with it.
    const SaveFindings with = whatASaveFinds();
    if (with.any() || !reads.allReal()) {
        mainWindowServices().tvwGroups().remove(pasted);
        if (!reads.allReal()) {
            notRead();
            return nullptr;
        }
        // The design without the paste, for what a Save meets there; a
        // refusal then gives back only what the command made before this
        // paste, if anything.
        before.restore();
        const auto refuseWith = [&commandBack](const QString &text) {
            commandBack();
            gLogMessage(text);
            refuse(text);
        };
        const SaveFindings without = whatASaveFinds();
        if (!reads.allReal()) {
            commandBack();
            tellNotRead();
            return nullptr;
        }
        for (const auto &[slot, column] : with.beyond) {
            const bool stoodThere
                = std::any_of(without.beyond.cbegin(), without.beyond.cend(),
                              [slot = slot](const auto &b) { return b.first == slot; });
            if (stoodThere || size_t(slot) >= readBack.fields().size())
                continue;
            refuseWith(kPasteBeyondColumnsText.arg(readBack.fields()[size_t(slot)].sFieldName)
                           .arg(column)
                           .arg(kHighestFieldColumn));
            return nullptr;
        }
        for (const tDesignFinding &finding : with.findings) {
            // By what it names: the numbers of the virtual groups the
            // paste renumbers do not make a finding the design has new.
            if (std::any_of(without.findings.cbegin(), without.findings.cend(),
                            [&finding](const tDesignFinding &had) {
                                return gbSameFinding(had, finding);
                            }))
                continue;
            // The finding's text is the host's: one it could not give
            // stands in as its code, which says nothing; the paste then
            // says that the host did not answer.
            const QString text = gsDesignFindingText(finding);
            if (textSource().lastTextStoodIn()) {
                commandBack();
                tellNotRead();
                return nullptr;
            }
            refuseWith(kPasteDesignCheckText.arg(text));
            return nullptr;
        }
        // Everything a Save meets it meets without the paste too: the
        // paste is made as it was.
        readBack.restore();
        pasted = moPasteNodes(iOneLevelDeep);
        if (!pasted) {
            giveBack.restore();
            gLogMessage(QStringLiteral("Structure pasted into tree"));
            return nullptr;
        }
    }
    gbDesignChanged = true;
    gLogMessage(QStringLiteral("Structure pasted into tree"));
    return pasted;
}

} // namespace

void gPasteFromClipboard(Node *oNode, qint16 iOneLevelDeep)
{
    if (!oNode)
        return;
    // Another program may have replaced the text since Paste was enabled:
    // what is pasted is checked as it is read now. The document this run
    // put there last, unchanged, brings the records it was written with.
    const QString text = clipboard().text();
    moPasteDocument(text, iOneLevelDeep, gpRecordsOfDocument(keptRecords(), text));
}

bool gbCutDocument(Node *oNode, QString &document)
{
    QString made;
    if (!gbCopyDocument(oNode, made))
        return false;
    qint32 fieldsNeeded = 0;
    QString refusal;
    if (!gbPastableDocument(made, 0, fieldsNeeded, &refusal)) {
        const QString text = kCutNotPastableText.arg(refusal);
        gLogMessage(text);
        refuse(text);
        return false;
    }
    document = made;
    return true;
}

bool gbPasteFieldCopies(const QList<Node *> &sources, Node *oNode)
{
    if (!oNode || sources.isEmpty())
        return false;
    // Form commands that are due and could not be read: nothing is copied
    // (their load has said why).
    if (!gRebuildPointers())
        return false;
    // One level deep, each copy is one field.
    if (const qint32 count = glActiveFieldCount() + qint32(sources.size());
        !gbFieldCountStored(count)) {
        const QString text = kCopiesTooManyFieldsText.arg(count).arg(kMostFieldsStored);
        gLogMessage(text);
        refuse(text);
        return false;
    }
    // Too few free field slots for every copy, the last one kept: nothing
    // is made, as for a paste. A copy that took the last free slot would
    // run the reserve out, whose box and disabled insert commands hold for
    // the run, though every copy was made.
    if (const qint32 needed = qint32(sources.size()), spare = glSpareFieldSlots();
        needed > spare) {
        const QString text = kPasteNoRoomText.arg(needed).arg(spare);
        gLogMessage(text);
        refuse(text);
        return false;
    }
    // All or nothing: a copy that is refused takes the copies made before
    // it back with it, their nodes and the selection with the rest of the
    // design, in the one give-back of the command, before its one box.
    // A lock met by a copy's reads is told by the paste that gives up, as
    // its one answer, once the design is back; the call path tells none.
    NodeTree &tree = mainWindowServices().tvwGroups();
    const DesignSnapshot before(tree);
    const DictionaryInUseWatch inUse;
    const DictionaryInUseQuiet quiet;
    tree.setSelectedItem(oNode);
    tree.setDropHighlight(oNode);
    for (Node *source : sources) {
        QString document;
        if (!gbCopyDocument(source, document)) {
            // The copy's document was not made: its box has said why.
            before.restore();
            if (inUse.met())
                gTellDictionaryInUse(kDictionaryInUseReadText);
            return false;
        }
        if (!moPasteDocument(document, 1, gpRecordsOfDocument(writtenRecords(), document),
                             &before)) {
            // Given back and told; a lock is told here when no box of the
            // paste's has told it.
            if (inUse.met())
                gTellDictionaryInUse(kDictionaryInUseReadText);
            return false;
        }
    }
    return true;
}

} // namespace qme
