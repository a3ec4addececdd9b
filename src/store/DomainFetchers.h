#pragma once

// The fetchers of domain definitions and of the constants of enumerated
// domains, the display length of a field, and the data-type text of a
// domain.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace qme {

struct tField;

// The constants asked for per enumerated domain at most, from the widths
// of the column set "enum set": every constant of a request takes its
// value, name, description and the description's terminator, so that
//   (32750 - cpac - cdom - yesv) div (cnst + ctnm + edes + 1)
// constants always fit one call: 545 at one byte per character, 327 at two.
// 0 while the set is not described.
qint32 glComputeEnumConstLimit();

// Fetches, in batches, the definition of every domain 1 to giNrOfDomains
// whose data type is 0 (not fetched yet): data type and its description
// (from gaDataTypes; empty for a type it has no entry for), check-box
// flag, display format, digits, length, display-format length, segmented
// flag and the number of constants (at most the constant limit), and
// derives the maximum display and input lengths by data type. A domain the
// host does not know gets data type -1 and warning 11 with its key in
// double quotes; it is not asked for again. A failed call leaves its
// domains unfetched. Then, when at least one domain was asked for, every
// field slot 1 to giNrOfFields with a domain package gets iFieldLength =
// giComputeFieldLength, raising no change flag; with no domain to fetch
// nothing is sent and no length recomputed. An answer is read up to its
// end only. True when every domain asked for was answered; false when
// a call failed or an answer held fewer records than were asked for (those
// domains stay unfetched), or when domains are missing and the answer's
// set is not described.
bool gFetchDomains();

// While one lives, gFetchDomains, gFetchEnumConstants and gbDomainsToFetch
// ask only for the domains that live fields (lFieldId above 0) named when
// it was made, by their domain index or their domain key: what the design
// shows. A domain that only a row of the table-field picker, or a name or
// domain typed on the property sheet and refused, brought into gaDomains is
// read by the command that needs it (gbDomainReadFor), so that a domain the
// host refuses is not asked for again by every later Save.
class OnlyDomainsOfFields
{
public:
    OnlyDomainsOfFields();
    ~OnlyDomainsOfFields();
    OnlyDomainsOfFields(const OnlyDomainsOfFields &) = delete;
    OnlyDomainsOfFields &operator=(const OnlyDomainsOfFields &) = delete;

private:
    std::vector<bool> m_wanted;
    const std::vector<bool> *m_before;
};

// While one lives, a domain the host does not know gets its data type -1
// without warning 11: the caller refuses what would use it with a box of
// its own.
inline qint32 giUnknownDomainsAnsweredByCaller = 0;
class UnknownDomainsAnsweredByCaller
{
public:
    UnknownDomainsAnsweredByCaller() { ++giUnknownDomainsAnsweredByCaller; }
    ~UnknownDomainsAnsweredByCaller() { --giUnknownDomainsAnsweredByCaller; }
    UnknownDomainsAnsweredByCaller(const UnknownDomainsAnsweredByCaller &) = delete;
    UnknownDomainsAnsweredByCaller &operator=(const UnknownDomainsAnsweredByCaller &) = delete;
};
// The data type of a domain the host does not know.
inline constexpr qint16 kDataTypeUnknown = -1;

// False for a field that points at a domain whose definition was not read
// yet (data type 0: never fetched, or its fetch was not answered); true for
// one without a domain and for one whose domain the host answered for.
bool gbFieldDomainRead(const tField &f);

// Whether gFetchDomains has a domain to ask for: one whose data type is 0
// and whose key fits a request.
bool gbDomainsToFetch();

// The domain of domainIndex read for what needs it: its definition, and
// for an enumerated domain its constants, fetched (that domain alone) when
// they are not read yet. True when they are read (also
// for a domain the host does not know, data type -1) and for an index that
// names no domain. False when a fetch got no answer: the dictionary in use
// is told by the call path alone; a refusal, told by the host's own box
// (or an answer without the domain), is followed by one box that says
// that the definition of the domain for what (a text naming the item,
// such as: the table field "dmord100.orno") could not be read and what
// therefore happened (outcome, such as: the field was not inserted).
bool gbDomainReadFor(qint32 domainIndex, const QString &what, const QString &outcome);
// True when gbDomainReadFor has told such a refusal in the command running
// (model/CommandScope.h): the command's answer has been given, and a box of
// its own that it was not done would say no more.
bool gbDomainRefusalToldInCommand();

// Every field slot 1 to giNrOfFields with a domain package gets
// iFieldLength = giComputeFieldLength, raising no change flag (a field
// whose domain was not read keeps its length).
void gRecomputeFieldLengths();

// Fetches the yes value and the constants of every enumerated domain (data
// type 7) whose constants are not loaded yet. A batch closes before the
// domain whose request would carry it past 32750 characters; that domain
// begins the next batch within the same fetch. Each constant v gets the
// name "<domain>.<constant name>" and its description, or the name when
// the host has none; a value outside 0 to 255 is logged and left out. A
// failed call leaves its domains unloaded, and so does an answer that ends
// before a domain or before all of its constants (reading stops there,
// with a log line). True when every domain asked for got its constants.
bool gFetchEnumConstants();

// The display length of a value of data type T with the maximum display
// length D, the maximum input length I and the display format F: D (1 when
// it is 0 for a number type 4 or 5), plus I and 1 for such a type when I is
// not 0. A format that is not blank decides instead: linked to the domain,
// types 1 to 5, 9 and 12 take what vemo.format gives for the trimmed format
// with 0 and 0, types 6, 7 and 11 the domain's display-format length
// (formatLength), any other type keeps the length above; not linked, every
// type takes what vemo.format gives for it with D and I. bFormatFailed
// becomes true when vemo.format was asked and the call failed (the result
// is then 0 and means nothing), false otherwise. The result is not fitted.
qint64 glComputeDisplayLength(qint32 T, qint32 D, qint32 I, const QString &F, bool linked,
                              qint32 formatLength, bool &bFormatFailed);

// The display length of the field in slot fieldIndex: 20 for a picture;
// otherwise glComputeDisplayLength of its domain's data type (0 without a
// domain), its maximum display and input lengths, display format and link,
// and the domain's display-format length, fitted to 16 bits. A field whose
// domain was not read (gbFieldDomainRead) keeps its iFieldLength.
// When vemo.format was asked and failed, the field's iFieldLength as it
// stands, so that a failed call never becomes a length of 0. 0 for a slot
// outside gaFields.
qint16 giComputeFieldLength(qint16 fieldIndex);

// The data type's description, followed by " (digb)" for types 2 and 3,
// " (digb,diga)" for 4 and 5 and " (leng)" for 6 and 11. Empty for an
// index outside gaDomains.
QString gsGetDomainTypeText(qint16 domainIndex);

} // namespace qme
