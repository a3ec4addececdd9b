// The direct row writes: insert.kxadv140, insert.kxadv302 and
// update.kxadv302. Each writes inside the host's write transaction and
// answers a KIRV result where the dictionary refuses the row.

#include "vemosim/CatalogueAnswersSupport.h"
#include "vemosim/KirvBuffer.h"

namespace qme::sim {

using namespace answers;

namespace {

// The answer of a write the dictionary did (or refused).
HandlerResult writeAnswer(const RowResult &result)
{
    // A direct write answers KIRV results like an update buffer does; a
    // refusal is never a host error the editor would report as a failed call.
    HandlerResult answer = returning(kirvResultOf(result));
    if (!result.ok())
        answer.reason = result.reason;
    return answer;
}

// The kxadv302 row of insert.kxadv302 and update.kxadv302 (language,
// package, module, form code, version, release, customer, sequ, za_prop,
// inpc, defa), with the columns the editor's own row builder writes as
// constants.
QVariantMap textRow(const CallArgs &args)
{
    return {
        {"clan", args.text(0)},
        {"cpac", args.text(1)},
        {"cmod", args.text(2)},
        {"cfrm", args.text(3)},
        {"vers", args.text(4)},
        {"rele", args.text(5)},
        {"cust", args.text(6)},
        {"sequ", args.number(7)},
        {"za_prop", args.number(8)},
        {"inpc", args.text(9)},
        {"defa", args.text(10)},
        {"conv", 0},
        {"adju", 0},
        {"ille", QString()},
        {"lega", QString()},
        {"divf", 0},
        {"rndm", 0},
        {"rang", QString()},
        {"ranm", QString()},
        {"itfo", QString()},
        {"cnow", QString()},
        {"zb_mgui", 1},
        {"zc_mcur", 2},
    };
}

const QList<ArgKind> kTextRowSignature = {TI, TI, TI, TI, TI, TI, TI, NI, NI, TI, TI};

} // namespace

void registerWriteAnswers(CatalogueAnswers &host)
{
    // insert.kxadv140(language, package, code, length, height, version,
    // release, customer, description, search key): a new label row.
    host.registerLookup(
        kExtInt, QStringLiteral("insert.kxadv140"), {TI, TI, TI, NI, NI, TI, TI, TI, TI, TI},
        [](Dictionary &dictionary, const CallArgs &args) {
            const QVariantMap row = {
                {"clan", args.text(0)},   {"cpac", args.text(1)},   {"clab", args.text(2)},
                {"leng", args.number(3)}, {"lhgt", args.number(4)}, {"vers", args.text(5)},
                {"rele", args.text(6)},   {"cust", args.text(7)},   {"desc", args.text(8)},
                {"seak", args.text(9)},
            };
            return writeAnswer(dictionary.write(
                [&] { return dictionary.insert(QStringLiteral("kxadv140"), row); }));
        });

    // insert.kxadv302: a field's new text row.
    host.registerLookup(kExtInt, QStringLiteral("insert.kxadv302"), kTextRowSignature,
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const QVariantMap row = textRow(args);
                            return writeAnswer(dictionary.write([&] {
                                return dictionary.insert(QStringLiteral("kxadv302"), row);
                            }));
                        });

    // update.kxadv302: a field's text row rewritten.
    host.registerLookup(kExtInt, QStringLiteral("update.kxadv302"), kTextRowSignature,
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const QVariantMap row = textRow(args);
                            return writeAnswer(dictionary.write([&] {
                                return dictionary.update(QStringLiteral("kxadv302"), row);
                            }));
                        });
}

} // namespace qme::sim
