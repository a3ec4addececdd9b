#pragma once

// The simulated host's answers to the editor's 4GL catalogue: the look-ups
// of labels, texts, domains, tables, forms, sessions, menus and versions,
// the host actions on forms and icons, and the direct row writes.
//
// Every function is registered with its signature in its library object:
// okxdllextint, except search.existing.labels, comp.seak and
// comp.label.dims (okxdlllabels), kxscm.dll.comm.get.orig.vrc and
// kxscm.dll.comm.is.dev.vrc (okxscm.dll.comm) and get.vrc.tiv
// (okxdlltiv). The KIRV service (KirvService.h), installed after
// the catalogue, serves execute.kirv.set and the functions of okxsammain.
//
// Answers come from the dictionary (Dictionary.h) and the host's own sim_
// tables (seed/010_catalogue.sql); a host without a dictionary answers
// every function that reads or writes it with host error 5. Text
// arguments are compared as the dictionary keeps texts, without trailing
// blanks; the arguments compared trimmed (label codes, field names,
// icons, search texts) lose their leading blanks too. A look-up text
// longer than the column it addresses is host error 6; the direct writes
// answer the KIRV results of HostErrors.h instead (103, 104, 105).
//
// Writes. insert.kxadv140, insert.kxadv302 and update.kxadv302 write
// inside the host's one write transaction (Dictionary::write), which the
// update buffers of the KIRV service share: the first write opens it, each
// write runs in a savepoint of its own; a committing buffer, the KIRV abort
// and the test API's commit() and rollback() end it.
//
// Settings and facts live in the dictionary; the folder that receives icon
// pictures is the host's own (setInstallFolder). Changes made through this
// API while the write transaction is open become part of it (a rollback
// takes them back).
//
// Not thread-safe, like the simulator it belongs to.

#include "vemosim/Dictionary.h"
#include "vemosim/HostFunction.h"
#include "vemosim/RecordImage.h"

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qme::sim {

class VemoSimulator;

// The rkey of a field's technical documentation in kxadv150: the module
// (3 characters), the form code blank-filled to 9 and the field name
// without trailing blanks.
QString catalogueTechDocKey(const QString &module, const QString &formCode,
                            const QString &fieldName);

// The folder whose "tmp" folder receives the icon pictures of get.picture
// unless the host is given another (CatalogueAnswers::setInstallFolder):
// the folder above the program's folder (above the current folder when
// there is no application object).
QString catalogueDefaultInstallFolder();

// The dump ext.dump.form made last of a form of the session (package,
// module, session code: a form whose code begins with it), any language
// and VRC; empty when there is none.
QString catalogueLastFormDump(const Dictionary &dictionary, const QString &package,
                              const QString &module, const QString &sessionCode);

// The picture (PNG) of an icon of an image group; empty when the host has
// none.
QByteArray catalogueIconPicture(const Dictionary &dictionary, const QString &imageGroup,
                                const QString &icon);

class CatalogueAnswers : public std::enable_shared_from_this<CatalogueAnswers>
{
public:
    // Registers every catalogue function in sim and gives back the answers,
    // which sim keeps (its constructor installs them): they go with sim.
    // When sim's configuration asks for 1 byte per character (the default),
    // the dictionary takes the bytes per character of its settings; any
    // other configured value stands.
    static std::shared_ptr<CatalogueAnswers> install(VemoSimulator &sim);

    // The answers installed in sim; null when there are none.
    static CatalogueAnswers *of(const VemoSimulator &sim);

    ~CatalogueAnswers();
    CatalogueAnswers(const CatalogueAnswers &) = delete;
    CatalogueAnswers &operator=(const CatalogueAnswers &) = delete;

    // Null when the simulator has no dictionary.
    Dictionary *dictionary() const;
    ImageMode imageMode() const;

    // Registers function name of library so that its calls can be
    // overridden (overrideAnswer). Same result as
    // VemoSimulator::registerFunction.
    bool registerAnswer(const QString &library, const QString &name, QList<ArgKind> signature,
                        Handler handler);
    // As registerAnswer, for a function that answers from the dictionary:
    // without one it answers host error 5.
    bool registerLookup(const QString &library, const QString &name, QList<ArgKind> signature,
                        std::function<HandlerResult(Dictionary &, const CallArgs &)> handler);

    // ---- Test API: answers ---------------------------------------------------------

    // The nth coming call of function in library that this catalogue
    // answers (1 is the very next one; a smaller nth counts as 1) gives
    // answer instead of what the host would: its return value, its outputs
    // (argument positions from 0, as in HandlerResult; fitted to what the
    // call sent) or its lastError. Counts only calls that reach the
    // function (an injected host error, or a refused signature, answers
    // before it). Fires once; two due on the same call fire in the order
    // given, one per call.
    void overrideAnswer(const QString &library, const QString &function, int nth,
                        HandlerResult answer);
    void clearOverrides();

    // The base names (without ".png") of the picture files get.picture
    // handed out and remove.file.from.server did not take back, sorted.
    QStringList handedOutPictures() const;

    // ---- Test API: the write transaction ---------------------------------------------

    bool inWriteTransaction() const;
    // End the open write transaction; Refused when none is open.
    RowResult commit();
    RowResult rollback();

    // ---- Test API: settings --------------------------------------------------------

    // A setting's value ("" when unknown) and its change. Names:
    // bytes_per_char, backend_version, tools_release.
    QString setting(const QString &name) const;
    RowResult setSetting(const QString &name, const QString &value);

    // Also gives the dictionary the new value; 1 to 4 only.
    RowResult setBytesPerChar(int bytesPerChar);
    RowResult setBackendVersion(const QString &code);
    RowResult setToolsRelease(qint32 release);
    // The folder whose "tmp" folder receives the pictures of get.picture:
    // the host's own, never one the dictionary names (a dictionary file
    // could otherwise make the host write wherever it says). An empty folder
    // stands for catalogueDefaultInstallFolder(), the one the host starts
    // with.
    RowResult setInstallFolder(const QString &folder);
    QString installFolder() const;

    // ---- Test API: facts -------------------------------------------------------------

    struct VrcFacts
    {
        QString package;
        QString version;
        QString release;
        QString customer;
        bool development = false;
        qint32 tiv = 0;
        // Where labels of this VRC are created; none when origPackage is
        // empty.
        QString origPackage;
        QString origVersion;
        QString origRelease;
        QString origCustomer;
    };
    // Each of these adds the row or replaces the one with the same key.
    RowResult setVrcFacts(const VrcFacts &facts);
    RowResult setScriptTiv(const QString &package, const QString &module, const QString &script,
                           qint32 tiv);
    RowResult setQuestion(const QString &language, const QString &package, const QString &code,
                          const QString &version, const QString &release, const QString &customer,
                          const QString &text);
    RowResult setGroupLabel(const QString &language, const QString &package,
                            const QString &labelCode, const QString &tabText,
                            const QString &frameText);

    struct DomainData
    {
        QString package;
        QString code;
        qint32 dataType = 0;
        bool checkBox = false;
        qint32 displayFormatLength = 0;
        bool segmented = false;
        qint32 yesValue = 0;
    };
    RowResult setDomainData(const DomainData &data);

    // Replace the whole list ("table.field" names, in order).
    RowResult setIndexFields(const QString &package, const QString &module, const QString &table,
                             const QStringList &names);
    RowResult setViewFields(const QString &package, const QString &module, const QString &session,
                            const QStringList &names);
    RowResult setCombinedFields(const QString &field, const QStringList &names);

    RowResult setIconPicture(const QString &imageGroup, const QString &icon, const QByteArray &png);

    // The dump ext.dump.form last kept of the form (its kxadv300 key), a
    // JSON text; empty when there is none.
    QString runtimeFormDump(const QString &language, const QString &package, const QString &module,
                            const QString &formCode, const QString &version, const QString &release,
                            const QString &customer) const;

    // ---- For the functions -------------------------------------------------------------

    int bytesPerChar() const;
    // Remembers, or forgets, a picture name handed out.
    void handOutPicture(const QString &baseName);
    void takeBackPicture(const QString &baseName);

private:
    explicit CatalogueAnswers(VemoSimulator &sim);

    struct Override
    {
        QString key;
        qint64 due = 0;
        HandlerResult answer;
    };

    HandlerResult answer(const QString &key, const Handler &handler, const CallArgs &args);
    // Runs statement with values bound in order (no rows expected).
    RowResult execute(const QString &statement, const QVariantList &values);

    VemoSimulator *m_sim;
    QHash<QString, qint64> m_uses;
    QList<Override> m_overrides;
    QSet<QString> m_handedOut;
    // Empty: catalogueDefaultInstallFolder().
    QString m_installFolder;
};

// The registration of each group of functions (CatalogueAnswers*.cpp).
void registerVersionAnswers(CatalogueAnswers &host);
void registerLabelAnswers(CatalogueAnswers &host);
void registerDomainAnswers(CatalogueAnswers &host);
void registerBatchAnswers(CatalogueAnswers &host);
void registerTableAnswers(CatalogueAnswers &host);
void registerFormAnswers(CatalogueAnswers &host);
void registerWriteAnswers(CatalogueAnswers &host);

} // namespace qme::sim
