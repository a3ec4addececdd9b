// Tables and table fields: get.table.vrc, check.table.exists,
// get.tablefield.info, get.field.info, get.index.fields, get.view.fields,
// get.combined.fields and validate.searchdesc.

#include "vemosim/CatalogueAnswersSupport.h"
#include "vemosim/HostCatalog.h"

namespace qme::sim {

using namespace answers;

namespace {

// Its rows are looked up by package, module and number alone, so one table may give several rows,
// one for each version, release and customer it exists in. get.index.fields uses the name only to
// check its argument texts.
const QString kTables420 = QStringLiteral("kxadv420");
const QString kFields422 = QStringLiteral("kxadv422");

// The column types get.field.info answers.
constexpr qint32 kFixedText = 6;
constexpr qint32 kMultibyteText = 11;

// The data types (adv.type) of the domains a search field may have: text
// and multibyte text.
constexpr qint64 kTextDataType = 6;
constexpr qint64 kMultibyteTextDataType = 11;

// A slot-list answer: the names of a query's "name" column in order.
HandlerResult slotAnswer(const Rows &rows, const CallArgs &args, int listArgument)
{
    // A failed query passes its own failure on unchanged, so the caller can tell it from a query
    // that ran and found no names.
    if (rows.failure)
        return *rows.failure;
    QStringList names;
    for (const QVariantMap &row : rows.rows)
        names.append(textOf(row, "name"));
    // The names are packed to fit the length the caller gave for its list argument. The text and
    // the returned count come from the same SlotList, so they describe the same packing; returning
    // names.size() instead could break that.
    const SlotList list = slotList(names, args.receivedLength(listArgument));
    HandlerResult result = returning(list.count);
    result.textOutputs.insert(listArgument, list.text);
    return result;
}

} // namespace

// Each registration gives the library, the function name, the argument kinds and the handler. The
// positions in the kind list are the indexes the handler uses for keyText, trimmedText,
// textOutputs and numberOutputs, so inserting an argument in a list shifts the indexes after it.
// get.field.info is registered without a dictionary and captures host by reference, so host must
// outlive its handlers.
void registerTableAnswers(CatalogueAnswers &host)
{
    // get.table.vrc(package, module, number, option, B4, B2, B4): the
    // table's highest VRC; else 1.
    host.registerLookup(kExtInt, QStringLiteral("get.table.vrc"), {TI, TI, TI, NI, TO, TO, TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            // Only three values are given here, so the result holds the table in
                            // all its versions, releases and customers.
                            const Rows tables = selectRows(
                                dictionary, kTables420,
                                {keyText(args, 0), keyText(args, 1), keyText(args, 2)});
                            if (tables.failure)
                                return *tables.failure;
                            if (tables.rows.isEmpty())
                                return returning(1);
                            // The last row counts as the highest VRC, which rests on selectRows
                            // giving the rows in ascending key order. With another order this
                            // would answer some other VRC of the table.
                            const QVariantMap &row = tables.rows.constLast();
                            HandlerResult result = returning(0);
                            result.textOutputs.insert(4, textOf(row, "vers"));
                            result.textOutputs.insert(5, textOf(row, "rele"));
                            result.textOutputs.insert(6, textOf(row, "cust"));
                            return result;
                        });

    // check.table.exists(package, module, number): 1 or 0.
    host.registerLookup(kExtInt, QStringLiteral("check.table.exists"), {TI, TI, TI},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const Rows tables = selectRows(
                                dictionary, kTables420,
                                {keyText(args, 0), keyText(args, 1), keyText(args, 2)});
                            if (tables.failure)
                                return *tables.failure;
                            // How many VRCs the table has makes no difference: one row or five
                            // both answer 1, none answers 0.
                            return returning(tables.rows.isEmpty() ? 0 : 1);
                        });

    // get.tablefield.info(package, module, number, version, release,
    // customer, field, then the nine outputs): the kxadv422 row's pacd,
    // cdom, mand, clab, rfpa, dept, acti, comb and iniv; else 1.
    host.registerLookup(kExtInt, QStringLiteral("get.tablefield.info"),
                        {TI, TI, TI, TI, TI, TI, TI, TO, TO, NO, TO, TO, NO, NO, NO, TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            // Here the VRC is part of the lookup, so the field must exist in
                            // exactly the version, release and customer given; no other VRC is
                            // tried. The field name goes through trimmedText, while the six values
                            // before it go through keyText.
                            const Rows fields
                                = selectRows(dictionary, kFields422,
                                             {keyText(args, 0), keyText(args, 1), keyText(args, 2),
                                              keyText(args, 3), keyText(args, 4), keyText(args, 5),
                                              trimmedText(args, 6)});
                            if (fields.failure)
                                return *fields.failure;
                            if (fields.rows.isEmpty())
                                return returning(1);
                            const QVariantMap &row = fields.rows.first();
                            HandlerResult result = returning(0);
                            result.textOutputs.insert(7, textOf(row, "pacd"));
                            result.textOutputs.insert(8, textOf(row, "cdom"));
                            // The row's numbers are narrowed to qint32 for the number outputs. The
                            // output index must name an argument declared NO in the list above,
                            // and a text output one declared TO: 9 is the first NO, after the
                            // seven inputs and two texts.
                            result.numberOutputs.insert(9, qint32(numberOf(row, "mand")));
                            result.textOutputs.insert(10, textOf(row, "clab"));
                            result.textOutputs.insert(11, textOf(row, "rfpa"));
                            result.numberOutputs.insert(12, qint32(numberOf(row, "dept")));
                            result.numberOutputs.insert(13, qint32(numberOf(row, "acti")));
                            result.numberOutputs.insert(14, qint32(numberOf(row, "comb")));
                            result.textOutputs.insert(15, textOf(row, "iniv"));
                            return result;
                        });

    // get.field.info("layout.column", start, width, type): the column's
    // start without terminators, width and type in the host's record
    // layouts; else 1.
    host.registerAnswer(
        kExtInt, QStringLiteral("get.field.info"), {TI, NO, NO, NO}, [&host](const CallArgs &args) {
            // The name is split at its first dot: "abc.def" asks for column "def" of layout "abc".
            // A name without a dot gets no layout and so answers 1, as an unknown layout or column
            // does.
            const QString name = args.text(0).trimmed();
            const qsizetype dot = name.indexOf(QLatin1Char('.'));
            const ImageLayout *layout = dot < 0 ? nullptr : findImageLayout(name.left(dot));
            if (!layout || !layout->column(name.mid(dot + 1)))
                return returning(1);
            const int bytesPerChar = host.bytesPerChar();
            // Positions count from 1, and each column passed adds its value width. With widths 3,
            // 8 and 2 the columns start at 1, 4 and 12. Widths depend on the host's bytes per
            // character, so the same column can start elsewhere after that setting changes.
            qint32 start = 1;
            for (const CatalogColumn &column : layout->columns) {
                if (column.name == name.mid(dot + 1)) {
                    HandlerResult result = returning(0);
                    result.numberOutputs.insert(1, start);
                    result.numberOutputs.insert(2, column.valueWidth(bytesPerChar));
                    result.numberOutputs.insert(3, column.multibyte ? kMultibyteText : kFixedText);
                    return result;
                }
                start += column.valueWidth(bytesPerChar);
            }
            return returning(1);
        });

    // get.index.fields(package, module, number, version, release, customer,
    // list): the table's index fields, one per slot; the result is their
    // number.
    host.registerLookup(kExtInt, QStringLiteral("get.index.fields"), {TI, TI, TI, TI, TI, TI, TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            // The query below runs on a table of the simulator's own, so the three
                            // texts are first checked against the columns of kxadv420 they stand
                            // for. A text refused there ends the call before any query.
                            if (const auto refused = checkLookupTexts(dictionary, kTables420,
                                                                      {{"cpac", keyText(args, 0)},
                                                                       {"cmod", keyText(args, 1)},
                                                                       {"flno", keyText(args, 2)}}))
                                return *refused;
                            // seqn sets the slot order. A table without index fields gives an
                            // empty list and a count from no names, not an error. The 6 is the
                            // position of the list argument.
                            return slotAnswer(
                                querySim(dictionary,
                                         QStringLiteral("SELECT name FROM sim_index_fields "
                                                        "WHERE cpac = ? AND cmod = ? AND flno = ? "
                                                        "ORDER BY seqn"),
                                         {keyText(args, 0), keyText(args, 1), keyText(args, 2)}),
                                args, 6);
                        });

    // get.view.fields(package, module, session, table package, table
    // module, table number, version, release, customer, list): the fields
    // of the session's view.
    host.registerLookup(
        kExtInt, QStringLiteral("get.view.fields"), {TI, TI, TI, TI, TI, TI, TI, TI, TI, TO},
        [](Dictionary &dictionary, const CallArgs &args) {
            // The session's three key texts are checked against kxadv200 before the query. The
            // table and VRC arguments, 3 to 8, do not narrow the result.
            if (const auto refused = checkLookupTexts(dictionary, QStringLiteral("kxadv200"),
                                                      {{"cpac", keyText(args, 0)},
                                                       {"cmod", keyText(args, 1)},
                                                       {"cses", keyText(args, 2)}}))
                return *refused;
            return slotAnswer(querySim(dictionary,
                                       QStringLiteral("SELECT name FROM sim_view_fields "
                                                      "WHERE cpac = ? AND cmod = ? AND cses = ? "
                                                      "ORDER BY seqn"),
                                       {keyText(args, 0), keyText(args, 1), keyText(args, 2)}),
                              args, 9);
        });

    // get.combined.fields("table.field", list): the components of a
    // combined field.
    host.registerLookup(kExtInt, QStringLiteral("get.combined.fields"), {TI, TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            // The whole "table.field" text is the key of sim_combined_fields, so
                            // it is compared undivided. A field that is not combined yields no
                            // names.
                            return slotAnswer(
                                querySim(dictionary,
                                         QStringLiteral("SELECT name FROM sim_combined_fields "
                                                        "WHERE field = ? ORDER BY seqn"),
                                         {trimmedText(args, 0)}),
                                args, 1);
                        });

    // validate.searchdesc(package, module, number, version, release,
    // customer, field): 0 for a field of a text domain (data type 6 or
    // 11), -1 for no such field, -2 otherwise.
    host.registerLookup(
        kExtInt, QStringLiteral("validate.searchdesc"), {TI, TI, TI, TI, TI, TI, TI},
        [](Dictionary &dictionary, const CallArgs &args) {
            // The field is looked up with its full VRC, as in get.tablefield.info.
            const Rows fields = selectRows(dictionary, kFields422,
                                           {keyText(args, 0), keyText(args, 1), keyText(args, 2),
                                            keyText(args, 3), keyText(args, 4), keyText(args, 5),
                                            trimmedText(args, 6)});
            if (fields.failure)
                return *fields.failure;
            if (fields.rows.isEmpty())
                return returning(-1);
            // The domain is named by the field's own row: pacd is the domain's package, which may
            // differ from the table's package in argument 0.
            const Rows domain = querySim(
                dictionary,
                QStringLiteral("SELECT dtyp FROM sim_domains WHERE cpac = ? AND cdom = ?"),
                {textOf(fields.rows.first(), "pacd"), textOf(fields.rows.first(), "cdom")});
            if (domain.failure)
                return *domain.failure;
            // A domain without a row counts as data type 0, which is neither text type, so the
            // field answers -2 and not -1: -1 is kept for a missing field.
            const qint64 type = domain.rows.isEmpty() ? 0 : numberOf(domain.rows.first(), "dtyp");
            return returning(type == kTextDataType || type == kMultibyteTextDataType ? 0 : -2);
        });
}

} // namespace qme::sim
