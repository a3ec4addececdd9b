/*
 * Holds the widths and types of the host's columns as one static catalogue and feeds them to the
 * table and field registry in two passes. Both passes share registerDescriptions, which picks its
 * tables by bFormTable and numbers columns by their position in the catalogue. The second pass
 * reads glSessionTiv and the backend generation, so gbCheckBackendVersion and
 * gDetermineFormVersion have to run before it. glCatalogueColumnWidth goes round the registry and
 * reads the catalogue directly, which is why it can answer before either pass has run.
 */
#include "host/HostTables.h"

#include "host/TableDescriptions.h"
#include "model/Log.h"
#include "model/globals.h"

namespace qme {

namespace {

// Short names that keep the catalogue rows narrow. A fixed column's width is taken as it stands.
constexpr qint16 kFixed = kFieldTypeFixed;
// For this type glCatalogueColumnWidth multiplies the width by glBytesPerChar.
constexpr qint16 kMultibyte = kFieldTypeMultibyte;

// The two conditional columns of the group table need a session script of
// this TIV, the one of the field layout table this backend generation.
constexpr qint32 kMinSessionTivForTabPages = 1075;
// Compared with glGetBackendGeneration(), not with a TIV: generation 4 goes without the column, 5
// and above get it.
constexpr qint32 kMinBackendGenerationForUuid = 5;

// Tells whether a column is registered under the current globals. Both limits are inclusive: a
// glSessionTiv of 1074 leaves out zb_tabp and zb_selg, 1075 brings them in. gDetermineFormVersion
// sets glSessionTiv to 0 when the backend allows no more than form version 10, and then both stay
// out as well.
bool columnIsDescribed(const tDescribedColumn &column)
{
    // There is no default case, so a compiler that checks enum switches can point out a condition
    // added to ColumnCondition but not handled here.
    switch (column.condition) {
    case ColumnCondition::SessionTiv1075:
        return glSessionTiv >= kMinSessionTivForTabPages;
    case ColumnCondition::BackendGeneration5:
        return glGetBackendGeneration() >= kMinBackendGenerationForUuid;
    case ColumnCondition::Always:
        break;
    }
    // Reached for Always, and also for a condition without a case of its own: such a column would
    // be registered unconditionally.
    return true;
}

// Registers the numbers of the form tables or of all the others, then their
// columns. The conditions are evaluated here, once per registration; the
// conditional columns come last in their tables, so skipping them leaves
// no gap in the sequence numbers.
void registerDescriptions(bool formTables)
{
    // A reference to the one shared catalogue, so the two loops walk the same entries in the same
    // order without copying them.
    const std::vector<tDescribedTable> &catalogue = gHostTableCatalogue();
    // This loop finishes before the first column is added. mAddFieldDescription is given the
    // table's name and not its number, so the link between the two is made by name.
    for (const tDescribedTable &table : catalogue) {
        if (table.bFormTable == formTables)
            mAddTableNumber(table.sName, table.iTableNumber);
    }
    // The same filter as in the loop above, turned round to skip: a table gets its columns in the
    // pass that added its number.
    for (const tDescribedTable &table : catalogue) {
        if (table.bFormTable != formTables)
            continue;
        // Starts again for each table, so the first column gets 1.
        qint32 sequence = 0;
        for (const tDescribedColumn &column : table.columns) {
            // Counted before the condition is tested, so a column's number is its place in the
            // catalogue whether or not columns are left out. In "kxadv315" za_misc is 20, zb_tabp
            // 21 and zb_selg 22; in "kxadv308" zb_uuid is 31.
            ++sequence;
            // The width is handed over in host characters, together with the type; nothing is
            // multiplied here.
            if (columnIsDescribed(column))
                mAddFieldDescription(table.sName, column.sName, sequence, column.lWidth,
                                     column.iType);
        }
    }
}

} // namespace

// Built on the first call and kept until the program ends, so references into it stay valid and
// later calls cost nothing. The order of a column list is data, because registerDescriptions
// derives the sequence numbers from it: a column inserted in the middle shifts the number of each
// one after it. Conditional columns have to stay at the end of their table. Names ending in "_2"
// are entries of their own, with their own number and a shorter column list.
const std::vector<tDescribedTable> &gHostTableCatalogue()
{
    // Name, table number (8, 10, 21 and 29 are given to none), registered
    // with the form tables, and the columns in sequence order: name, width
    // in host characters, type.
    // clang-format off
    static const std::vector<tDescribedTable> catalogue = {
        // The form and session tables, registered first.
        {"kxadv300", 16, true, {
            {"clan", 1, kFixed}, {"cpac", 2, kFixed}, {"cmod", 3, kFixed},
            {"cfrm", 9, kFixed}, {"vers", 4, kFixed}, {"rele", 2, kFixed},
            {"cust", 4, kFixed}, {"lanl", 1, kFixed}, {"desc", 60, kMultibyte}
        }},
        {"kxadv200", 12, true, {
            {"cpac", 2, kFixed}, {"cmod", 3, kFixed}, {"cses", 8, kFixed},
            {"vers", 4, kFixed}, {"rele", 2, kFixed}, {"cust", 4, kFixed},
            {"stsc", 3, kFixed}, {"cmop", 3, kFixed}, {"cprs", 9, kFixed},
            {"mpac", 2, kFixed}, {"mmod", 3, kFixed}, {"mfln", 3, kFixed}
        }},
        // The design tables: the column lists of the design load, in query order.
        {"kxadv315", 4, false, {
            {"grpi", 4, kFixed}, {"repe", 1, kFixed}, {"levl", 3, kFixed},
            {"labl", 17, kFixed}, {"fram", 1, kFixed}, {"inso", 1, kFixed},
            {"inmo", 1, kFixed}, {"pare", 4, kFixed}, {"prev", 4, kFixed},
            {"next", 4, kFixed}, {"chld", 4, kFixed}, {"fld1", 5, kFixed},
            {"algr", 4, kFixed}, {"virt", 1, kFixed}, {"wdth", 4, kFixed},
            {"za_revi", 4, kFixed}, {"za_cbox", 1, kFixed}, {"za_newp", 1, kFixed},
            {"za_besi", 1, kFixed}, {"za_misc", 4, kFixed},
            {"zb_tabp", 8, kFixed, ColumnCondition::SessionTiv1075},
            {"zb_selg", 1, kFixed, ColumnCondition::SessionTiv1075}
        }},
        {"kxadv301", 5, false, {
            {"sequ", 5, kFixed}, {"xpos", 4, kFixed}, {"ypos", 4, kFixed},
            {"fldn", 17, kFixed}, {"elem", 4, kFixed}, {"pacd", 2, kFixed},
            {"cdom", 12, kFixed}, {"typf", 3, kFixed}, {"difo", 30, kFixed},
            {"difl", 1, kFixed}, {"mini", 4, kFixed}, {"maxd", 4, kFixed},
            {"mxdl", 1, kFixed}, {"maxi", 4, kFixed}, {"mxil", 1, kFixed},
            {"sttp", 4, kFixed}, {"zoom", 3, kFixed}, {"zprg", 15, kFixed},
            {"zopm", 1, kFixed}, {"zret", 17, kFixed}, {"defa", 1, kFixed},
            {"cmes", 12, kFixed}, {"echo", 1, kFixed}, {"flen", 4, kFixed},
            {"mand", 1, kFixed}, {"dcex", 20, kFixed}, {"labl", 34, kFixed},
            {"omod", 5, kFixed}
        }},
        {"kxadv302", 6, false, {
            {"cpac", 2, kFixed}, {"sequ", 5, kFixed}, {"za_prop", 1, kFixed},
            {"inpc", 65, kMultibyte}, {"defa", 65, kMultibyte}
        }},
        {"kxadv308", 7, false, {
            {"grpi", 4, kFixed}, {"pare", 5, kFixed}, {"next", 5, kFixed},
            {"chld", 5, kFixed}, {"fwup", 1, kFixed}, {"behi", 1, kFixed},
            {"inso", 1, kFixed}, {"inmo", 1, kFixed}, {"lali", 3, kFixed},
            {"lxpo", 4, kFixed}, {"depe", 1, kFixed}, {"lpos", 3, kFixed},
            {"llso", 4, kFixed}, {"lhso", 4, kFixed}, {"llmo", 4, kFixed},
            {"lhmo", 4, kFixed}, {"xend", 4, kFixed}, {"colu", 4, kFixed},
            {"optx", 4, kFixed}, {"za_hght", 4, kFixed}, {"za_view", 1, kFixed},
            {"za_yesv", 4, kFixed}, {"za_srch", 17, kFixed}, {"za_cnst", 4, kFixed},
            {"za_icon", 16, kFixed}, {"za_zind", 4, kFixed}, {"ctrl", 3, kFixed},
            {"za_adju", 3, kFixed}, {"za_able", 1, kFixed}, {"za_misc", 4, kFixed},
            {"zb_uuid", 36, kFixed, ColumnCondition::BackendGeneration5}
        }},
        {"kxadv316", 3, false, {
            {"btyp", 3, kFixed}, {"sern", 5, kFixed}, {"mscf", 25, kFixed},
            {"sequ", 5, kFixed}
        }},
        // Dictionary tables and the records that zoom sessions return.
        {"kxadv400", 1, false, {
            {"cpac", 2, kFixed}, {"cdom", 12, kFixed}, {"vers", 4, kFixed},
            {"rele", 2, kFixed}, {"cust", 4, kFixed}, {"desc", 60, kMultibyte},
            {"leng", 4, kFixed}, {"lene", 4, kFixed}, {"difo", 30, kFixed},
            {"digb", 3, kFixed}, {"diga", 3, kFixed}
        }},
        {"kxadv400_2", 27, false, {
            {"cpac", 2, kFixed}, {"cdom", 12, kFixed}
        }},
        {"kxadv420", 30, false, {
            {"cpac", 2, kFixed}, {"cmod", 3, kFixed}, {"flno", 3, kFixed},
            {"vers", 4, kFixed}, {"rele", 2, kFixed}, {"cust", 4, kFixed}
        }},
        {"kxadv422", 2, false, {
            {"cpac", 2, kFixed}, {"cmod", 3, kFixed}, {"flno", 3, kFixed},
            {"vers", 4, kFixed}, {"rele", 2, kFixed}, {"cust", 4, kFixed},
            {"fdnm", 8, kFixed}, {"fdno", 4, kFixed}, {"comb", 1, kFixed},
            {"pacd", 2, kFixed}, {"cdom", 12, kFixed}, {"repf", 1, kFixed},
            {"dept", 3, kFixed}, {"mand", 1, kFixed}, {"iniv", 30, kMultibyte},
            {"acti", 1, kFixed}, {"rfpa", 2, kFixed}, {"rfmo", 3, kFixed},
            {"rffn", 3, kFixed}, {"rffd", 8, kFixed}, {"refm", 3, kFixed},
            {"rfin", 1, kFixed}, {"rfup", 3, kFixed}, {"rfde", 3, kFixed},
            {"rfmc", 12, kFixed}, {"rfmp", 2, kFixed}, {"clab", 17, kFixed}
        }},
        {"kxadv422_2", 25, false, {
            {"cpac", 2, kFixed}, {"cmod", 3, kFixed}, {"flno", 3, kFixed},
            {"fdnm", 8, kFixed}
        }},
        {"kxadv422fields", 17, false, {
            {"fdno", 4, kFixed}, {"fdnm", 8, kFixed}, {"acti", 1, kFixed},
            {"dept", 3, kFixed}, {"clab", 17, kFixed}, {"pacd", 2, kFixed},
            {"cdom", 12, kFixed}, {"rfpa", 2, kFixed}, {"rfmo", 3, kFixed},
            {"rffn", 3, kFixed}, {"rffd", 8, kFixed}, {"mand", 1, kFixed},
            {"iniv", 30, kMultibyte}, {"comb", 1, kFixed}
        }},
        {"kxadv140", 9, false, {
            {"clan", 1, kFixed}, {"cpac", 2, kFixed}, {"clab", 17, kFixed},
            {"lhgt", 2, kFixed}, {"leng", 3, kFixed}, {"vers", 4, kFixed},
            {"rele", 2, kFixed}, {"cust", 4, kFixed}, {"desc", 70, kMultibyte},
            {"expi", 1, kFixed}, {"seak", 10, kMultibyte}
        }},
        {"kxadv140_2", 26, false, {
            {"clab", 17, kFixed}, {"leng", 3, kFixed}, {"lhgt", 2, kFixed}
        }},
        {"kxadv450", 11, false, {
            {"clan", 1, kFixed}, {"cpac", 2, kFixed}, {"cmes", 12, kFixed},
            {"vers", 4, kFixed}, {"rele", 2, kFixed}, {"cust", 4, kFixed},
            {"expi", 1, kFixed}, {"mess", 132, kMultibyte}
        }},
        {"kxadv450_2", 22, false, {
            {"cmes", 12, kFixed}
        }},
        {"kxadv200_2", 23, false, {
            {"cpac", 2, kFixed}, {"cmod", 3, kFixed}, {"cses", 8, kFixed},
            {"mpac", 2, kFixed}, {"mmod", 3, kFixed}, {"mfln", 3, kFixed}
        }},
        {"kxadv360", 13, false, {
            {"clan", 1, kFixed}, {"cpac", 2, kFixed}, {"cmod", 3, kFixed},
            {"cmen", 8, kFixed}, {"parm", 1, kFixed}, {"vers", 4, kFixed},
            {"rele", 2, kFixed}, {"cust", 4, kFixed}
        }},
        {"kxadv360_2", 24, false, {
            {"cpac", 2, kFixed}, {"cmod", 3, kFixed}, {"cmen", 8, kFixed},
            {"parm", 1, kFixed}
        }},
        {"kxdsk903", 33, false, {
            {"icgp", 16, kFixed}, {"icon", 16, kFixed}
        }},
        // The program scripts: the key columns of the start key on a session's script.
        {"kxadv230", 34, false, {
            {"cpac", 2, kFixed}, {"cmod", 3, kFixed}, {"cprs", 9, kFixed}
        }},
        {"kxadv401", 14, false, {
            {"cdom", 12, kFixed}, {"ctnm", 15, kFixed}, {"cnst", 4, kFixed}
        }},
        {"kxadv402", 15, false, {
            {"edes", 40, kMultibyte}
        }},
        // Answers of the batch calls.
        {"labelset", 28, false, {
            {"cpac", 2, kFixed}, {"clab", 17, kFixed}, {"leng", 3, kFixed},
            {"lhgt", 3, kFixed}, {"desc", 70, kMultibyte}
        }},
        {"grouplabelset", 18, false, {
            {"cpac", 2, kFixed}, {"clab", 17, kFixed}, {"tdsc", 70, kMultibyte},
            {"fdsc", 70, kMultibyte}
        }},
        {"tabelveldset", 19, false, {
            {"fldn", 16, kFixed}, {"pacd", 2, kFixed}, {"cdom", 12, kFixed},
            {"mand", 1, kFixed}, {"pcrf", 2, kFixed}, {"nrel", 3, kFixed},
            {"iniv", 30, kMultibyte}
        }},
        {"domainset", 20, false, {
            {"pacd", 14, kFixed}, {"dtyp", 2, kFixed}, {"chkb", 1, kFixed},
            {"difo", 30, kFixed}, {"digb", 3, kFixed}, {"diga", 3, kFixed},
            {"leng", 3, kFixed}, {"difl", 3, kFixed}, {"segm", 1, kFixed},
            {"ncns", 3, kFixed}
        }},
        {"enum set", 32, false, {
            {"cpac", 2, kFixed}, {"cdom", 12, kFixed}, {"yesv", 3, kFixed},
            {"cnst", 4, kFixed}, {"ctnm", 15, kFixed}, {"edes", 40, kMultibyte}
        }},
        {"enum descs", 31, false, {
            {"cpac", 2, kFixed}, {"cdom", 12, kFixed}, {"cnst", 4, kFixed},
            {"edes", 40, kMultibyte}
        }},
    };
    // clang-format on
    return catalogue;
}

// Can run before glSessionTiv is known, because neither form table has a conditional column.
// "kxadv300" is registered before "kxadv200", as in the catalogue.
void gInitFormTableDescriptions()
{
    // True selects the entries whose bFormTable is set.
    registerDescriptions(true);
}

// The conditions are read once, during this call: a later change of glSessionTiv or of the backend
// generation does not add or remove a column.
void gInitTableDescriptions()
{
    // False selects the tables that the first pass left out, so the two passes together cover the
    // catalogue without registering a table twice.
    registerDescriptions(false);
    // Logged after the pass has returned, so the line marks the end of the registration and not
    // its start.
    gLogMessage(QStringLiteral("Field Data Loaded"));
}

// Ignores the conditions: zb_uuid gives 36 even for a backend of generation 4. For "kxadv450"
// mess, 132 characters, the result is 528 with 4 bytes per character and 132 with 1. The cmes
// column beside it is fixed and stays 12 in both cases.
qint32 glCatalogueColumnWidth(const QString &table, const QString &column)
{
    // A plain search from the front; names have to match exactly, including upper and lower case.
    for (const tDescribedTable &described : gHostTableCatalogue()) {
        // The table has to match first because column names repeat with other widths: desc is 60
        // in "kxadv300" and 70 in "kxadv140".
        if (described.sName != table)
            continue;
        for (const tDescribedColumn &c : described.columns) {
            // glBytesPerChar may be 0 when the host leaves it unknown; qMax then counts one byte,
            // so a multibyte column keeps its plain width and does not shrink to 0.
            if (c.sName == column)
                return c.iType == kFieldTypeMultibyte ? c.lWidth * qMax(glBytesPerChar, 1) : c.lWidth;
        }
    }
    // No catalogue column has width 0, so a caller can tell an unknown table or column from a real
    // width.
    return 0;
}

} // namespace qme
