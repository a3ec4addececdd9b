/*
 * Reads domain definitions and enumeration constants from the host in batches into gaDomains, and
 * works out the field lengths that depend on them. Definitions come first: they bring the data
 * type and the number of constants, from which the requests for constants are chosen and sized.
 * Answers are matched to domains by order alone, so each parser walks gaDomains with the same
 * selection that built its request. A data type of 0 marks a domain not read yet and bEnumsLoaded
 * one whose constants are in, so whatever an answer lacks is asked for again by a later fetch.
 * g_wantedDomains can narrow both fetches to some of the domains for as long as a guard object
 * lives.
 */
#include "store/DomainFetchers.h"

#include "host/CallPath.h"
#include "host/CallStrings.h"
#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "model/CommandScope.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "platform/Prompts.h"
#include "store/BatchFetch.h"
#include "store/RowValues.h"
#include "store/globals.h"

#include <QStringList>

namespace qme {

namespace {

const QString kDomainSet = QStringLiteral("domainset");
const QString kEnumSet = QStringLiteral("enum set");

// Data types of adv.type the lengths depend on.
constexpr qint16 kTypeUnknown = -1;
constexpr qint16 kTypeEnumerated = 7;
constexpr qint16 kTypeText = 10;

// A text domain shows this many characters and has no display format.
constexpr qint16 kTextDisplayLength = 50;

// Warning 11: the host does not know the domain.
constexpr qint32 kMsgUnknownDomain = 11;
constexpr qint16 kExclamationIcon = 48;

constexpr qint16 kPictureLength = 20;
constexpr qint32 kControlPicture = 4;

// Constant values the constant arrays hold.
constexpr qint64 kHighestConstant = 255;

qint32 width(const QString &set, const char *column)
{
    return glGetFieldLength(set, QLatin1String(column));
}

// Gives -1 on an empty table, so loops that start at 1 do not run. The smaller of the counter and
// the table's size keeps an index within both.
qint32 lastDomain()
{
    return qMin<qint32>(giNrOfDomains, qint32(gaDomains.size()) - 1);
}

qint32 effectiveConstLimit()
{
    return glEnumConstLimit > 0 ? glEnumConstLimit : glComputeEnumConstLimit();
}

bool isNumberType(qint32 type)
{
    return type == 4 || type == 5;
}

// ---- Domain definitions ---------------------------------------------------------

bool domainKeyFits(const tDomain &d)
{
    // A domain whose key is wider than the column is not asked for. It keeps data type 0, and
    // gFetchDomains names it in the log.
    return d.sDomain.size() <= width(kDomainSet, "pacd");
}

// The domains a fetch may ask for, by index, while a limit is set
// (OnlyDomainsOfFields, gbDomainReadFor); null: every domain.
const std::vector<bool> *g_wantedDomains = nullptr;

// An index past the end of the vector counts as not wanted, so a limit needs flags only up to its
// last wanted domain.
bool domainWanted(qint32 index)
{
    return !g_wantedDomains
        || (index >= 0 && size_t(index) < g_wantedDomains->size() && (*g_wantedDomains)[size_t(index)]);
}

// Sets the limit while it lives; the one before comes back afterwards.
class WantedDomains
{
public:
    // The earlier limit is saved before the body replaces it, which lets limits nest. The guard
    // keeps only a pointer, so the vector must outlive it.
    explicit WantedDomains(const std::vector<bool> *wanted) : m_before(g_wantedDomains)
    {
        g_wantedDomains = wanted;
    }
    ~WantedDomains() { g_wantedDomains = m_before; }
    // A copy would put the earlier limit back a second time, possibly while another one is in
    // force.
    WantedDomains(const WantedDomains &) = delete;
    WantedDomains &operator=(const WantedDomains &) = delete;

private:
    const std::vector<bool> *m_before;
};

bool domainSelected(qint32 index)
{
    const tDomain &d = gaDomains[size_t(index)];
    return d.lDataType == 0 && domainKeyFits(d) && domainWanted(index);
}

// The domain key as warning 11 shows it: in double quotes, inner ones doubled.
QString quotedKey(const QString &key)
{
    return QLatin1Char('"') + QString(key).replace(QStringLiteral("\""), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

// The k-th record belongs to the k-th selected domain from firstIndex on; no key is compared. With
// domains 3 and 5 unread and 4 already read, record 0 goes to 3 and record 1 to 5. A selection
// that differed from the one used for the request would give domains each other's values.
bool mParseDomainSet(const QString &batch, qint32 count, qint32 recordLength, qint32 firstIndex)
{
    const qint32 limit = effectiveConstLimit();
    // An answer cut short is parsed as far as it reaches. The domains behind the cut keep data
    // type 0, and the row count check at the end sees fewer records than were asked for.
    const qint32 received = qMin(count, glReceivedRecords(batch, recordLength));
    qint32 k = 0;
    for (qint32 index = firstIndex; index <= lastDomain() && k < received; ++index) {
        if (!domainSelected(index))
            continue;
        const QString record = batch.mid(qsizetype(k) * recordLength, recordLength);
        ++k;
        tDomain &d = gaDomains[size_t(index)];
        const auto column = [&](const char *name) {
            qint32 next = 0;
            return gsColumnByName(kDomainSet, QLatin1String(name), record, next);
        };
        const auto number = [&](const char *name) {
            return giFitInt16(glImageNumber(column(name)),
                              QStringLiteral("domainset.") + QLatin1String(name)
                                  + QStringLiteral(" of ") + d.sDomain);
        };

        // Storing the type is what marks the domain as read: from here on domainSelected passes it
        // over, unless the host sent 0.
        d.lDataType = number("dtyp");
        d.bIsCheckBox = gbHostBoolean(column("chkb"));
        d.sDisplayFormat = column("difo");
        d.nDigb = number("digb");
        d.nDiga = number("diga");
        d.nLeng = number("leng");
        d.nDisplayFormatLength = number("difl");
        d.bSegmented = gbHostBoolean(column("segm"));
        // The count sizes the request for constants and bounds the loop in mParseEnumSet, so a
        // negative one becomes 0 and one above the limit is cut to it.
        d.nNrOfConstants = qint16(qBound(qint32(0), qint32(number("ncns")), limit));

        // The unknown type is -1, not 0, so the domain counts as read and is not asked for again.
        // The warning stays away while giUnknownDomainsAnsweredByCaller is not 0.
        if (d.lDataType == kTypeUnknown) {
            if (giUnknownDomainsAnsweredByCaller == 0)
                glShowMessage(kMsgWarning, kMsgUnknownDomain, kExclamationIcon, quotedKey(d.sDomain));
        } else {
            const bool described = d.lDataType >= 0 && size_t(d.lDataType) < gaDataTypes.size();
            d.sDataTypeDesc = described ? gaDataTypes[size_t(d.lDataType)].sDescription : QString();
        }

        // Types that set only one length, or none, are left with 0 in the other instead of a value
        // from before.
        d.iMaxDispLen = 0;
        d.iMaxInpLen = 0;
        switch (d.lDataType) {
        case 1:
        case 2:
        case 3:
            d.iMaxDispLen = d.nDigb;
            d.iMaxInpLen = d.nDigb;
            break;
        case 4:
        case 5:
            // For these types the input length carries the digits after the decimal point: 8 and 2
            // digits give 8 and 2 here, which glComputeDisplayLength turns into a field length of
            // 11 when there is no format.
            d.iMaxDispLen = d.nDigb;
            d.iMaxInpLen = d.nDiga;
            break;
        case 6:
        case 9:
        case 11:
        case 12:
            // A format can make the shown text longer than the stored one: with a length of 10 and
            // a format length of 14, display gets 14 and input 10.
            d.iMaxDispLen = d.sDisplayFormat.isEmpty() ? d.nLeng : d.nDisplayFormatLength;
            d.iMaxInpLen = d.nLeng;
            break;
        case 7:
        case 8:
            d.iMaxDispLen = d.nLeng;
            break;
        case kTypeText:
            d.iMaxDispLen = kTextDisplayLength;
            d.sDisplayFormat.clear();
            break;
        default:
            break;
        }
    }
    return gbRowCountMatches(QStringLiteral("get.domains"), count, k);
}

// ---- Enumeration constants ----------------------------------------------------------

qint32 enumHeadLength()
{
    return width(kEnumSet, "cpac") + width(kEnumSet, "cdom") + width(kEnumSet, "yesv");
}

qint32 enumEntryLength()
{
    return width(kEnumSet, "cnst") + width(kEnumSet, "ctnm") + width(kEnumSet, "edes") + 1;
}

// The request is as long as the answer it makes room for: a head of 40, entries of 99 and 3
// constants give 40 + 3 * 99 = 337.
qint64 enumRequestLength(const tDomain &d)
{
    return enumHeadLength() + qint64(enumEntryLength()) * qMax<qint16>(d.nNrOfConstants, 0);
}

// A domain whose definition has not been read has type 0 and is not wanted yet, which is why the
// definitions must be fetched before the constants.
bool enumWanted(const tDomain &d)
{
    return !d.sDomain.isEmpty() && d.lDataType == kTypeEnumerated && !d.bEnumsLoaded;
}

// A request that fits one call and keeps its key in place.
bool enumRequestFits(const tDomain &d)
{
    // A longer key would run into the column of the yes value.
    return enumRequestLength(d) <= kMaxBatchLength
        && d.sDomain.size() <= width(kEnumSet, "cpac") + width(kEnumSet, "cdom");
}

bool enumSelected(qint32 index)
{
    const tDomain &d = gaDomains[size_t(index)];
    return enumWanted(d) && enumRequestFits(d) && domainWanted(index);
}

// Records differ in length with their number of constants, so none can be found by multiplication.
// One position, counted from 1, moves through the whole answer, and every column has to be taken
// in its order.
bool mParseEnumSet(const QString &batch, qint32 count, qint32 firstIndex)
{
    const qsizetype received = gReceivedLength(batch);
    qint32 position = 1;
    qint32 done = 0;
    for (qint32 index = firstIndex; index <= lastDomain() && done < count; ++index) {
        if (!enumSelected(index))
            continue;
        // Here the answer ends before the batch does; the domains left keep bEnumsLoaded unset and
        // are asked for again.
        if (position > received)
            break;
        ++done;
        tDomain &d = gaDomains[size_t(index)];
        // The key columns are read only to move the position past them.
        gsNextColumn(kEnumSet, QStringLiteral("cpac"), batch, position);
        gsNextColumn(kEnumSet, QStringLiteral("cdom"), batch, position);
        d.nYesValue = giFitInt16(
            glImageNumber(gsNextColumn(kEnumSet, QStringLiteral("yesv"), batch, position)),
            QStringLiteral("yes value of ") + d.sDomain);
        qint32 c = 0;
        for (; c < d.nNrOfConstants && position <= received; ++c) {
            const qint64 value
                = glImageNumber(gsNextColumn(kEnumSet, QStringLiteral("cnst"), batch, position));
            const QString name = gsNextColumn(kEnumSet, QStringLiteral("ctnm"), batch, position);
            const QString description
                = gsNextColumn(kEnumSet, QStringLiteral("edes"), batch, position);
            // The value is the index into the constant arrays, so one outside 0 to 255 cannot be
            // stored. Its three columns have been taken already and the loop still counts it, so
            // the position stays right and the domain is not held to be incomplete.
            if (value < 0 || value > kHighestConstant) {
                gLogMessage(QStringLiteral("Constant ") + name + QStringLiteral(" of ") + d.sDomain
                            + QStringLiteral(" with value ") + QString::number(value)
                            + QStringLiteral(" left out"));
                continue;
            }
            // Names are kept with their domain in front: constant "yes" of domain "abc" becomes
            // "abc.yes", which also serves as the description when the host sends an empty one.
            const QString fullName = d.sDomain + QLatin1Char('.') + name;
            d.aConstName[size_t(value)] = fullName;
            d.aConstDesc[size_t(value)] = description.isEmpty() ? fullName : description;
        }
        // Constants the answer does not hold leave the domain to be asked
        // for again.
        if (!gbRowCountMatches(QStringLiteral("get.enum.set constants of ") + d.sDomain,
                               d.nNrOfConstants, c))
            return false;
        // Reached only when the number of constants matched. A mismatch gives up the rest of the
        // batch as well, since the start of the next record can no longer be relied on.
        d.bEnumsLoaded = true;
    }
    return gbRowCountMatches(QStringLiteral("get.enum.set"), count, done);
}

// Sends one batch of constant requests and parses the answer; true when
// nothing was to be sent or every domain's constants came back.
bool sendEnumBatch(QString &batch, qint32 count, qint32 firstIndex)
{
    if (count == 0)
        return true;
    if (!gvGetEnumSet(batch).isValid())
        return false;
    // Doubled quotes must be reduced before parsing: each extra one would shift the columns behind
    // it by one character.
    batch = gsUndoubleQuotes(batch);
    return mParseEnumSet(batch, count, firstIndex);
}

} // namespace

qint32 glComputeEnumConstLimit()
{
    // Without the extra 1 this is 0 when none of the three columns has a width, and the limit is
    // then 0 instead of a quotient that means nothing.
    const qint32 entry = enumEntryLength() - 1;
    if (entry <= 0)
        return 0;
    // If a call held 4000 characters, a head of 40 and entries of 99 would give 3960 / 99 = 40
    // constants, a request that just fits.
    return (kMaxBatchLength - enumHeadLength()) / enumEntryLength();
}

// False when a batch failed or came back short. Keys too long to ask for are only logged and do
// not make the result false.
bool gFetchDomains()
{
    const qint32 last = lastDomain();
    QStringList leftOut;
    for (qint32 i = 1; i <= last; ++i) {
        const tDomain &d = gaDomains[size_t(i)];
        if (d.lDataType == 0 && !domainKeyFits(d))
            leftOut << d.sDomain;
    }
    if (!leftOut.isEmpty())
        gLogMessage(QStringLiteral("Domain keys too long to be asked for: ")
                    + leftOut.join(QStringLiteral(", ")));

    // The lengths depend on the domains only: with none to fetch they stand
    // as the last fetch left them.
    if (!gbDomainsToFetch())
        return true;

    tBatchFetch fetch;
    fetch.firstIndex = 1;
    fetch.lastIndex = last;
    fetch.recordLength = mGetRecordLength(kDomainSet);
    // The same test picks the domains for the request and, in mParseDomainSet, for the answer; the
    // two must stay the same.
    fetch.selected = domainSelected;
    fetch.request = [](qint32 index) { return gaDomains[size_t(index)].sDomain; };
    fetch.send = [](QString &batch) {
        if (!gvGetDomains(batch).isValid())
            return false;
        batch = gsUndoubleQuotes(batch);
        return true;
    };
    fetch.parse = mParseDomainSet;
    const bool complete = gRunBatchFetch(fetch);
    // Done after an incomplete fetch too: fields whose domain is still unread keep the length they
    // have.
    gRecomputeFieldLengths();
    return complete;
}

OnlyDomainsOfFields::OnlyDomainsOfFields() : m_before(g_wantedDomains)
{
    const qint32 last = lastDomain();
    // One flag for each index from 0 to last; the qMax keeps the size at 1 when the table is empty
    // and last is -1.
    m_wanted.assign(size_t(qMax(last, 0)) + 1, false);
    const qint32 lastSlot = qMin<qint32>(giNrOfFields, qint32(gaFields.size()) - 1);
    for (qint32 slot = 1; slot <= lastSlot; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId <= 0)
            continue;
        qint32 index = f.nDomainIndex;
        if ((index < 1 || index > last) && !f.sDomainPackage.isEmpty()) {
            // A field not pointed at its domain yet names it by its key.
            const QString key = (f.sDomainPackage + f.sDomainCode).trimmed();
            // Clears an index that is out of range, so that the search runs and a key that is not
            // found marks nothing.
            index = 0;
            for (qint32 i = 1; i <= last && index == 0; ++i) {
                if (gaDomains[size_t(i)].sDomain == key)
                    index = i;
            }
        }
        if (index >= 1 && index <= last)
            m_wanted[size_t(index)] = true;
    }
    // Within a limit set already, only what both let through.
    if (m_before) {
        for (size_t i = 0; i < m_wanted.size(); ++i)
            m_wanted[i] = m_wanted[i] && i < m_before->size() && (*m_before)[i];
    }
    // The limit points into this object, so it holds only while the object lives, and nested
    // limits must end in reverse order, as scopes do.
    g_wantedDomains = &m_wanted;
}

OnlyDomainsOfFields::~OnlyDomainsOfFields()
{
    g_wantedDomains = m_before;
}

// A field without a domain counts as read, since there is nothing to wait for, and so does a
// domain the host does not know. On false the callers leave the field's lengths alone.
bool gbFieldDomainRead(const tField &f)
{
    if (f.nDomainIndex < 1 || size_t(f.nDomainIndex) >= gaDomains.size())
        return true;
    return gaDomains[size_t(f.nDomainIndex)].lDataType != 0;
}

// Fetches what is missing of one domain, then judges by the state of the domain itself and not by
// what the fetches returned. What and outcome are worded into the message shown when that fails.
bool gbDomainReadFor(qint32 domainIndex, const QString &what, const QString &outcome)
{
    if (domainIndex < 1 || domainIndex > lastDomain())
        return true;
    // Must stand before the fetches, so that it notices a dictionary in use that they meet.
    const DictionaryInUseWatch inUse;
    {
        // This domain alone: another one not read yet, which the host may
        // refuse, is no part of what this command needs.
        std::vector<bool> wanted(size_t(domainIndex) + 1, false);
        wanted[size_t(domainIndex)] = true;
        const WantedDomains only(&wanted);
        if (gaDomains[size_t(domainIndex)].lDataType == 0)
            gFetchDomains();
        // Looked at only after the definition was fetched, because the type and the number of
        // constants decide whether constants are needed.
        const tDomain &d = gaDomains[size_t(domainIndex)];
        if (d.lDataType != 0 && enumWanted(d) && enumRequestFits(d))
            gFetchEnumConstants();
    }
    const tDomain &read = gaDomains[size_t(domainIndex)];
    // Constants whose request does not fit one call are not waited for; they would otherwise block
    // the command each time.
    if (read.lDataType != 0 && !(enumWanted(read) && enumRequestFits(read)))
        return true;
    const QString text = QStringLiteral("The definition of the domain \"%1\" of %2 could not be "
                                        "read from the host; %3.")
                             .arg(read.sDomain, what, outcome);
    gLogMessage(text);
    // With the dictionary in use the failure is only logged here, without a box. The mark is set
    // only when the box was shown, and gbDomainRefusalToldInCommand reports it.
    if (!inUse.met()) {
        prompts().messageBox(text, vbExclamation | vbOKOnly, kApplicationTitle);
        gSetCommandMark(CommandMark::DomainRefusalTold);
    }
    return false;
}

bool gbDomainRefusalToldInCommand()
{
    return gbCommandMarked(CommandMark::DomainRefusalTold);
}

bool gbDomainsToFetch()
{
    const qint32 last = lastDomain();
    for (qint32 i = 1; i <= last; ++i) {
        if (domainSelected(i))
            return true;
    }
    return false;
}

void gRecomputeFieldLengths()
{
    const qint32 lastSlot = qMin<qint32>(giNrOfFields, qint32(gaFields.size()) - 1);
    for (qint32 slot = 1; slot <= lastSlot; ++slot) {
        if (!gaFields[size_t(slot)].sDomainPackage.isEmpty())
            gaFields[size_t(slot)].iFieldLength = giComputeFieldLength(qint16(slot));
    }
}

// Requests vary in length, so the batches are packed here and not by gRunBatchFetch. A batch that
// fails makes the result false, but the ones after it are still sent.
bool gFetchEnumConstants()
{
    const qint32 last = lastDomain();
    QString batch;
    qint32 count = 0;
    qint32 batchFirst = 1;
    bool complete = true;
    for (qint32 index = 1; index <= last; ++index) {
        const tDomain &d = gaDomains[size_t(index)];
        if (!enumWanted(d) || !domainWanted(index))
            continue;
        // enumSelected leaves out the same domains, so passing one over does not shift the answers
        // of the others.
        if (!enumRequestFits(d)) {
            gLogMessage(QStringLiteral("Constants of ") + d.sDomain
                        + QStringLiteral(" passed over: the request does not fit one call"));
            continue;
        }
        const qint64 size = enumRequestLength(d);
        // If a call held 4000 characters, a batch of 3700 and a request of 337 would give 3700 >
        // 3663, and the batch would be sent first.
        if (count > 0 && batch.size() > kMaxBatchLength - size) {
            if (!sendEnumBatch(batch, count, batchFirst))
                complete = false;
            batch.clear();
            count = 0;
        }
        // The parser starts its walk at this domain and stops after count records, before it
        // reaches domains of a later batch.
        if (count == 0)
            batchFirst = index;
        // Padding to the full size reserves the room for this domain's constants and puts the next
        // key at its place.
        batch += d.sDomain.leftJustified(qsizetype(size), u' ');
        ++count;
    }
    // The call stands first so that the last batch goes out even when an earlier one failed; the
    // other way round, && would skip it.
    return sendEnumBatch(batch, count, batchFirst) && complete;
}

qint64 glComputeDisplayLength(qint32 T, qint32 D, qint32 I, const QString &F, bool linked,
                              qint32 formatLength, bool &bFormatFailed)
{
    bFormatFailed = false;
    qint64 length = D;
    if (length == 0 && isNumberType(T))
        length = 1;
    if (I != 0 && isNumberType(T))
        length += qint64(I) + 1;

    const QString format = F.trimmed();
    if (format.isEmpty())
        return length;
    // A format of the field's own is measured with the field's lengths, whatever its type; a
    // linked one is treated by type below.
    if (!linked)
        return glVemoFormat(qint16(T), format, D, I, &bFormatFailed);
    switch (T) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
    case 12:
        return glVemoFormat(qint16(T), format, 0, 0, &bFormatFailed);
    // These types take the format length the host delivered with the domain, without measuring the
    // format.
    case 6:
    case 7:
    case 11:
        return formatLength;
    default:
        return length;
    }
}

// Falls back to the field's present length when its domain is unread or its format cannot be
// measured, so a failed read does not overwrite a good value with 0.
qint16 giComputeFieldLength(qint16 fieldIndex)
{
    if (fieldIndex < 0 || size_t(fieldIndex) >= gaFields.size())
        return 0;
    const tField &f = gaFields[size_t(fieldIndex)];
    // Stands before the domain checks: a picture has this length whatever its domain.
    if (f.lControl == kControlPicture)
        return kPictureLength;

    // A domain that was not read gives no length: the field keeps its own.
    if (!gbFieldDomainRead(f))
        return f.iFieldLength;
    // A field without a domain counts as data type 0.
    const bool hasDomain = f.nDomainIndex > 0 && size_t(f.nDomainIndex) < gaDomains.size();
    const qint32 type = hasDomain ? gaDomains[size_t(f.nDomainIndex)].lDataType : 0;
    const qint32 domainFormatLength
        = hasDomain ? gaDomains[size_t(f.nDomainIndex)].nDisplayFormatLength : 0;

    bool formatFailed = false;
    const qint64 length
        = glComputeDisplayLength(type, f.iMaxDispLen, f.iMaxInpLen, f.sDisplayFormat,
                                 f.bLinkDisplFormatToDomain, domainFormatLength, formatFailed);
    if (formatFailed)
        return f.iFieldLength;
    return giFitInt16(length, QStringLiteral("field length of ") + f.sFieldName);
}

// Types 4 and 5 show both digit counts, as in "(8,2)" after the description, types 2 and 3 one
// count and the string types their length. Type 1 falls to the default and shows the description
// alone.
QString gsGetDomainTypeText(qint16 domainIndex)
{
    if (domainIndex < 0 || size_t(domainIndex) >= gaDomains.size())
        return QString();
    const tDomain &d = gaDomains[size_t(domainIndex)];
    switch (d.lDataType) {
    case 2:
    case 3:
        return d.sDataTypeDesc + QStringLiteral(" (") + QString::number(d.nDigb) + QLatin1Char(')');
    case 4:
    case 5:
        return d.sDataTypeDesc + QStringLiteral(" (") + QString::number(d.nDigb) + QLatin1Char(',')
            + QString::number(d.nDiga) + QLatin1Char(')');
    case 6:
    case 11:
        return d.sDataTypeDesc + QStringLiteral(" (") + QString::number(d.nLeng) + QLatin1Char(')');
    default:
        return d.sDataTypeDesc;
    }
}

} // namespace qme
