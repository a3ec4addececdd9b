#pragma once

// The field and picture sheets' rules of what a record holds, headless:
// the values the sheets fix whatever the record held, by the field's domain
// and style, and the sizes their store writes. The sheets fill, lock and
// store their boxes by these rules; a command that makes a field or picture
// gives its record the same values (store/DesignUpgrade), so that OK
// without a change on its sheet stores nothing. A rule changed here changes
// both.

#include <QString>
#include <QtGlobal>

namespace qme {

// The field type a label-only field (one without a domain) shows, the one
// it can have; such a field takes no mandatory input and has no data
// alignment (the sheet disables both).
inline constexpr char kLabelOnlyFieldType[] = "display";

// A link box the rules leave to the user, or fix on or off.
enum class SheetLink { Free, On, Off };

// What the field sheet fixes on a field with a domain, by the domain's data
// type: the values its domain rules set and lock when the sheet shows the
// domain.
struct tFieldDomainRules {
    // A display format and its link; without, the format is empty and
    // unlinked.
    bool displayFormat = true;
    // The link of the input length to the domain's. Fixed (on or off), the
    // input length is the domain's.
    SheetLink inputLengthLink = SheetLink::Free;
    // The user's own input length, unlinked and not 0, is at most the
    // domain's.
    bool inputLengthAtMostDomains = false;
    // The link box of the display length.
    SheetLink displayLengthLink = SheetLink::Free;
    // The record keeps the display-length link its box shows; a type whose
    // length follows its display format shows the link and stores none.
    bool displayLengthLinkStored = true;
    // A display height of the user's; without, one line.
    bool displayHeight = false;
    // A data alignment; without, none (0).
    bool dataAlignment = true;
    // A language unit expression; without, none.
    bool unit = true;
    // The label stands left of the field, the one position the style has.
    bool labelLeftOfField = false;
};

// The rules of a field whose domain has dataType (segmented as the domain
// says), shown in the style the flags name: an enumeration as a check box or
// as an option set, a string as a URL or text area.
tFieldDomainRules gFieldDomainRules(qint16 dataType, bool segmented, bool checkBox, bool optionSet,
                                    bool urlArea);

// Whether the record of a field whose domain has dataType keeps the
// display-length link its box shows: a date-time's length follows its
// display format, and its box shows the link the record does not hold.
bool gbDisplayLengthLinkStored(qint16 dataType);

// A picture without an icon has a size of its own (its size boxes) and no
// link of its width to a domain; one with an icon takes the icon's size.
bool gbPictureHasOwnSize(const QString &iconName);

// The multi-occurrence label length stored for the label page's boxes:
// linked to the field's length, 999; a one-line label at least the field's
// length; a length of 0, or a label of two lines or more, as given.
qint32 glMoLabelLengthStored(bool linked, qint32 length, qint32 height, qint32 fieldLength);

} // namespace qme
