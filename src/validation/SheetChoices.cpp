/*
 * Answers which entries the sheet's lists offer and which values a record could have received from
 * them. The entries are copied on each call from the enumerations loaded elsewhere, so the answers
 * follow what is loaded at that moment. The value test uses the wider host lists, not the shorter
 * ones shown to the user.
 */
#include "validation/SheetChoices.h"

#include <algorithm>

namespace qme {

namespace {

constexpr tControlTypeOption kControlTypeOptionRows[] = {
    {"optCheckbox", 1}, {"optListbox", 2},  {"optOptionset", 3},  {"chkNoControl", 5},
    {"optStrNormal", 6}, {"optStrList", 7}, {"optStrCombo", 8},   {"optStrUrlArea", 10},
};

// The data alignments the list offers: the elements of values 2 and 3.
constexpr size_t kFirstAlignment = 1;
constexpr size_t kLastAlignment = 2;

bool isLabelPositionList(QStringView list)
{
    return list == u"cboLabelPosition" || list == u"cboLabelPosPict";
}

// Copies the entries that have a description and keeps their order; those without one are dropped.
std::vector<tEnumEntry> described(const std::vector<tEnumEntry> &enumeration)
{
    std::vector<tEnumEntry> entries;
    for (const tEnumEntry &entry : enumeration) {
        if (!entry.sDescription.isEmpty())
            entries.push_back(entry);
    }
    return entries;
}

bool holdsValue(const std::vector<tEnumEntry> &entries, qint64 value)
{
    return std::any_of(entries.begin(), entries.end(),
                       [value](const tEnumEntry &e) { return e.lValue == value; });
}

} // namespace

std::span<const tControlTypeOption> gControlTypeOptions()
{
    return kControlTypeOptionRows;
}

qint32 glControlTypeOf(QStringView option)
{
    for (const tControlTypeOption &row : kControlTypeOptionRows) {
        if (option == QLatin1String(row.control))
            return row.value;
    }
    return -1;
}

std::vector<tEnumEntry> gListEntries(QStringView list)
{
    if (isLabelPositionList(list))
        return described(gaLabelPositions);
    if (list == u"cboFieldZoom")
        return described(gaZoomTypes);
    if (list == u"cboDataAli") {
        std::vector<tEnumEntry> entries;
        // The bounds are element positions, not values. The size test keeps a short or unloaded
        // enumeration from being read past its end: with two elements only the one at position 1
        // is returned.
        for (size_t i = kFirstAlignment; i <= kLastAlignment && i < gaDataAlignments.size(); ++i)
            entries.push_back(gaDataAlignments[i]);
        return entries;
    }
    return {};
}

std::vector<tEnumEntry> gHostListEntries(QStringView list)
{
    if (isLabelPositionList(list))
        return described(gaLabelPositions);
    if (list == u"cboFieldZoom")
        return described(gaZoomTypes);
    if (list == u"cboDataAli")
        return described(gaDataAlignments);
    if (list == u"cboFieldType") {
        // The unlisted types follow the listed ones, so a record that holds one of them is still
        // recognised.
        std::vector<tEnumEntry> entries = described(gaFieldTypes);
        const std::vector<tEnumEntry> unlisted = described(gaUnlistedFieldTypes);
        entries.insert(entries.end(), unlisted.begin(), unlisted.end());
        return entries;
    }
    return {};
}

bool gbSheetCouldChoose(QStringView control, qint64 value)
{
    // The option group and the two constant lists must be handled before the general look-up.
    // gHostListEntries knows none of these names and returns nothing for them, which the last line
    // would take as accepting every value.
    if (control == QLatin1String(kControlTypeOptions)) {
        // Neither value has a row in the option table, so both are accepted before it is searched.
        if (value == kNoControlType || value == kPictureControlType)
            return true;
        return std::any_of(std::begin(kControlTypeOptionRows), std::end(kControlTypeOptionRows),
                           [value](const tControlTypeOption &row) { return row.value == value; });
    }
    // 0 and 1 to 255 pass; 256 and negative values do not.
    if (control == u"cboYesValue" || control == u"cboLinkedValue")
        return value == 0 || (value >= kFirstDomainConstant && value <= kLastDomainConstant);
    if (value == kUnsetListValue)
        return true;
    const std::vector<tEnumEntry> entries = gHostListEntries(control);
    // With loaded entries of values 1, 2 and 3, a 7 is refused, while 0 has already been accepted
    // above. An empty result means an unknown name or an enumeration not yet loaded, and neither
    // gives grounds to refuse.
    return entries.empty() || holdsValue(entries, value);
}

} // namespace qme
