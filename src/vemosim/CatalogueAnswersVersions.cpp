// The handshake and the version numbers the editor's form version depends
// on: init.dllextint, get.script.tiv, get.vrc.tiv and
// kxscm.dll.comm.is.dev.vrc.

#include "vemosim/CatalogueAnswersSupport.h"

namespace qme::sim {

using namespace answers;

namespace {

// The facts row of a package's VRC; no rows when the host has none.
Rows vrcFacts(const Dictionary &dictionary, const CallArgs &args)
{
    if (auto refused = checkPackageVrc(dictionary, args, 0))
        return {refused, {}};
    return querySim(dictionary,
                    QStringLiteral("SELECT development, tiv FROM sim_vrc_facts "
                                   "WHERE cpac = ? AND vers = ? AND rele = ? AND cust = ?"),
                    {keyText(args, 0), keyText(args, 1), keyText(args, 2), keyText(args, 3)});
}

} // namespace

void registerVersionAnswers(CatalogueAnswers &host)
{
    // init.dllextint(start argument, bytes per character, B4 backend
    // version, editor level, tools release ): the host's settings; 0.
    host.registerLookup(
        kExtInt, QStringLiteral("init.dllextint"), {NI, NO, TO, TI, NO},
        [&host](Dictionary &dictionary, const CallArgs &) {
            bool ok = false;
            const qint32 release = host.setting(QStringLiteral("tools_release")).toInt(&ok);
            HandlerResult result = returning(0);
            result.numberOutputs.insert(1, dictionary.bytesPerChar());
            result.textOutputs.insert(2, host.setting(QStringLiteral("backend_version")));
            result.numberOutputs.insert(4, ok ? release : 0);
            return result;
        });

    // get.script.tiv(package, module, session): the tools interface version
    // of the script of the session's latest VRC; 0 when there is none.
    host.registerLookup(
        kExtInt, QStringLiteral("get.script.tiv"), {TI, TI, TI},
        [](Dictionary &dictionary, const CallArgs &args) {
            const Rows session
                = latestSession(dictionary, keyText(args, 0), keyText(args, 1), keyText(args, 2));
            if (session.failure)
                return *session.failure;
            if (session.rows.isEmpty())
                return returning(0);
            const QVariantMap &row = session.rows.first();
            const Rows script = querySim(
                dictionary,
                QStringLiteral(
                    "SELECT tiv FROM sim_script_tivs WHERE cpac = ? AND cmod = ? AND cprs = ?"),
                {textOf(row, "cpac"), textOf(row, "cmop"), textOf(row, "cprs")});
            if (script.failure)
                return *script.failure;
            return returning(script.rows.isEmpty() ? 0 : numberOf(script.rows.first(), "tiv"));
        });

    // get.vrc.tiv(package, version, release, customer): 0 when unknown.
    host.registerLookup(kTiv, QStringLiteral("get.vrc.tiv"), {TI, TI, TI, TI},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const Rows facts = vrcFacts(dictionary, args);
                            if (facts.failure)
                                return *facts.failure;
                            return returning(
                                facts.rows.isEmpty() ? 0 : numberOf(facts.rows.first(), "tiv"));
                        });

    // kxscm.dll.comm.is.dev.vrc(package, version, release, customer): 1 for
    // a development VRC, else 0.
    host.registerLookup(kScm, QStringLiteral("kxscm.dll.comm.is.dev.vrc"), {TI, TI, TI, TI},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const Rows facts = vrcFacts(dictionary, args);
                            if (facts.failure)
                                return *facts.failure;
                            const bool development = !facts.rows.isEmpty()
                                && numberOf(facts.rows.first(), "development") == 1;
                            return returning(development ? 1 : 0);
                        });
}

} // namespace qme::sim
