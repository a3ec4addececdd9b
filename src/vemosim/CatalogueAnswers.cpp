/*
 * Puts the catalogue's functions into the simulator and keeps what a test can change about them:
 * overridden answers, settings, facts and field lists. install() creates the object, may hand the
 * stored bytes per character to the dictionary, and then runs the registration groups, whose
 * handlers registerAnswer wraps. A call passes through answer(), which counts it, looks for a due
 * override and only then runs the handler. Settings and facts are written by execute() on the
 * dictionary's own connection, with blanks stripped from the keys of the facts. Use counts,
 * overrides, handed-out pictures and the install folder are held in memory only.
 */
#include "vemosim/CatalogueAnswers.h"

#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswersSupport.h"
#include "vemosim/KirvService.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace qme::sim {

using namespace answers;

namespace {

// Row names in sim_settings. install() reads this one back, so it must stay the name under which
// setBytesPerChar stores the value.
const QString kBytesPerChar = QStringLiteral("bytes_per_char");
const QString kBackendVersion = QStringLiteral("backend_version");
const QString kToolsRelease = QStringLiteral("tools_release");

// The line feed keeps the two parts apart: library "ab" with function "c" gives another key than
// "a" with "bc". registerAnswer and overrideAnswer must both build their keys here, or an override
// would not meet its function.
QString functionKey(const QString &library, const QString &name)
{
    return library + QLatin1Char('\n') + name;
}

// The one result for a missing dictionary, shared by the row writes, commit, rollback and, turned
// into a host error, registerLookup.
RowResult noDictionary()
{
    return {RowOutcome::Failed, HostError::Dictionary,
            QStringLiteral("the simulated host has no dictionary")};
}

} // namespace

// The first two parts have fixed widths, so the field name starts at index 12. For example "wh",
// "frm1" and "item " give "wh " + "frm1" with 5 blanks + "item". A longer module or form code is
// cut to its width.
QString catalogueTechDocKey(const QString &module, const QString &formCode,
                            const QString &fieldName)
{
    return fitToLength(module, 3) + fitToLength(withoutTrailingBlanks(formCode), 9)
        + withoutTrailingBlanks(fieldName);
}

QString catalogueDefaultInstallFolder()
{
    // Qt can tell the program's folder only while an application object exists, so the current
    // folder stands in without one.
    const QString programFolder = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QDir::currentPath();
    // cleanPath resolves the ".." in the text alone: "/opt/sim/bin/.." becomes "/opt/sim". It does
    // not look at the disk or follow links.
    return QDir::cleanPath(programFolder + QStringLiteral("/.."));
}

std::shared_ptr<CatalogueAnswers> CatalogueAnswers::install(VemoSimulator &sim)
{
    // The constructor is private, which rules out make_shared. A shared_ptr must own the object
    // before the registrations below, because registerAnswer calls shared_from_this().
    const std::shared_ptr<CatalogueAnswers> host(new CatalogueAnswers(sim));
    if (Dictionary *dictionary = sim.dictionary(); dictionary && sim.config().bytesPerChar == 1) {
        bool ok = false;
        // Without such a setting the text is empty and toInt leaves ok false, so the dictionary
        // keeps the value it has.
        const int stored = host->setting(kBytesPerChar).toInt(&ok);
        if (ok && stored != dictionary->bytesPerChar())
            dictionary->setBytesPerChar(stored);
    }
    registerVersionAnswers(*host);
    registerLabelAnswers(*host);
    registerDomainAnswers(*host);
    registerBatchAnswers(*host);
    registerTableAnswers(*host);
    registerFormAnswers(*host);
    registerWriteAnswers(*host);
    return host;
}

CatalogueAnswers *CatalogueAnswers::of(const VemoSimulator &sim)
{
    // Borrowed from the simulator, which stays the owner; callers must not delete it or keep it
    // beyond the simulator's life.
    return sim.m_catalogue.get();
}

// The simulator is held as a plain pointer. A shared one would close a cycle, as the simulator
// owns the functions that own this object.
CatalogueAnswers::CatalogueAnswers(VemoSimulator &sim) : m_sim(&sim) { }

CatalogueAnswers::~CatalogueAnswers() = default;

Dictionary *CatalogueAnswers::dictionary() const
{
    return m_sim->dictionary();
}

ImageMode CatalogueAnswers::imageMode() const
{
    return m_sim->config().imageMode;
}

// Wraps the handler so that its calls run through answer(), with the key worked out once at
// registration.
bool CatalogueAnswers::registerAnswer(const QString &library, const QString &name,
                                      QList<ArgKind> signature, Handler handler)
{
    // An empty handler is passed on as it is, so that registerFunction sees it. Inside the lambda
    // below it would look like a usable one and fail only when called.
    if (!handler)
        return m_sim->registerFunction(library, name, std::move(signature), Handler());
    const QString key = functionKey(library, name);
    // The registered function owns the answers with every other one.
    return m_sim->registerFunction(
        library, name, std::move(signature),
        [self = shared_from_this(), key, handler = std::move(handler)](const CallArgs &args) {
            return self->answer(key, handler, args);
        });
}

// Adds the dictionary check in front of the handler and leaves counting and overrides to
// registerAnswer. An override therefore also works without a dictionary, since answer() takes it
// before this check runs. The plain this is valid during calls because registerAnswer's wrapper
// holds a shared_ptr to the same object.
bool CatalogueAnswers::registerLookup(
    const QString &library, const QString &name, QList<ArgKind> signature,
    std::function<HandlerResult(Dictionary &, const CallArgs &)> handler)
{
    return registerAnswer(library, name, std::move(signature),
                          [this, handler = std::move(handler)](const CallArgs &args) {
                              // Asked for on each call, not captured at registration, so the
                              // handler gets the dictionary the simulator has at that moment.
                              Dictionary *found = dictionary();
                              if (!found) {
                                  const RowResult none = noDictionary();
                                  return hostError(none.error, none.reason);
                              }
                              return handler(*found, args);
                          });
}

// Overrides are searched in the order they were given, and at most one is used up per call.
HandlerResult CatalogueAnswers::answer(const QString &key, const Handler &handler,
                                       const CallArgs &args)
{
    // Counted before the search, and also when an override answers, so use is 1 on the first call.
    // overrideAnswer relies on this numbering.
    const qint64 use = ++m_uses[key];
    for (qsizetype i = 0; i < m_overrides.size(); ++i) {
        // The test is "due or overdue", not "equal". With two overrides due on call 5, the first
        // answers call 5 and the second, left in the list, answers call 6.
        if (m_overrides.at(i).key == key && m_overrides.at(i).due <= use) {
            // takeAt shifts the later entries down, which does no harm to the loop because this
            // branch returns.
            HandlerResult overridden = m_overrides.takeAt(i).answer;
            if (overridden.reason.isEmpty())
                overridden.reason = QStringLiteral("overridden answer");
            return overridden;
        }
    }
    return handler(args);
}

void CatalogueAnswers::overrideAnswer(const QString &library, const QString &function, int nth,
                                      HandlerResult answer)
{
    const QString key = functionKey(library, function);
    // The due number is fixed now, from the calls already counted: after 3 calls, nth 2 is due on
    // call 5, and nth 0 or 1 on call 4. value() reads 0 for a function not called yet, without
    // adding an entry.
    m_overrides.append({key, m_uses.value(key) + qMax(nth, 1), std::move(answer)});
}

void CatalogueAnswers::clearOverrides()
{
    // The use counts stay, so a later override still counts from the calls really made.
    m_overrides.clear();
}

QStringList CatalogueAnswers::handedOutPictures() const
{
    // A QSet has no dependable order; sorting gives tests a list they can compare.
    QStringList names(m_handedOut.cbegin(), m_handedOut.cend());
    std::sort(names.begin(), names.end());
    return names;
}

void CatalogueAnswers::handOutPicture(const QString &baseName)
{
    // A set holds a name once, so one takeBackPicture forgets it however often it was handed out.
    m_handedOut.insert(baseName);
}

void CatalogueAnswers::takeBackPicture(const QString &baseName)
{
    m_handedOut.remove(baseName);
}

// ---- The write transaction -----------------------------------------------------------

bool CatalogueAnswers::inWriteTransaction() const
{
    return dictionary() && dictionary()->inTransaction();
}

RowResult CatalogueAnswers::commit()
{
    // The KIRV service shares this transaction and is told before the dictionary ends it. The call
    // is made whatever the dictionary then answers; rollback() keeps the same order.
    if (KirvService *kirv = KirvService::of(*m_sim))
        kirv->transactionEnds();
    return dictionary() ? dictionary()->commit() : noDictionary();
}

RowResult CatalogueAnswers::rollback()
{
    if (KirvService *kirv = KirvService::of(*m_sim))
        kirv->transactionEnds();
    return dictionary() ? dictionary()->rollback() : noDictionary();
}

// ---- Settings ---------------------------------------------------------------------------

RowResult CatalogueAnswers::execute(const QString &statement, const QVariantList &values)
{
    Dictionary *found = dictionary();
    if (!found)
        return noDictionary();
    // Runs on the dictionary's connection, which makes the statement part of a write transaction
    // open there.
    QSqlQuery query(found->database());
    bool ran = query.prepare(statement);
    if (ran) {
        // Values fill the question marks by position, so each caller's list must follow the column
        // order of its statement.
        for (const QVariant &value : values)
            query.addBindValue(bindable(value));
        ran = query.exec();
    }
    // Reached after a failed prepare as well as a failed exec; lastError() tells of whichever step
    // failed.
    if (!ran)
        return {RowOutcome::Failed, HostError::Dictionary, query.lastError().text()};
    return {};
}

QString CatalogueAnswers::setting(const QString &name) const
{
    const Dictionary *found = dictionary();
    if (!found)
        return QString();
    const Rows rows
        = querySim(*found, QStringLiteral("SELECT value FROM sim_settings WHERE name = ?"), {name});
    // No dictionary, a failed query and an unknown name all read as an empty text; a caller cannot
    // tell them apart.
    return rows.failure || rows.rows.isEmpty() ? QString() : textOf(rows.rows.first(), "value");
}

RowResult CatalogueAnswers::setSetting(const QString &name, const QString &value)
{
    return execute(
        QStringLiteral("INSERT OR REPLACE INTO sim_settings (name, value) VALUES (?, ?)"),
        {name, value});
}

int CatalogueAnswers::bytesPerChar() const
{
    // The dictionary's value wins over the configured one, as the two may differ after install()
    // or setBytesPerChar().
    return dictionary() ? dictionary()->bytesPerChar() : m_sim->config().bytesPerChar;
}

RowResult CatalogueAnswers::setBytesPerChar(int bytesPerChar)
{
    if (!isValidBytesPerChar(bytesPerChar)) {
        return {RowOutcome::Refused, HostError::WrongArguments,
                QStringLiteral("bytes per character %1 is not between %2 and %3")
                    .arg(bytesPerChar)
                    .arg(kMinBytesPerChar)
                    .arg(kMaxBytesPerChar)};
    }
    // Stored first; the dictionary in use changes only when that worked, so a failed write leaves
    // both at the old value.
    const RowResult stored = setSetting(kBytesPerChar, QString::number(bytesPerChar));
    // A successful store implies a dictionary, because execute() fails without one; hence no null
    // check.
    if (stored.ok())
        dictionary()->setBytesPerChar(bytesPerChar);
    return stored;
}

RowResult CatalogueAnswers::setBackendVersion(const QString &code)
{
    return setSetting(kBackendVersion, code);
}

RowResult CatalogueAnswers::setToolsRelease(qint32 release)
{
    return setSetting(kToolsRelease, QString::number(release));
}

RowResult CatalogueAnswers::setInstallFolder(const QString &folder)
{
    // Kept outside the dictionary, so this works without one. The folder is neither checked nor
    // created here.
    m_installFolder = folder;
    return {};
}

QString CatalogueAnswers::installFolder() const
{
    // The default is worked out on each call and not stored, so setting an empty folder brings it
    // back.
    return m_installFolder.isEmpty() ? catalogueDefaultInstallFolder() : m_installFolder;
}

// ---- Facts -------------------------------------------------------------------------------

RowResult CatalogueAnswers::setVrcFacts(const VrcFacts &facts)
{
    // The values stand in the order of the named columns. Key texts lose their trailing blanks, so
    // "B61 " and "B61" address the same row.
    return execute(QStringLiteral("INSERT OR REPLACE INTO sim_vrc_facts (cpac, vers, rele, cust, "
                                  "development, tiv, orig_cpac, orig_vers, orig_rele, orig_cust) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {withoutTrailingBlanks(facts.package), withoutTrailingBlanks(facts.version),
                    withoutTrailingBlanks(facts.release), withoutTrailingBlanks(facts.customer),
                    facts.development ? 1 : 0, facts.tiv, withoutTrailingBlanks(facts.origPackage),
                    withoutTrailingBlanks(facts.origVersion),
                    withoutTrailingBlanks(facts.origRelease),
                    withoutTrailingBlanks(facts.origCustomer)});
}

RowResult CatalogueAnswers::setScriptTiv(const QString &package, const QString &module,
                                         const QString &script, qint32 tiv)
{
    return execute(QStringLiteral("INSERT OR REPLACE INTO sim_script_tivs (cpac, cmod, cprs, tiv) "
                                  "VALUES (?, ?, ?, ?)"),
                   {withoutTrailingBlanks(package), withoutTrailingBlanks(module),
                    withoutTrailingBlanks(script), tiv});
}

RowResult CatalogueAnswers::setQuestion(const QString &language, const QString &package,
                                        const QString &code, const QString &version,
                                        const QString &release, const QString &customer,
                                        const QString &text)
{
    // The code is trimmed at both ends, the other texts only at the end: code " 12 " is kept as
    // "12", but package " ab " as " ab".
    return execute(QStringLiteral("INSERT OR REPLACE INTO sim_questions (clan, cpac, cque, vers, "
                                  "rele, cust, ques) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {withoutTrailingBlanks(language), withoutTrailingBlanks(package), code.trimmed(),
                    withoutTrailingBlanks(version), withoutTrailingBlanks(release),
                    withoutTrailingBlanks(customer), withoutTrailingBlanks(text)});
}

RowResult CatalogueAnswers::setGroupLabel(const QString &language, const QString &package,
                                          const QString &labelCode, const QString &tabText,
                                          const QString &frameText)
{
    // get.group.labels.set finds this row by equal language, package and trimmed label code, so
    // the code must be stored trimmed too.
    return execute(QStringLiteral("INSERT OR REPLACE INTO sim_group_labels (clan, cpac, clab, "
                                  "tdsc, fdsc) VALUES (?, ?, ?, ?, ?)"),
                   {withoutTrailingBlanks(language), withoutTrailingBlanks(package),
                    labelCode.trimmed(), withoutTrailingBlanks(tabText),
                    withoutTrailingBlanks(frameText)});
}

RowResult CatalogueAnswers::setDomainData(const DomainData &data)
{
    return execute(QStringLiteral("INSERT OR REPLACE INTO sim_domains (cpac, cdom, dtyp, chkb, "
                                  "difl, segm, yesv) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {withoutTrailingBlanks(data.package), data.code.trimmed(), data.dataType,
                    data.checkBox ? 1 : 0, data.displayFormatLength, data.segmented ? 1 : 0,
                    data.yesValue});
}

namespace {

// Replaces the list of a key: deletes its rows, then inserts one per name.
RowResult replaceList(const std::function<RowResult(const QString &, const QVariantList &)> &run,
                      const QString &table, const QStringList &keyColumns, const QVariantList &key,
                      const QStringList &names)
{
    // Becomes the WHERE clause: for cpac, cmod and flno it reads "cpac = ? AND cmod = ? AND flno =
    // ?". The values in key must have the same order as keyColumns.
    QStringList conditions;
    for (const QString &column : keyColumns)
        conditions.append(column + QStringLiteral(" = ?"));
    // Deleting first keeps rows of a longer old list from surviving. With no names the list simply
    // ends up empty.
    RowResult result = run(QStringLiteral("DELETE FROM %1 WHERE %2")
                               .arg(table, conditions.join(QStringLiteral(" AND "))),
                           key);
    // Placeholders can stand only for values, so table and column names go into the text itself;
    // the callers pass fixed ones. Three key columns give three "?, " before the closing "?, ?",
    // five in all for the key, seqn and name.
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, seqn, name) VALUES (%3?, ?)")
                               .arg(table, keyColumns.join(QStringLiteral(", ")),
                                    QStringLiteral("?, ").repeated(keyColumns.size()));
    // seqn counts from 1 and keeps the order of names. The first failure, also that of the delete,
    // ends the loop and is the result.
    for (qsizetype i = 0; result.ok() && i < names.size(); ++i)
        result = run(insert, key + QVariantList {qint64(i + 1), names.at(i).trimmed()});
    return result;
}

} // namespace

RowResult CatalogueAnswers::setIndexFields(const QString &package, const QString &module,
                                           const QString &table, const QStringList &names)
{
    // execute() is private, so the free function replaceList receives it wrapped in a lambda.
    return replaceList([this](const QString &s, const QVariantList &v) { return execute(s, v); },
                       QStringLiteral("sim_index_fields"),
                       {QStringLiteral("cpac"), QStringLiteral("cmod"), QStringLiteral("flno")},
                       {withoutTrailingBlanks(package), withoutTrailingBlanks(module),
                        withoutTrailingBlanks(table)},
                       names);
}

RowResult CatalogueAnswers::setViewFields(const QString &package, const QString &module,
                                          const QString &session, const QStringList &names)
{
    return replaceList([this](const QString &s, const QVariantList &v) { return execute(s, v); },
                       QStringLiteral("sim_view_fields"),
                       {QStringLiteral("cpac"), QStringLiteral("cmod"), QStringLiteral("cses")},
                       {withoutTrailingBlanks(package), withoutTrailingBlanks(module),
                        withoutTrailingBlanks(session)},
                       names);
}

RowResult CatalogueAnswers::setCombinedFields(const QString &field, const QStringList &names)
{
    return replaceList([this](const QString &s, const QVariantList &v) { return execute(s, v); },
                       QStringLiteral("sim_combined_fields"), {QStringLiteral("field")},
                       {field.trimmed()}, names);
}

RowResult CatalogueAnswers::setIconPicture(const QString &imageGroup, const QString &icon,
                                           const QByteArray &png)
{
    // The picture is kept as Base64 text, which is pure ASCII, so fromLatin1 loses nothing; a
    // reader has to decode it.
    return execute(QStringLiteral("INSERT OR REPLACE INTO sim_icon_pictures (icgp, icon, png) "
                                  "VALUES (?, ?, ?)"),
                   {imageGroup.trimmed(), icon.trimmed(), QString::fromLatin1(png.toBase64())});
}

QString CatalogueAnswers::runtimeFormDump(const QString &language, const QString &package,
                                          const QString &module, const QString &formCode,
                                          const QString &version, const QString &release,
                                          const QString &customer) const
{
    const Dictionary *found = dictionary();
    if (!found)
        return QString();
    // All seven key parts must match, blank-stripped as in the setters; there is no fallback to
    // another language or VRC.
    const Rows rows = querySim(
        *found,
        QStringLiteral("SELECT dump FROM sim_runtime_form WHERE clan = ? AND cpac = ? AND "
                       "cmod = ? AND cfrm = ? AND vers = ? AND rele = ? AND cust = ?"),
        {withoutTrailingBlanks(language), withoutTrailingBlanks(package),
         withoutTrailingBlanks(module), withoutTrailingBlanks(formCode),
         withoutTrailingBlanks(version), withoutTrailingBlanks(release),
         withoutTrailingBlanks(customer)});
    return rows.failure || rows.rows.isEmpty() ? QString() : textOf(rows.rows.first(), "dump");
}

} // namespace qme::sim
