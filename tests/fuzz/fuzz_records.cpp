// Record images and batch answers, as the host sends them: the editor's
// readers of described record images (host/TableDescriptions), the row
// parsers of the design load (groups, fields, text rows, form commands),
// the batch fetchers of labels, group labels, table fields, domains and
// enumeration constants over a host that answers with the input, and the
// simulated host's own image reader and writer.
//
// Bytes: what to read (one byte), the bytes per character (one byte), then
// what that reader takes (see the functions below).

#include "FuzzSupport.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "host/CallStrings.h"
#include "host/IVemoApplication.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Domains.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "store/CommandRows.h"
#include "store/DomainFetchers.h"
#include "store/FieldRows.h"
#include "store/GroupRows.h"
#include "store/LabelFetchers.h"
#include "store/RowValues.h"
#include "store/TextRows.h"
#include "store/globals.h"
#include "vemosim/CallText.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/RecordImage.h"
#include "vemosim/SessionRecord.h"

#include <algorithm>
#include <memory>

using namespace qme;
using qme::fuzz::FuzzBytes;

namespace {

constexpr const char *kTarget = "records";

// Made once by LLVMFuzzerInitialize and held until the process ends, so these doubles outlive the
// single runs. What messages and window record is emptied at the start of each run.
struct Doubles
{
    fuzz::FuzzPlatform platform;
    test::RecordingMessageService messages;
    test::RecordingMainWindow window;
};

Doubles *doubles = nullptr;
// The width the table descriptions were last registered for. The 0 it starts with matches no width
// a run can choose (1 to 4), so the first useBytesPerChar call does register.
qint32 registeredBytesPerChar = 0;

// The names of the described tables and sets, in name order.
QStringList describedTables()
{
    QStringList names = gcolTables.keys();
    // Sorted so that the same input byte picks the same table in each process, whatever order
    // keys() gives.
    names.sort();
    return names;
}

// The columns of a described table in sequence order.
QStringList describedColumns(const QString &table)
{
    QStringList columns;
    // A name gcolTables does not hold gives 0, which the next test turns into an empty list. The
    // same test keeps the number inside gasTableFieldNames.
    const qint16 number = gcolTables.value(table);
    if (number < 1 || number > kMaxTableNumber)
        return columns;
    for (qint32 sequence = 1; sequence <= kMaxTableColumns; ++sequence) {
        // Sequences count from 1, and the first empty name ends the table: with names at 1, 2 and
        // 4 only the first two would be returned.
        const QString &name = gasTableFieldNames[size_t(number)][size_t(sequence)];
        if (name.isEmpty())
            break;
        columns << name;
    }
    return columns;
}

// Registers the descriptions for this width unless the last registration was for the same one. The
// readers look their columns up in what is registered, so a run calls this before it reads
// anything.
void useBytesPerChar(qint32 bytesPerChar)
{
    if (registeredBytesPerChar == bytesPerChar)
        return;
    test::registerTableDescriptions(bytesPerChar, 1075, 5);
    registeredBytesPerChar = bytesPerChar;
}

// ---- The editor's readers of described images ---------------------------------------

// Every column of a described table read from a record as it came: by name
// and one after the other. Positions move forward, and nothing read is
// longer than the record.
void readDescribedRecord(FuzzBytes &in)
{
    const QStringList tables = describedTables();
    const QString table = tables.at(qsizetype(in.below(quint32(tables.size()))));
    const QString record = in.rest();
    const qint32 size = qint32(record.size());
    // Used as the upper bound for the length of each value read: a reader may give less than the
    // record holds, but not more.
    qint32 position = 1;
    for (const QString &column : describedColumns(table)) {
        // Positions in a record count from 1, so a start of 0 already fails the check, also for a
        // column the record is too short to hold.
        const qint32 start = glGetFieldStartInRecord(table, column, record);
        QME_FUZZ_CHECK(kTarget, start >= 1,
                       QStringLiteral("%1.%2 starts at %3").arg(table, column).arg(start));
        qint32 next = 0;
        const QString byName = gvGetFieldValue(table, column, record, next).toString();
        // Reading by name may stop where it began, as next has only to reach start: from 5, a next
        // of 5 passes and 4 fails. Reading in turn is held to more below, where the position must
        // grow with each column, even behind the end of the record.
        QME_FUZZ_CHECK(kTarget, byName.size() <= size && next > start - 1,
                       QStringLiteral("%1.%2 read by name: %3 characters, next %4 from %5")
                           .arg(table, column)
                           .arg(byName.size())
                           .arg(next)
                           .arg(start));
        // The length is not looked at. The call is made so that a fault inside it shows for
        // whatever start the record led to.
        glGetVarFieldLength(record, start);
        const qint32 before = position;
        // The position carries over from column to column, so this pass depends on
        // describedColumns giving the columns in sequence order. The pass by name finds each start
        // anew.
        const QString inTurn = gvGetNextFieldValue(table, column, record, position).toString();
        QME_FUZZ_CHECK(kTarget, position > before && inTurn.size() <= size,
                       QStringLiteral("%1.%2 read in turn at %3: position %4, %5 characters")
                           .arg(table, column)
                           .arg(before)
                           .arg(position)
                           .arg(inTurn.size()));
    }
}

// The layouts both sides describe with the same columns in the same order.
QList<const sim::ImageLayout *> sharedLayouts()
{
    // The pointers go into the list sim::imageLayouts() refers to, and writeAndReadImage keeps
    // them between runs. That list must therefore stay in place, unchanged, for as long as the
    // process lives.
    QList<const sim::ImageLayout *> shared;
    for (const sim::ImageLayout &layout : sim::imageLayouts()) {
        if (!gcolTables.contains(layout.name))
            continue;
        QStringList names;
        for (const sim::CatalogColumn &c : layout.columns)
            names << c.name;
        // Comparing the lists compares the order too. A layout with the same columns in another
        // order is left out, since its images would not match the editor's description.
        if (names == describedColumns(layout.name))
            shared << &layout;
    }
    return shared;
}

// The reader's text of a column: without the blanks (spaces only) around it.
QString withoutBlanksAround(const QString &text)
{
    // For "  a b " first stops at 2 and end at 5, so mid(2, 3) gives "a b". A text of blanks alone
    // brings first up to end and gives an empty text. QString::trimmed() would also take off tabs
    // and other white space, which would hide a difference in them.
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    while (end > first && text.at(end - 1) == u' ')
        --end;
    return text.mid(first, end - first);
}

// An image the simulated host writes from values, read back by the
// editor's store reader column by column: every value as written.
void writeAndReadImage(FuzzBytes &in, qint32 bytesPerChar)
{
    // One list for each width, indexed by bytesPerChar from 1 to 4; element 0 stays unused. The
    // match is made while the descriptions of that width are registered, so useBytesPerChar must
    // have run with the same width before.
    static QList<const sim::ImageLayout *> shared[5];
    if (shared[bytesPerChar].isEmpty())
        shared[bytesPerChar] = sharedLayouts();
    const QList<const sim::ImageLayout *> &layouts = shared[bytesPerChar];
    QME_FUZZ_CHECK(kTarget, !layouts.isEmpty(), QStringLiteral("no layout shared"));
    const sim::ImageLayout &layout = *layouts.at(qsizetype(in.below(quint32(layouts.size()))));
    const sim::ImageMode mode = in.flag() ? sim::ImageMode::Compact : sim::ImageMode::Padded;

    QVariantMap row;
    for (const sim::CatalogColumn &c : layout.columns) {
        QVariant value;
        if (c.isNumber()) {
            value = qint64(in.edgyNumber());
        } else {
            QString text = in.text(size_t(c.valueWidth(bytesPerChar)) * 3);
            // The terminator is taken out before the cut to the column's width, so that text
            // behind it can still fill the column and no value contains it.
            text.remove(sim::kImageTerminator);
            value = text.left(c.valueWidth(bytesPerChar));
        }
        // A value the column check turns down is replaced by 0 or an empty text. That is why the
        // write below may be required to succeed: a refusal there cannot be put down to the input.
        if (!sim::checkColumnValue(c, value, bytesPerChar).ok())
            value = c.isNumber() ? QVariant(qint64(0)) : QVariant(QString());
        row.insert(c.name, value);
    }
    const sim::ImageWrite image = sim::writeRecordImage(layout.name, row, bytesPerChar, mode);
    QME_FUZZ_CHECK(kTarget, image.ok(),
                   QStringLiteral("%1 not written: %2").arg(layout.name, image.reason));

    for (const sim::CatalogColumn &c : layout.columns) {
        qint32 next = 0;
        const QString read = gsColumnByName(layout.name, c.name, image.image, next);
        const QVariant written = row.value(c.name);
        // Numbers are compared by value, so their spelling in the image does not matter. Texts
        // must match exactly, but for the blanks around them, which the reader leaves out.
        if (c.isNumber()) {
            QME_FUZZ_CHECK(kTarget, glImageNumber(read) == written.toLongLong(),
                           QStringLiteral("%1.%2: %3 written, \"%4\" read")
                               .arg(layout.name, c.name)
                               .arg(written.toLongLong())
                               .arg(read));
        } else {
            QME_FUZZ_CHECK(kTarget, read == withoutBlanksAround(written.toString()),
                           QStringLiteral("%1.%2: \"%3\" written, \"%4\" read")
                               .arg(layout.name, c.name, fuzz::printable(written.toString()),
                                fuzz::printable(read)));
        }
    }
}

// ---- The row parsers of the design load ------------------------------------------

// The claimed row count of a fetch: mostly small, sometimes far beyond
// what any batch holds.
qint32 claimedRows(FuzzBytes &in)
{
    // The small counts run from -1 to 38: a byte of 0 gives -1, 39 gives 38 and 40 gives -1 again.
    // The -1 is wanted, as the parsers' callers check that a negative count is not reported as
    // complete.
    return in.flag() ? qint32(in.byte() % 40) - 1 : in.edgyNumber();
}

void parseGroupRows(FuzzBytes &in)
{
    const qint32 rows = claimedRows(in);
    const QString batch = in.rest();
    // Keeps element 0 alone, so that the elements checked from 1 on are those this parse added.
    gaGroups.resize(1);
    const bool complete = mParseGroupRecords(batch, rows, mGetRecordLength(QStringLiteral("kxadv315")));
    QME_FUZZ_CHECK(kTarget, rows >= 0 || !complete, QStringLiteral("%1 group rows complete").arg(rows));
    for (size_t i = 1; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        // A group in use carries the number one above its element: element 1 holds group 2. An
        // element with -1 is free. fetchBatches fills its groups by the same rule.
        QME_FUZZ_CHECK(kTarget, g.Grpi == -1 || g.Grpi == qint16(i + 1),
                       QStringLiteral("group %1 in element %2").arg(g.Grpi).arg(i));
    }
}

void parseFieldRows(FuzzBytes &in)
{
    const qint32 rows = claimedRows(in);
    const QString batch = in.rest();
    gaFields.resize(1);
    // The count is set back together with the array; a count left from before would name slots
    // that are no longer there.
    giNrOfFields = 0;
    // A field row is as long as a kxadv301 and a kxadv308 record together, so the parser is given
    // the sum as its step through the batch.
    const qint32 length = mGetRecordLength(QStringLiteral("kxadv301"))
        + mGetRecordLength(QStringLiteral("kxadv308"));
    const bool complete = mParseFieldRecords(batch, rows, length);
    QME_FUZZ_CHECK(kTarget, rows >= 0 || !complete, QStringLiteral("%1 field rows complete").arg(rows));
    // Slot 0 is not counted as a field, so the count must stay below the array's size: 3 fields
    // need at least 4 slots.
    QME_FUZZ_CHECK(kTarget, giNrOfFields >= 0 && size_t(giNrOfFields) < gaFields.size(),
                   QStringLiteral("%1 fields in %2 slots").arg(giNrOfFields).arg(gaFields.size()));
    for (size_t i = 1; i < gaFields.size(); ++i) {
        const tField &f = gaFields[i];
        // A field's number is its slot, which lets other code index gaFields by lFieldId. The
        // values -1 and 0 are let through for slots without a numbered field.
        QME_FUZZ_CHECK(kTarget, f.lFieldId == -1 || f.lFieldId == 0 || f.lFieldId == qint16(i),
                       QStringLiteral("field %1 in slot %2").arg(f.lFieldId).arg(i));
    }
    for (size_t i = 1; i < gaOmodList.size(); ++i) {
        // The slot found for an omod is used as an index into gaFields, so it must lie inside the
        // array whatever the rows held, duplicates included. Slot 0 is accepted.
        const qint32 slot = gvFieldIndexByOmod(gaOmodList[i].nOmod);
        QME_FUZZ_CHECK(kTarget, slot >= 0 && size_t(slot) < gaFields.size(),
                       QStringLiteral("omod entry %1 names slot %2").arg(i).arg(slot));
    }
}

void parseTextRows(FuzzBytes &in)
{
    const qint16 fields = qint16(in.byte() % 24);
    qint32 sequence = in.flag() ? qint32(in.byte() % 30) : 0;
    const qint32 rows = claimedRows(in);
    const QString batch = in.rest();
    tField field;
    field.lFieldId = 1;
    // Makes 0 to 23 fields behind slot 0. With none, the text rows have no field to land on and
    // the parser must still leave the array at one element.
    gaFields.assign(size_t(fields) + 1, field);
    for (qint16 i = 1; i <= fields; ++i) {
        gaFields[size_t(i)].lFieldId = i;
        // Fields in even slots have the default flag and those in odd slots do not, so rows can
        // meet both kinds in one run.
        gaFields[size_t(i)].bDefault = (i % 2) == 0;
    }
    giNrOfFields = fields;
    const bool complete
        = gParse302Records(batch, rows, mGetRecordLength(QStringLiteral("kxadv302")), sequence);
    QME_FUZZ_CHECK(kTarget, rows >= 0 || !complete, QStringLiteral("%1 text rows complete").arg(rows));
    QME_FUZZ_CHECK(kTarget, gaFields.size() == size_t(fields) + 1,
                   QStringLiteral("text rows resized the fields"));
}

void parseCommandRows(FuzzBytes &in)
{
    gaCommandTypes.assign(5, tEnumEntry());
    gaCommandTypes[1].sName = QStringLiteral("session");
    gaCommandTypes[2].sName = QStringLiteral("group");
    gaCommandTypes[3].sName = QStringLiteral("field");
    gaCommandTypes[4].sName = QStringLiteral("menu");
    gaSpecificCommands.assign(1, tSpecificCommand());
    gaSpecificCommands[0].nSpecificCommandId = -1;
    // The start index is 0 to 3 while the array holds element 0 alone, so the parser also meets an
    // index that lies behind the array's end.
    qint32 index = qint32(in.byte() % 4);
    const qint32 first = index;
    const qint32 rows = claimedRows(in);
    const QString batch = in.rest();
    const bool complete = mParseSpecificCommandRecords(index, batch, rows,
                                                       mGetRecordLength(QStringLiteral("kxadv316")));
    QME_FUZZ_CHECK(kTarget, rows >= 0 || !complete, QStringLiteral("%1 command rows complete").arg(rows));
    // Either nothing was taken and the index stands where it began, or it names the place right
    // behind the last command: an index of 2 needs exactly the elements 0 and 1.
    QME_FUZZ_CHECK(kTarget, index >= first && (index == first || size_t(index) == gaSpecificCommands.size()),
                   QStringLiteral("command index %1 after %2 commands").arg(index).arg(gaSpecificCommands.size()));
    // Runs after an incomplete parse too, over whatever commands were taken. Its outcome is not
    // checked, so only a fault in the linking itself would show.
    mLinkSpecificCommandsToFields();
}

// ---- The batch fetchers ---------------------------------------------------------------

// A host that answers every call at once: its batch (the longest literal of
// the call) replaced by the answer text, the return value given.
class BatchAnswerHost : public IVemoApplication
{
public:
    QString answer;
    QString returnValue = QStringLiteral("0");

    AutomationStatus LinkState(qint32) override { return {}; }
    AutomationStatus LastError(qint32 &error) override
    {
        error = 0;
        return {};
    }
    AutomationStatus ReturnValue(QString &value) override
    {
        value = returnValue;
        return {};
    }
    AutomationStatus CallEcho(QString &echo) override
    {
        echo = m_echo;
        return {};
    }
    AutomationStatus LinkFlag(qint32) override { return {}; }
    AutomationStatus Quit() override { return {}; }
    // Leaves the answer in m_echo, from where a later CallEcho hands it out. A call text that does
    // not parse is echoed unchanged and does not use up the answer, which then waits for the next
    // call.
    AutomationStatus ExecFunction(const QString &, const QString &callText, qint32 &result) override
    {
        result = 0;
        m_echo = callText;
        const sim::ParseResult parsed = sim::parseCallText(callText);
        if (!parsed.ok)
            return {};
        const sim::CallArgument *batch = nullptr;
        for (const sim::CallArgument &a : parsed.call.arguments) {
            // On equal lengths the first literal stays chosen, as only a longer one replaces it.
            // The pointer goes into parsed, which lives until the function returns.
            if (a.form == sim::CallArgument::Form::Literal
                && (!batch || a.text.size() > batch->text.size()))
                batch = &a;
        }
        if (batch)
            m_echo.replace(batch->start, batch->length, sim::quoteLiteral(answer));
        // Each answer is given once: a second batch of the same fetch is empty.
        answer.clear();
        return {};
    }

private:
    QString m_echo;
};

void fetchBatches(FuzzBytes &in)
{
    const quint8 which = in.byte() % 6;
    // Gives 1 to 30 rows, so the fetches below, which start at element 1, have at least one to
    // work on.
    const qint16 count = qint16(in.byte() % 30) + 1;
    const qint16 constants = qint16(in.byte());
    auto host = std::make_shared<BatchAnswerHost>();
    host->returnValue = in.flag() ? QString::number(in.edgyNumber()) : QStringLiteral("0");
    host->answer = in.rest();
    goVemoApplication = host;

    gaFieldTypes.assign(1, tEnumEntry());
    gaDataTypes.assign(13, tEnumEntry());
    tField freeSlot;
    freeSlot.lFieldId = -1;
    // The elements start out as free, marked -1, and the loop then fills 1 to count. Element 0
    // alone keeps the mark.
    gaFields.assign(size_t(count) + 1, freeSlot);
    tGroup freeGroup;
    freeGroup.Grpi = -1;
    gaGroups.assign(size_t(count) + 1, freeGroup);
    gaTableFields.assign(size_t(count) + 1, tTableField());
    for (qint16 i = 1; i <= count; ++i) {
        const QString code = QStringLiteral("dmlbl.%1").arg(i);
        tField &f = gaFields[size_t(i)];
        f = tField();
        f.lFieldId = i;
        f.sFieldName = QStringLiteral("dmord100.fld%1").arg(i);
        f.sLabelCode = code;
        f.iLabelLengthSO = 20;
        f.iLabelHeightSO = 1;
        // Each third field gets 999 and the others 20, so a run with three or more fields holds
        // both lengths.
        f.iLabelLengthMO = qint16(i % 3 == 0 ? 999 : 20);
        f.iLabelHeightMO = 1;
        f.iFieldLength = 10;
        f.sDomainPackage = QStringLiteral("dm");
        // At most seven codes, dom0 to dom6, are shared out: fields 1 and 8 both name dom1. From
        // the eighth field on giFindOrAddDomain is therefore asked for a domain it was given
        // before.
        f.sDomainCode = QStringLiteral("dom%1").arg(i % 7);
        f.nDomainIndex = giFindOrAddDomain(f.sDomainPackage + f.sDomainCode);
        tGroup &g = gaGroups[size_t(i)];
        g = tGroup();
        g.Grpi = qint16(i + 1);
        g.sLabelCode = code;
        tTableField &r = gaTableFields[size_t(i)];
        r.sTableName = QStringLiteral("dmord100");
        r.sFieldName = QStringLiteral("col%1").arg(i);
        r.sLabelCode = code;
        r.sRefTable = QStringLiteral("dmord100");
    }
    giNrOfFields = count;
    giNrOfTableFields = count;
    for (qint16 d = 1; d <= giNrOfDomains; ++d) {
        if (which == 5) {
            gaDomains[size_t(d)].lDataType = 7;
            // Spreads one input byte over the domains as counts from 0 to d + 2. With 10, domain 1
            // gets 10 % 4 = 2, domain 2 gets 10 % 5 = 0 and domain 3 gets 10 % 6 = 4, so domains
            // with and without constants stand side by side.
            gaDomains[size_t(d)].nNrOfConstants = qint16(constants % (d + 3));
        }
    }

    switch (which) {
    case 0:
        gFetchFieldLabels(1, true);
        break;
    case 1:
        gFetchFieldLabels(1, false);
        break;
    case 2:
        gFetchGroupLabels();
        break;
    case 3:
        gFetchTableFieldLabels(-1);
        break;
    case 4:
        // The host gives its answer once, so the domain fetch after this one sees the input only
        // if no call here has used it up.
        gFetchTableFieldInfo();
        gFetchDomains();
        break;
    default:
        glEnumConstLimit = glComputeEnumConstLimit();
        gFetchEnumConstants();
        break;
    }
    // Takes the global reference away so that no later run calls a host left from this one.
    goVemoApplication.reset();

    // The fetchers fill in elements by index, so both arrays must keep the count + 1 elements they
    // were given above, however many rows the answer claims.
    QME_FUZZ_CHECK(kTarget, gaFields.size() == size_t(count) + 1 && gaGroups.size() == size_t(count) + 1,
                   QStringLiteral("a fetch resized the model"));
    for (qint16 d = 1; d <= giNrOfDomains; ++d) {
        const tDomain &domain = gaDomains[size_t(d)];
        QME_FUZZ_CHECK(kTarget, domain.nNrOfConstants >= 0,
                       QStringLiteral("domain %1 with %2 constants").arg(domain.sDomain).arg(domain.nNrOfConstants));
    }
}

// ---- The simulated host's reader ---------------------------------------------------

// An image as the editor might send it, read by the host in a layout, and
// a start key on a stored table. What the host reads back it must write
// again (or refuse as too long), and the image it writes reads as the same
// values.
void hostReadsImage(FuzzBytes &in, int bytesPerChar)
{
    const QList<sim::ImageLayout> &layouts = sim::imageLayouts();
    const sim::ImageLayout &layout = layouts.at(qsizetype(in.below(quint32(layouts.size()))));
    const QList<sim::StoredTable> &tables = sim::storedTables();
    const sim::StoredTable &table = tables.at(qsizetype(in.below(quint32(tables.size()))));
    const QString image = in.rest();

    // The same image is also tried as a start key. The comparison is made with an empty row, so
    // each key column lacks its value there, and its result is not looked at.
    const sim::StartKey key = sim::readStartKey(table.name, image, bytesPerChar);
    if (key.ok())
        sim::compareWithStartKey(QVariantMap(), key.values);

    const sim::ImageRead read = sim::readRecordImage(layout.name, image, bytesPerChar);
    // An image that ends before the last column of the layout is not followed further: only a full
    // set of values can be written again and compared.
    if (!read.ok() || read.columns.size() != layout.columns.size())
        return;
    const sim::ImageWrite written
        = sim::writeRecordImage(layout.name, read.values(), bytesPerChar, sim::ImageMode::Compact);
    if (!written.ok())
        return;
    const sim::ImageRead again = sim::readRecordImage(layout.name, written.image, bytesPerChar);
    // The columns read are compared, not the two images, because the input may spell the same
    // values in another way than the compact writer does.
    QME_FUZZ_CHECK(kTarget, again.ok() && again.columns == read.columns,
                   QStringLiteral("%1: the host's own image does not read back").arg(layout.name));
}

} // namespace

// The fuzzer calls this once before the first input. Width 1 is registered here, so a first run
// with that width finds its descriptions ready.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    doubles = new Doubles;
    useBytesPerChar(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzBytes in(data, size);
    // Gives 0 to 8. Both 6 and 7 lead to the batch fetchers, which have six ways of their own to
    // share the inputs, and 8 falls to the default, the host's reader.
    const quint8 what = in.byte() % 9;
    const qint32 bytesPerChar = qint32(in.byte() % 4) + 1;
    useBytesPerChar(bytesPerChar);
    // The model arrays are global and the last run left its rows in them. Without the reset an
    // input's outcome would depend on the inputs before it, and a failure could not be repeated
    // from its input alone.
    gResetModelArrays();
    doubles->messages.records.clear();
    doubles->window.calls.clear();

    switch (what) {
    case 0:
        readDescribedRecord(in);
        break;
    case 1:
        writeAndReadImage(in, bytesPerChar);
        break;
    case 2:
        parseGroupRows(in);
        break;
    case 3:
        parseFieldRows(in);
        break;
    case 4:
        parseTextRows(in);
        break;
    case 5:
        parseCommandRows(in);
        break;
    case 6:
    case 7:
        fetchBatches(in);
        break;
    default:
        hostReadsImage(in, bytesPerChar);
        break;
    }
    return 0;
}
