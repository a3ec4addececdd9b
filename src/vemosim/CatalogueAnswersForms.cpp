// Forms, sessions, menus and the host actions on them: check.form.type,
// get.session.info, get.session.vrc, get.menu.vrc, check.runtime.form.vrc,
// ext.dump.form and check.tech.doc.exists; and the icons of a form:
// validate.iconname, get.picture and remove.file.from.server.

#include "vemosim/CatalogueAnswersSupport.h"
#include "vemosim/RuntimeForm.h"

#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace qme::sim {

using namespace answers;

namespace {

const QString kForms300 = QStringLiteral("kxadv300");
const QString kSessions200 = QStringLiteral("kxadv200");
const QString kIcons903 = QStringLiteral("kxdsk903");

// The session's main table, type and script, as get.session.info and
// get.session.vrc give them from argument first on.
void putSessionTableAndScript(HandlerResult &result, const QVariantMap &row, int first)
{
    result.textOutputs.insert(first, textOf(row, "mpac"));
    result.textOutputs.insert(first + 1, textOf(row, "mmod"));
    result.textOutputs.insert(first + 2, textOf(row, "mfln"));
    result.numberOutputs.insert(first + 3, qint32(numberOf(row, "stsc")));
    result.textOutputs.insert(first + 4, textOf(row, "cmop"));
    result.textOutputs.insert(first + 5, textOf(row, "cprs"));
}

// The kind and header row of a field's technical documentation in kxadv150.
constexpr qint64 kTechDocKind = 4;
constexpr qint64 kTechDocHeader = 2;

// A full session code: package, module and session code.
constexpr qsizetype kPackageWidth = 2;
constexpr qsizetype kModuleWidth = 3;

// What ext.dump.form answers when it makes no runtime form; the reason
// goes into the call log.
constexpr qint64 kDumpNoForm = 1; // kxadv300 has no such form
constexpr qint64 kDumpRefused = 2; // its rows are not committed, or they fail the structure checks

// A form code less its last character: the code of the form's session.
QString sessionOfForm(const QString &formCode)
{
    return formCode.isEmpty() ? formCode : formCode.chopped(1);
}

// Whether a form of that code belongs to the session of that code: its
// code begins with the session's.
bool belongsToSession(const QString &formCode, const QString &sessionCode)
{
    return !sessionCode.isEmpty() && formCode.startsWith(sessionCode);
}

HandlerResult answering(qint64 number, const QString &reason)
{
    HandlerResult result = returning(number);
    result.reason = reason;
    return result;
}

// ext.dump.form(package, module, form code, language, version, release,
// customer).
HandlerResult dumpForm(Dictionary &dictionary, const CallArgs &args)
{
    if (dictionary.inTransaction()) {
        return answering(kDumpRefused,
                         QStringLiteral("the write transaction is open: the form's rows are not "
                                        "committed"));
    }
    const QVariantList formKey
        = {keyText(args, 3), keyText(args, 0), keyText(args, 1), keyText(args, 2),
           keyText(args, 4), keyText(args, 5), keyText(args, 6)};
    // What the call answers when it keeps no runtime form.
    std::optional<HandlerResult> noDump;
    const auto failedWith = [](const HandlerResult &failure) {
        return RowResult {RowOutcome::Failed, failure.lastError, failure.reason};
    };
    // The form and its design are read inside the write that keeps their
    // runtime form, once the write lock is taken: rows read before it
    // (in the command's snapshot) may have been changed by another
    // connection that held the lock while this write waited for it, and
    // the runtime form must be the design as stored. Committed before the
    // answer: a dump the editor was told is done is in the file, whatever
    // happens to the host after it.
    const RowResult kept = dictionary.writeCommitted([&] {
        const Rows forms = selectRows(dictionary, kForms300, formKey);
        if (forms.failure)
            return failedWith(*forms.failure);
        if (forms.rows.isEmpty()) {
            noDump = answering(kDumpNoForm,
                               QStringLiteral("no form %1%2%3 in language \"%4\" and VRC %5/%6/%7")
                                   .arg(keyText(args, 0), keyText(args, 1), keyText(args, 2),
                                        keyText(args, 3), keyText(args, 4), keyText(args, 5),
                                        keyText(args, 6)));
            return RowResult::refused(HostError::None, noDump->reason);
        }
        const QVariantMap &form = forms.rows.first();
        const QString designLanguage
            = textOf(form, "lanl").isEmpty() ? keyText(args, 3) : textOf(form, "lanl");
        const QVariantList designKey
            = {designLanguage,   keyText(args, 0), keyText(args, 4), keyText(args, 5),
               keyText(args, 6), keyText(args, 1), keyText(args, 2)};
        DesignRows design;
        for (const QString &table : runtimeFormTables()) {
            const Rows rows = selectRows(dictionary, table, designKey);
            if (rows.failure)
                return failedWith(*rows.failure);
            design.insert(table, rows.rows);
        }
        const QStringList faults = runtimeFormFaults(design);
        if (!faults.isEmpty()) {
            noDump = answering(kDumpRefused, faults.join(QStringLiteral("; ")));
            return RowResult::refused(HostError::None, noDump->reason);
        }

        const Rows inserted = querySim(
            dictionary,
            QStringLiteral("INSERT OR REPLACE INTO sim_runtime_form (clan, cpac, cmod, cfrm, "
                           "vers, rele, cust, made, time, dump) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "(SELECT coalesce(max(made), 0) + 1 FROM sim_runtime_form), ?, ?)"),
            formKey
                + QVariantList {QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                                runtimeFormJson(form, designLanguage, design)});
        if (inserted.failure)
            return failedWith(*inserted.failure);
        return RowResult();
    });
    // No form, or none to make: nothing was written.
    if (noDump)
        return *noDump;
    if (!kept.ok())
        return hostError(kept);
    return returning(0);
}

// get.picture(image group, icon, B768, B256).
HandlerResult getPicture(CatalogueAnswers &host, Dictionary &dictionary, const CallArgs &args)
{
    const QString group = trimmedText(args, 0);
    const QString icon = trimmedText(args, 1);
    const Rows icons = selectRows(dictionary, kIcons903, {group, icon});
    if (icons.failure)
        return *icons.failure;
    const auto none = [&](const QString &why) {
        HandlerResult result = returning(1);
        result.reason = why;
        return result;
    };
    if (icons.rows.isEmpty())
        return none(QStringLiteral("no icon %1 in %2").arg(icon, group));
    const QByteArray png = catalogueIconPicture(dictionary, group, icon);
    if (png.isEmpty())
        return none(QStringLiteral("the icon %1 of %2 has no picture").arg(icon, group));
    // The name becomes a file of the tmp folder.
    const QString fileName = icon + QStringLiteral(".png");
    if (!isPlainFileName(fileName))
        return none(QStringLiteral("the icon name %1 is no file name").arg(icon));

    const QString folder = host.installFolder() + QStringLiteral("/tmp");
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(png) != png.size() || !file.flush()) {
        return none(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    }
    file.close();
    host.handOutPicture(icon);
    HandlerResult result = returning(0);
    result.textOutputs.insert(3, fileName);
    return result;
}

} // namespace

void registerFormAnswers(CatalogueAnswers &host)
{
    // check.form.type(language, package, module, form code, version,
    // release, customer): 0 when the VRC holds the form and its session.
    host.registerLookup(kExtInt, QStringLiteral("check.form.type"), {TI, TI, TI, TI, TI, TI, TI},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const QString formCode = keyText(args, 3);
                            const Rows forms = selectRows(
                                dictionary, kForms300,
                                {keyText(args, 0), keyText(args, 1), keyText(args, 2), formCode,
                                 keyText(args, 4), keyText(args, 5), keyText(args, 6)});
                            if (forms.failure)
                                return *forms.failure;
                            if (forms.rows.isEmpty())
                                return returning(1);
                            const Rows sessions = selectRows(
                                dictionary, kSessions200,
                                {keyText(args, 1), keyText(args, 2), sessionOfForm(formCode),
                                 keyText(args, 4), keyText(args, 5), keyText(args, 6)});
                            if (sessions.failure)
                                return *sessions.failure;
                            return returning(sessions.rows.isEmpty() ? 1 : 0);
                        });

    // get.session.info(package, module, session, version, release,
    // customer, B2, B3, B3, type, B3, B9): main table, type and script of
    // the session in that VRC; else 1.
    host.registerLookup(kExtInt, QStringLiteral("get.session.info"),
                        {TI, TI, TI, TI, TI, TI, TO, TO, TO, NO, TO, TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const Rows sessions = selectRows(dictionary, kSessions200,
                                                             {keyText(args, 0), keyText(args, 1),
                                                              keyText(args, 2), keyText(args, 3),
                                                              keyText(args, 4), keyText(args, 5)});
                            if (sessions.failure)
                                return *sessions.failure;
                            if (sessions.rows.isEmpty())
                                return returning(1);
                            const QVariantMap &row = sessions.rows.first();
                            HandlerResult result = returning(0);
                            putSessionTableAndScript(result, row, 6);
                            return result;
                        });

    // get.session.vrc(package, module, session, option, B4, B2, B4, B2, B3,
    // B3, type, B3, B9 or B5): the session's highest VRC, main table, type
    // and script; else 1.
    host.registerLookup(kExtInt, QStringLiteral("get.session.vrc"),
                        {TI, TI, TI, NI, TO, TO, TO, TO, TO, TO, NO, TO, TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const Rows sessions = latestSession(dictionary, keyText(args, 0),
                                                                keyText(args, 1), keyText(args, 2));
                            if (sessions.failure)
                                return *sessions.failure;
                            if (sessions.rows.isEmpty())
                                return returning(1);
                            const QVariantMap &row = sessions.rows.first();
                            HandlerResult result = returning(0);
                            result.textOutputs.insert(4, textOf(row, "vers"));
                            result.textOutputs.insert(5, textOf(row, "rele"));
                            result.textOutputs.insert(6, textOf(row, "cust"));
                            putSessionTableAndScript(result, row, 7);
                            return result;
                        });

    // get.menu.vrc(language, package, module, menu, parallel number,
    // option, B4, B2, B4): the menu's VRC; else 1.
    host.registerLookup(
        kExtInt, QStringLiteral("get.menu.vrc"), {TI, TI, TI, TI, TI, NI, TO, TO, TO},
        [](Dictionary &dictionary, const CallArgs &args) {
            const Rows menus = selectRows(dictionary, QStringLiteral("kxadv360"),
                                          {keyText(args, 0), keyText(args, 1), keyText(args, 2),
                                           keyText(args, 3), keyText(args, 4)});
            if (menus.failure)
                return *menus.failure;
            if (menus.rows.isEmpty())
                return returning(1);
            const QVariantMap &row = menus.rows.first();
            HandlerResult result = returning(0);
            result.textOutputs.insert(6, textOf(row, "vers"));
            result.textOutputs.insert(7, textOf(row, "rele"));
            result.textOutputs.insert(8, textOf(row, "cust"));
            return result;
        });

    // check.runtime.form.vrc(full session code, version, release,
    // customer): 1 when the host keeps a runtime form, made in that VRC, of
    // a form of the package and module whose code begins with the session
    // code; else 0.
    host.registerLookup(
        kExtInt, QStringLiteral("check.runtime.form.vrc"), {TI, TI, TI, TI},
        [](Dictionary &dictionary, const CallArgs &args) {
            const QString session = trimmedText(args, 0);
            const QString code = session.mid(kPackageWidth + kModuleWidth);
            if (const auto refused = checkLookupTexts(dictionary, kSessions200,
                                                      {{"cses", code},
                                                       {"vers", keyText(args, 1)},
                                                       {"rele", keyText(args, 2)},
                                                       {"cust", keyText(args, 3)}}))
                return *refused;
            const Rows dumps = querySim(
                dictionary,
                QStringLiteral("SELECT cfrm FROM sim_runtime_form WHERE cpac = ? AND cmod = ? "
                               "AND vers = ? AND rele = ? AND cust = ?"),
                {withoutTrailingBlanks(session.left(kPackageWidth)),
                 withoutTrailingBlanks(session.mid(kPackageWidth, kModuleWidth)), keyText(args, 1),
                 keyText(args, 2), keyText(args, 3)});
            if (dumps.failure)
                return *dumps.failure;
            for (const QVariantMap &dump : dumps.rows) {
                if (belongsToSession(textOf(dump, "cfrm"), code))
                    return returning(1);
            }
            return returning(0);
        });

    // ext.dump.form: 1 for an unknown form, 2 when its rows are not
    // committed or make no runtime form (RuntimeForm.h), each with why in
    // the call log; else 0 with the form's runtime form kept in
    // sim_runtime_form in place of the one before.
    host.registerLookup(kExtInt, QStringLiteral("ext.dump.form"), {TI, TI, TI, TI, TI, TI, TI},
                        dumpForm);

    // check.tech.doc.exists(package, module, form code, version, release,
    // customer, field): 1 or 0.
    host.registerLookup(
        kExtInt, QStringLiteral("check.tech.doc.exists"), {TI, TI, TI, TI, TI, TI, TI},
        [](Dictionary &dictionary, const CallArgs &args) {
            if (const auto refused
                = checkLookupText(dictionary, kForms300, "cmod", keyText(args, 1)))
                return *refused;
            if (const auto refused
                = checkLookupText(dictionary, kForms300, "cfrm", keyText(args, 2)))
                return *refused;
            const Rows docs = selectRows(
                dictionary, QStringLiteral("kxadv150"),
                {keyText(args, 0), keyText(args, 3), keyText(args, 4), keyText(args, 5),
                 kTechDocKind,
                 catalogueTechDocKey(keyText(args, 1), keyText(args, 2), trimmedText(args, 6)),
                 kTechDocHeader});
            if (docs.failure)
                return *docs.failure;
            return returning(docs.rows.isEmpty() ? 0 : 1);
        });

    // validate.iconname(image group, icon): 1 when the group has the icon,
    // else 0.
    host.registerLookup(kExtInt, QStringLiteral("validate.iconname"), {TI, TI},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const Rows icons
                                = selectRows(dictionary, kIcons903,
                                             {trimmedText(args, 0), trimmedText(args, 1)});
                            if (icons.failure)
                                return *icons.failure;
                            return returning(icons.rows.isEmpty() ? 0 : 1);
                        });

    // get.picture(image group, icon, B768, B256): writes the icon's picture
    // to "<install folder>/tmp/<icon>.png", output 4 its file name, 0; 1
    // when there is no such icon or picture.
    host.registerLookup(kExtInt, QStringLiteral("get.picture"), {TI, TI, TO, TO},
                        [&host](Dictionary &dictionary, const CallArgs &args) {
                            return getPicture(host, dictionary, args);
                        });

    // remove.file.from.server(folder, base name): forgets a picture handed
    // out; 0 in every case.
    host.registerAnswer(kExtInt, QStringLiteral("remove.file.from.server"), {TI, TI},
                        [&host](const CallArgs &args) {
                            host.takeBackPicture(trimmedText(args, 1));
                            return returning(0);
                        });
}

QString catalogueLastFormDump(const Dictionary &dictionary, const QString &package,
                              const QString &module, const QString &sessionCode)
{
    const Rows dumps = querySim(dictionary,
                                QStringLiteral("SELECT cfrm, dump FROM sim_runtime_form "
                                               "WHERE cpac = ? AND cmod = ? ORDER BY made DESC"),
                                {withoutTrailingBlanks(package), withoutTrailingBlanks(module)});
    const QString session = sessionCode.trimmed();
    for (const QVariantMap &dump : dumps.rows) {
        if (belongsToSession(textOf(dump, "cfrm"), session))
            return textOf(dump, "dump");
    }
    return QString();
}

QByteArray catalogueIconPicture(const Dictionary &dictionary, const QString &imageGroup,
                                const QString &icon)
{
    const Rows pictures = querySim(
        dictionary, QStringLiteral("SELECT png FROM sim_icon_pictures WHERE icgp = ? AND icon = ?"),
        {imageGroup.trimmed(), icon.trimmed()});
    if (pictures.failure || pictures.rows.isEmpty())
        return QByteArray();
    return QByteArray::fromBase64(textOf(pictures.rows.first(), "png").toLatin1());
}

} // namespace qme::sim
