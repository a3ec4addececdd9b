/*
 * Describes the host's data as two lists, record layouts and stored tables, and checks values
 * against their columns. Both lists are built on first use and then kept unchanged, so pointers to
 * their elements stay good. Stored tables take many of their columns from the layouts, so building
 * the tables builds the layouts first; a second pass then works out each table's key positions,
 * name order and hash index. Look-ups by name answer with a pointer, or null for an unknown name.
 * checkColumnValue applies a column's kind and width to a value and gives back either its
 * normalised form or a host error with a reason.
 */
#include "vemosim/HostCatalog.h"

#include <algorithm>
#include <limits>

namespace qme::sim {

namespace {

// Short builders for the tables below.
CatalogColumn text(const char *name, int width)
{
    // The third value is the multibyte flag. While it is false, the bytes per character leave the
    // column's width as it is.
    return {QString::fromLatin1(name), width, false, ColumnKind::Text};
}

// The width counts positions, and a minus sign takes one of them: width 4 holds -999 to 9999, and
// width 1 holds 0 to 9 with no negative number (see numberFitsWidth).
CatalogColumn number(const char *name, int width)
{
    return {QString::fromLatin1(name), width, false, ColumnKind::Number};
}

// The width here is multiplied by the bytes per character when a value is checked: a column of 60
// takes 60 characters at one byte and 240 at four. recordLength also counts one position more for
// such a column.
CatalogColumn multibyte(const char *name, int width)
{
    return {QString::fromLatin1(name), width, true, ColumnKind::Text};
}

// A documentation or script text without a width.
CatalogColumn longText(const char *name)
{
    // Width 0 goes with isUnlimited(), which checkColumnValue asks before it refuses a long text.
    // The stored tables use this builder; no record layout does, as a column without a width would
    // give recordLength nothing to count.
    return {QString::fromLatin1(name), 0, false, ColumnKind::Text};
}

// The order and widths of the columns are data that other code depends on. recordLength sums the
// widths, so "kxadv400_2" is 2 + 12 = 14 positions long. A layout that buildStoredTables reuses
// also shapes the table of that name: a column added, renamed or moved here changes the stored
// table too, and an existing dictionary file then no longer matches the catalogue.
QList<ImageLayout> buildImageLayouts()
{
    // clang-format off
    return {
        // Form and session tables.
        {"kxadv300", {
            text("clan", 1), text("cpac", 2), text("cmod", 3), text("cfrm", 9),
            text("vers", 4), text("rele", 2), text("cust", 4), text("lanl", 1),
            multibyte("desc", 60)}},
        {"kxadv200", {
            text("cpac", 2), text("cmod", 3), text("cses", 8), text("vers", 4),
            text("rele", 2), text("cust", 4), number("stsc", 3), text("cmop", 3),
            text("cprs", 9), text("mpac", 2), text("mmod", 3), text("mfln", 3)}},

        // Design tables, in the column order of the design load.
        {"kxadv315", {
            number("grpi", 4), number("repe", 1), number("levl", 3), text("labl", 17),
            number("fram", 1), number("inso", 1), number("inmo", 1), number("pare", 4),
            number("prev", 4), number("next", 4), number("chld", 4), number("fld1", 5),
            number("algr", 4), number("virt", 1), number("wdth", 4), number("za_revi", 4),
            number("za_cbox", 1), number("za_newp", 1), number("za_besi", 1),
            number("za_misc", 4), text("zb_tabp", 8), number("zb_selg", 1)}},
        {"kxadv301", {
            number("sequ", 5), number("xpos", 4), number("ypos", 4), text("fldn", 17),
            number("elem", 4), text("pacd", 2), text("cdom", 12), number("typf", 3),
            text("difo", 30), number("difl", 1), number("mini", 4), number("maxd", 4),
            number("mxdl", 1), number("maxi", 4), number("mxil", 1), number("sttp", 4),
            number("zoom", 3), text("zprg", 15), text("zopm", 1), text("zret", 17),
            number("defa", 1), text("cmes", 12), number("echo", 1), number("flen", 4),
            number("mand", 1), text("dcex", 20), text("labl", 34), number("omod", 5)}},
        {"kxadv302", {
            text("cpac", 2), number("sequ", 5), number("za_prop", 1),
            multibyte("inpc", 65), multibyte("defa", 65)}},
        {"kxadv308", {
            number("grpi", 4), number("pare", 5), number("next", 5), number("chld", 5),
            number("fwup", 1), number("behi", 1), number("inso", 1), number("inmo", 1),
            number("lali", 3), number("lxpo", 4), number("depe", 1), number("lpos", 3),
            number("llso", 4), number("lhso", 4), number("llmo", 4), number("lhmo", 4),
            number("xend", 4), number("colu", 4), number("optx", 4), number("za_hght", 4),
            number("za_view", 1), number("za_yesv", 4), text("za_srch", 17),
            number("za_cnst", 4), text("za_icon", 16), number("za_zind", 4),
            number("ctrl", 3), number("za_adju", 3), number("za_able", 1),
            number("za_misc", 4), text("zb_uuid", 36)}},
        {"kxadv316", {
            number("btyp", 3), number("sern", 5), text("mscf", 25), number("sequ", 5)}},

        // Dictionary tables and the records zoom sessions return.
        {"kxadv400", {
            text("cpac", 2), text("cdom", 12), text("vers", 4), text("rele", 2),
            text("cust", 4), multibyte("desc", 60), number("leng", 4), number("lene", 4),
            text("difo", 30), number("digb", 3), number("diga", 3)}},
        {"kxadv400_2", {
            text("cpac", 2), text("cdom", 12)}},
        {"kxadv420", {
            text("cpac", 2), text("cmod", 3), text("flno", 3), text("vers", 4),
            text("rele", 2), text("cust", 4)}},
        {"kxadv422", {
            text("cpac", 2), text("cmod", 3), text("flno", 3), text("vers", 4),
            text("rele", 2), text("cust", 4), text("fdnm", 8), number("fdno", 4),
            number("comb", 1), text("pacd", 2), text("cdom", 12), text("repf", 1),
            number("dept", 3), number("mand", 1), multibyte("iniv", 30), number("acti", 1),
            text("rfpa", 2), text("rfmo", 3), text("rffn", 3), text("rffd", 8),
            text("refm", 3), text("rfin", 1), text("rfup", 3), text("rfde", 3),
            text("rfmc", 12), text("rfmp", 2), text("clab", 17)}},
        {"kxadv422_2", {
            text("cpac", 2), text("cmod", 3), text("flno", 3), text("fdnm", 8)}},
        {"kxadv422fields", {
            number("fdno", 4), text("fdnm", 8), number("acti", 1), number("dept", 3),
            text("clab", 17), text("pacd", 2), text("cdom", 12), text("rfpa", 2),
            text("rfmo", 3), text("rffn", 3), text("rffd", 8), number("mand", 1),
            multibyte("iniv", 30), number("comb", 1)}},
        {"kxadv140", {
            text("clan", 1), text("cpac", 2), text("clab", 17), number("lhgt", 2),
            number("leng", 3), text("vers", 4), text("rele", 2), text("cust", 4),
            multibyte("desc", 70), number("expi", 1), multibyte("seak", 10)}},
        {"kxadv140_2", {
            text("clab", 17), number("leng", 3), number("lhgt", 2)}},
        {"kxadv450", {
            text("clan", 1), text("cpac", 2), text("cmes", 12), text("vers", 4),
            text("rele", 2), text("cust", 4), number("expi", 1), multibyte("mess", 132)}},
        {"kxadv450_2", {
            text("cmes", 12)}},
        {"kxadv200_2", {
            text("cpac", 2), text("cmod", 3), text("cses", 8), text("mpac", 2),
            text("mmod", 3), text("mfln", 3)}},
        {"kxadv360", {
            text("clan", 1), text("cpac", 2), text("cmod", 3), text("cmen", 8),
            text("parm", 1), text("vers", 4), text("rele", 2), text("cust", 4)}},
        {"kxadv360_2", {
            text("cpac", 2), text("cmod", 3), text("cmen", 8), text("parm", 1)}},
        {"kxdsk903", {
            text("icgp", 16), text("icon", 16)}},
        {"kxadv230", {
            text("cpac", 2), text("cmod", 3), text("cprs", 9)}},
        {"kxadv401", {
            text("cdom", 12), text("ctnm", 15), number("cnst", 4)}},
        {"kxadv402", {
            multibyte("edes", 40)}},

        // Answers of the batch calls.
        {"labelset", {
            text("cpac", 2), text("clab", 17), number("leng", 3), number("lhgt", 3),
            multibyte("desc", 70)}},
        {"grouplabelset", {
            text("cpac", 2), text("clab", 17), multibyte("tdsc", 70), multibyte("fdsc", 70)}},
        {"tabelveldset", {
            text("fldn", 16), text("pacd", 2), text("cdom", 12), number("mand", 1),
            text("pcrf", 2), number("nrel", 3), multibyte("iniv", 30)}},
        {"domainset", {
            text("pacd", 14), number("dtyp", 2), number("chkb", 1), text("difo", 30),
            number("digb", 3), number("diga", 3), number("leng", 3), number("difl", 3),
            number("segm", 1), number("ncns", 3)}},
        {"enum set", {
            text("cpac", 2), text("cdom", 12), number("yesv", 3), number("cnst", 4),
            text("ctnm", 15), multibyte("edes", 40)}},
        {"enum descs", {
            text("cpac", 2), text("cdom", 12), number("cnst", 4), multibyte("edes", 40)}},
    };
    // clang-format on
}

// The columns of a layout, without those named in except.
QList<CatalogColumn> layoutColumns(const char *layout, const QStringList &except = {})
{
    QList<CatalogColumn> columns;
    // This look-up builds the layouts if nothing has asked for them yet. That cannot loop back,
    // because building the layouts needs no stored table.
    const ImageLayout *found = findImageLayout(QString::fromLatin1(layout));
    Q_ASSERT(found);
    // A misspelt layout name stops a debug build at the assertion; with assertions compiled out
    // the result is an empty list.
    if (!found)
        return columns;
    // The layout's order is kept, as column positions in a stored table follow from it.
    for (const CatalogColumn &column : found->columns) {
        if (!except.contains(column.name))
            columns.append(column);
    }
    return columns;
}

// The form key every design table begins with, in key order.
QList<CatalogColumn> formKeyColumns()
{
    // This order is not that of kxadv300, whose key has cmod and cfrm before vers, rele and cust.
    // A list of leading key values made for one does not suit the other.
    return {text("clan", 1), text("cpac", 2), text("vers", 4), text("rele", 2),
            text("cust", 4), text("cmod", 3), text("cfrm", 9)};
}

QStringList formKeyAnd(const char *row)
{
    // The first seven names repeat those of formKeyColumns in the same order, so a change to one
    // list has to be made in both. The row argument names the column that tells the rows of one
    // form apart, and it must be among the table's own columns.
    return {"clan", "cpac", "vers", "rele", "cust", "cmod", "cfrm", QString::fromLatin1(row)};
}

// An entry gives the name, the columns, the key in key order and a list of further column groups.
// The order of the key matters to callers, since select() and remove() take their key values in
// it.
QList<StoredTable> buildStoredTables()
{
    QList<StoredTable> tables;

    // vers, rele and cust are plain data here and not part of the key, so two rows that differ in
    // nothing else cannot both be stored. The same holds for kxadv360, kxadv400 and kxadv450.
    tables.append(
        {"kxadv140", layoutColumns("kxadv140"), {"clan", "cpac", "clab", "lhgt", "leng"}, {}});
    // No record layout has this name, so its columns are written out here.
    tables.append({"kxadv150",
                   {text("cpac", 2), text("vers", 4), text("rele", 2), text("cust", 4),
                    number("ktex", 3), text("rkey", 29), number("hdre", 3), longText("text")},
                   {"cpac", "vers", "rele", "cust", "ktex", "rkey", "hdre"},
                   {}});
    // Here vers, rele and cust do belong to the key, so the same session can have one row for each
    // combination of them.
    tables.append({"kxadv200",
                   layoutColumns("kxadv200"),
                   {"cpac", "cmod", "cses", "vers", "rele", "cust"},
                   {}});
    // The layout of this name has the three key columns but not the unlimited text, so the columns
    // are listed in full instead of being taken from it.
    tables.append({"kxadv230",
                   {text("cpac", 2), text("cmod", 3), text("cprs", 9), longText("text")},
                   {"cpac", "cmod", "cprs"},
                   {}});
    tables.append({"kxadv300",
                   layoutColumns("kxadv300"),
                   {"clan", "cpac", "cmod", "cfrm", "vers", "rele", "cust"},
                   {}});

    // Design tables: the form key, the row's own columns, then the columns
    // the design store writes but the editor never reads back.
    tables.append({"kxadv301",
                   formKeyColumns() + layoutColumns("kxadv301")
                       + QList<CatalogColumn> {number("mult", 1), number("zcsp", 1)},
                   formKeyAnd("sequ"),
                   {}});
    // The described cpac of a text row is the form key's package.
    tables.append(
        {"kxadv302",
         formKeyColumns() + layoutColumns("kxadv302", {"cpac"})
             + QList<CatalogColumn> {number("conv", 1), number("adju", 1), number("divf", 1),
                                     number("rndm", 1), number("zb_mgui", 1), number("zc_mcur", 1),
                                     text("ille", 30), text("lega", 30), text("rang", 30),
                                     text("ranm", 30), text("itfo", 30), text("cnow", 30)},
         formKeyAnd("sequ"),
         {}});
    // The layout of kxadv308 has no sequ, unlike those of kxadv301 and kxadv302. It is put between
    // the form key and the layout's columns because the key needs it.
    tables.append({"kxadv308",
                   formKeyColumns() + QList<CatalogColumn> {number("sequ", 5)}
                       + layoutColumns("kxadv308") + QList<CatalogColumn> {number("aggr", 1)},
                   formKeyAnd("sequ"),
                   {}});
    tables.append(
        {"kxadv315", formKeyColumns() + layoutColumns("kxadv315"), formKeyAnd("grpi"), {}});
    // The row is keyed by sern, although the table also has a column sequ, which is ordinary data
    // here.
    tables.append(
        {"kxadv316", formKeyColumns() + layoutColumns("kxadv316"), formKeyAnd("sern"), {}});

    tables.append(
        {"kxadv360", layoutColumns("kxadv360"), {"clan", "cpac", "cmod", "cmen", "parm"}, {}});
    tables.append({"kxadv400", layoutColumns("kxadv400"), {"cpac", "cdom"}, {}});
    // The layout lacks cpac, which the key begins with, so it is put in front.
    tables.append({"kxadv401",
                   QList<CatalogColumn> {text("cpac", 2)} + layoutColumns("kxadv401"),
                   {"cpac", "cdom", "cnst"},
                   {}});
    // The layout holds nothing but edes, so all four key columns are added. With clan last in the
    // key, a select by cpac, cdom and cnst gives the rows of every clan.
    tables.append({"kxadv402",
                   QList<CatalogColumn> {text("cpac", 2), text("cdom", 12), number("cnst", 4),
                                         text("clan", 1)}
                       + layoutColumns("kxadv402"),
                   {"cpac", "cdom", "cnst", "clan"},
                   {}});
    tables.append({"kxadv420",
                   layoutColumns("kxadv420"),
                   {"cpac", "cmod", "flno", "vers", "rele", "cust"},
                   {}});
    // The one table with a further column group: the key with fdno in place of fdnm.
    tables.append({"kxadv422",
                   layoutColumns("kxadv422"),
                   {"cpac", "cmod", "flno", "vers", "rele", "cust", "fdnm"},
                   {{"cpac", "cmod", "flno", "vers", "rele", "cust", "fdno"}}});
    tables.append({"kxadv450", layoutColumns("kxadv450"), {"clan", "cpac", "cmes"}, {}});
    tables.append({"kxdsk903", layoutColumns("kxdsk903"), {"icgp", "icon"}, {}});
    return tables;
}

// The catalogue's tables with their look-ups worked out.
QList<StoredTable> indexedStoredTables()
{
    QList<StoredTable> tables = buildStoredTables();
    for (qsizetype t = 0; t < tables.size(); ++t) {
        StoredTable &table = tables[t];
        // The index is the table's place in the finished list, so it holds only while the list is
        // not reordered afterwards.
        table.index = t;
        // One flag per column, all false until the key loop below sets those of the key.
        table.keyColumn = QList<bool>(table.columns.size(), false);
        // This has to come before the key loop, which turns names into positions.
        table.positions = ColumnIndex(table.columns);
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            table.nameOrder.append(i);
        // keyPositions follows the order of the key, and its numbers need not be consecutive: for
        // kxadv401 the key cpac, cdom, cnst gives 0, 1, 3, since ctnm stands at 2.
        for (const QString &key : table.key) {
            const qsizetype position = table.position(key);
            // A key name that is no column would give -1, which must not reach the indexing of
            // keyColumn below.
            Q_ASSERT(position >= 0);
            table.keyPositions.append(position);
            table.keyColumn[position] = true;
        }
        // Only the position numbers are sorted; the columns stay where they are. For kxadv420 the
        // result is 1, 0, 5, 2, 4, 3 (cmod, cpac, cust, flno, rele, vers). A QVariantMap runs
        // through its keys in this same ascending order.
        std::sort(table.nameOrder.begin(), table.nameOrder.end(),
                  [&table](qsizetype a, qsizetype b) {
                      return table.columns.at(a).name < table.columns.at(b).name;
                  });
    }
    return tables;
}

// A linear search with exact, case-sensitive comparison; the first match wins. The pointer leads
// into the list itself, so the list must outlive it and stay unmodified.
template<typename T> const T *findByName(const QList<T> &list, const QString &name)
{
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [&name](const T &item) { return item.name == name; });
    return it == list.cend() ? nullptr : &*it;
}

} // namespace

ColumnIndex::ColumnIndex(const QList<CatalogColumn> &columns)
{
    // At most a quarter of the slots taken keeps the probes short.
    quint32 size = 4;
    // The size stays a power of two, so that masking a hash with size - 1 gives a slot. Six
    // columns ask for 24 slots and get 32; no columns leave 4 free slots, and every find then
    // answers -1.
    while (size < quint32(columns.size()) * 4)
        size *= 2;
    m_mask = size - 1;
    m_names = QList<QString>(size);
    // Position -1 marks a free slot; the name in such a slot means nothing.
    m_positions = QList<qsizetype>(size, -1);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &name = columns.at(i).name;
        quint32 slot = hashOf(name) & m_mask;
        // Linear probing: a slot taken by another name sends the search to the next one, wrapping
        // round at the end. Free slots always remain, so the loop ends.
        while (m_positions.at(slot) >= 0 && m_names.at(slot) != name)
            slot = (slot + 1) & m_mask;
        // If the slot holds the same name already, it is left alone: a repeated name keeps its
        // first position.
        if (m_positions.at(slot) < 0) {
            m_names[slot] = name;
            m_positions[slot] = i;
        }
    }
}

// The constructor and find() must hash alike, or stored names are not found again. The
// multiplication wraps modulo 2^32, which is well defined for unsigned numbers.
quint32 ColumnIndex::hashOf(QStringView name)
{
    // FNV-1a over the UTF-16 units.
    quint32 hash = 2166136261u;
    for (const QChar c : name) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

qsizetype ColumnIndex::find(QStringView name) const
{
    // Without slots there is nothing to probe, and reading the first slot would be out of range.
    if (m_positions.isEmpty())
        return -1;
    // The loop needs no bound of its own: at least three quarters of the slots are free, and a
    // free slot proves the name absent, because the constructor would have used it.
    for (quint32 slot = hashOf(name) & m_mask;; slot = (slot + 1) & m_mask) {
        const qsizetype position = m_positions.at(slot);
        if (position < 0)
            return -1;
        if (m_names.at(slot) == name)
            return position;
    }
}

int ImageLayout::recordLength(int bytesPerChar) const
{
    int length = 0;
    // For kxadv402, one multibyte column of 40, two bytes per character give 40 × 2 + 1 = 81.
    // Layouts without a multibyte column have the same length at every setting.
    for (const CatalogColumn &c : columns)
        length += c.valueWidth(bytesPerChar) + (c.multibyte ? 1 : 0);
    return length;
}

const CatalogColumn *ImageLayout::column(const QString &name) const
{
    return findByName(columns, name);
}

// Goes through the hash index, where ImageLayout::column searches the list. The pointer leads into
// this table's columns and is null for an unknown name.
const CatalogColumn *StoredTable::column(const QString &name) const
{
    const qsizetype at = position(name);
    return at < 0 ? nullptr : &columns.at(at);
}

const QList<ImageLayout> &imageLayouts()
{
    // A local static is made at the first call, once even when threads race for it, so it does not
    // matter which source file's statics are initialised first.
    static const QList<ImageLayout> layouts = buildImageLayouts();
    return layouts;
}

const ImageLayout *findImageLayout(const QString &name)
{
    return findByName(imageLayouts(), name);
}

const QList<StoredTable> &storedTables()
{
    // The list is const from here on. Addresses of its tables may therefore be kept, as
    // findStoredTable does.
    static const QList<StoredTable> tables = indexedStoredTables();
    return tables;
}

const StoredTable *findStoredTable(const QString &name)
{
    // Holds addresses of the tables in storedTables(), not copies. That list is complete before
    // this map is, so it is also destroyed after it.
    static const QHash<QString, const StoredTable *> byName = [] {
        QHash<QString, const StoredTable *> tables;
        for (const StoredTable &table : storedTables())
            tables.insert(table.name, &table);
        return tables;
    }();
    return byName.value(name, nullptr);
}

QString withoutTrailingBlanks(const QString &text)
{
    // The QStringView overload finds where the text ends; the explicit conversion selects it, as
    // passing the QString would call this function again without end.
    return text.left(withoutTrailingBlanks(QStringView(text)).size());
}

bool isTextValue(const QVariant &value)
{
    // Tests the exact type and not whether a conversion exists, since a QVariant holding a number
    // also converts to QString. A null QString passes as an empty text.
    return value.typeId() == QMetaType::QString;
}

bool isNumberValue(const QVariant &value)
{
    // Integer types alone count. A bool, a double and a text such as "12" are refused, although
    // QVariant could convert them.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool numberFitsWidth(qint64 number, int width)
{
    // The minus sign uses up a position: at width 4, 9999 and -999 fit, but -1000 does not.
    int digits = number < 0 ? width - 1 : width;
    // Reached by a negative number in a column of width 1, and by any number when the width is 0.
    if (digits <= 0)
        return false;
    // 10^18 is the largest power of ten a qint64 holds.
    if (digits > 18)
        return true;
    // Three digits give a limit of 1000. With at most 18 digits the product cannot overflow.
    qint64 limit = 1;
    while (digits-- > 0)
        limit *= 10;
    // -limit < number < limit, without negating number (its minimum has no
    // positive counterpart).
    return number < limit && number > -limit;
}

// The order of the checks decides the answer when several things are wrong: the kind comes first
// and the length last, so an overlong text that also holds Chr(1) is WrongArguments and not
// ValueTooLong.
CheckedValue checkColumnValue(const CatalogColumn &column, const QVariant &value, int bytesPerChar)
{
    CheckedValue checked;
    // Fills in the error and the reason and leaves checked.value unset, so a caller has to look at
    // the error before it uses the value.
    const auto refuse = [&](qint32 error, const QString &reason) {
        checked.error = error;
        checked.reason = reason;
        return checked;
    };

    if (column.isNumber()) {
        if (!isNumberValue(value)) {
            return refuse(HostError::WrongArguments,
                          QStringLiteral("%1 takes a number").arg(column.name));
        }
        bool inRange = true;
        qint64 number = 0;
        // An unsigned 64-bit number is compared before it is cast. Cast first,
        // 18446744073709551615 would turn into -1 and pass for a number that fits a width of 2.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            const qulonglong unsignedNumber = value.toULongLong();
            inRange = unsignedNumber <= qulonglong(std::numeric_limits<qint64>::max());
            number = qint64(unsignedNumber);
        } else {
            number = value.toLongLong();
        }
        if (!inRange || !numberFitsWidth(number, column.width)) {
            return refuse(HostError::ValueTooLong,
                          QStringLiteral("%1 does not fit the %2 positions of %3")
                              .arg(value.toString())
                              .arg(column.width)
                              .arg(column.name));
        }
        // Whatever integer type came in, the result holds a qint64, so later code deals with a
        // single number type.
        checked.value = number;
        return checked;
    }

    if (!isTextValue(value))
        return refuse(HostError::WrongArguments,
                      QStringLiteral("%1 takes a text").arg(column.name));
    // Trailing blanks go before the length is measured, so "AB" followed by spaces still fits a
    // column of width 2.
    const QString text = withoutTrailingBlanks(value.toString());
    if (text.contains(kImageTerminator)) {
        return refuse(
            HostError::WrongArguments,
            QStringLiteral("the text for %1 holds the character Chr(1)").arg(column.name));
    }
    // The dictionary keeps texts as Unicode: a surrogate without its
    // partner would be stored as some other text.
    if (!QStringView(text).isValidUtf16()) {
        return refuse(HostError::WrongArguments,
                      QStringLiteral("the text for %1 is not valid Unicode (a surrogate without "
                                     "its pair)")
                          .arg(column.name));
    }
    // Both the limit and text.size() count UTF-16 units, so a character outside the basic plane,
    // stored as a surrogate pair, uses two. An unlimited column is exempt, as its width of 0 would
    // refuse every text that is not empty.
    const int limit = column.valueWidth(bytesPerChar);
    if (!column.isUnlimited() && text.size() > limit) {
        return refuse(HostError::ValueTooLong,
                      QStringLiteral("a text of %1 characters does not fit the %2 of %3")
                          .arg(text.size())
                          .arg(limit)
                          .arg(column.name));
    }
    // The result is the trimmed text and not the value passed in; storing the original would bring
    // the trailing blanks back.
    checked.value = text;
    return checked;
}

} // namespace qme::sim
