// The session script the simulated host's scripted provider reads
// (VEMO_SESSION_SCRIPT, vemosim/ScriptedProvider).
//
// The input is the script file. A script the provider refuses must say
// where ("<file>:<line>:<column>: ..." inside the text). A script it takes
// is played: for each expectation, in order, the editor makes the host
// call it expects through its own call path (start.vemo.session with the
// expectation's session, table, start key and columns; select.icon;
// read.tech.doc; write.tech.doc; ext.edit.script), so that the answers go
// through the host's session functions (return records, edits of the
// dictionary, documentation texts, icons) and back through the echo into
// the editor. The host's dictionary is made afresh after a script that
// changed it.

#include "FuzzSupport.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "host/Catalogue.h"
#include "host/globals.h"
#include "model/globals.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/VemoSimulator.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

using namespace qme;

namespace {

constexpr const char *kTarget = "sessionscript";

struct Doubles
{
    fuzz::FuzzPlatform platform;
    test::RecordingMessageService messages;
    test::RecordingMainWindow window;
    QTemporaryDir folder;
    sim::test::VemoDictionaryFixture dictionary;
};

Doubles *doubles = nullptr;

qint64 dictionaryChanges()
{
    QSqlQuery query(doubles->dictionary.shared()->database());
    if (!query.exec(QStringLiteral("SELECT total_changes()")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void freshDictionary()
{
    doubles->dictionary = sim::test::VemoDictionaryFixture();
    QME_FUZZ_CHECK(kTarget,
                   doubles->dictionary.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded),
                   QStringLiteral("dictionary not made: ") + doubles->dictionary.reason());
}

void setDemoForm()
{
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sFormLanguage = QStringLiteral("2");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sScriptModule = QStringLiteral("ord");
    gFormContext.sScriptCode = QStringLiteral("1110m000");
}

// The host call an expectation waits for, made as the editor makes it.
void callFor(const sim::SessionExpectation &e)
{
    const tFormContext &c = gFormContext;
    if (e.call == QLatin1String("start.vemo.session")) {
        QString record(160, u' ');
        gbStartVemoSession(e.session.value_or(QStringLiteral("kxadv1140m000")),
                           e.table.value_or(QStringLiteral("kxadv140")),
                           e.startKeyPrefix.value_or(QString()), record, 0,
                           e.columns.value_or(QString()), false, QString());
    } else if (e.call == QLatin1String("select.icon")) {
        QString icon = QStringLiteral("truck");
        glSelectIcon(gsFormImageGroup(), icon);
    } else if (e.call == QLatin1String("read.tech.doc")) {
        gReadTechDoc(c.sFormLanguage, c.sPackage, c.sModule, c.sFormCode, c.sVrcVersion,
                     c.sVrcRelease, c.sVrcCustomer, QStringLiteral("dmord100.orno"));
    } else if (e.call == QLatin1String("write.tech.doc")) {
        gWriteTechDoc(c.sFormLanguage, c.sPackage, c.sModule, c.sFormCode, c.sVrcVersion,
                      c.sVrcRelease, c.sVrcCustomer, QStringLiteral("dmord100.orno"));
    } else {
        gbExtEditScript();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    doubles = new Doubles;
    test::registerTableDescriptions(1, 1075, 5);
    freshDictionary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = doubles->folder.path() + QStringLiteral("/script.json");
    {
        QFile file(path);
        QME_FUZZ_CHECK(kTarget, file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                       QStringLiteral("script not written"));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QString error;
    const std::shared_ptr<sim::ScriptedProvider> provider = sim::ScriptedProvider::fromFile(path, &error);
    if (!provider) {
        // "<path>:<line>:<column>: <reason>", the place inside the text.
        static const QRegularExpression place(QStringLiteral("^:(\\d+):(\\d+): \\S"));
        const QRegularExpressionMatch m = place.match(error.mid(path.size()));
        QME_FUZZ_CHECK(kTarget, error.startsWith(path) && m.hasMatch(),
                       QStringLiteral("refusal without its place: \"%1\"").arg(error));
        const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
        const qsizetype line = m.captured(1).toLongLong();
        const qsizetype column = m.captured(2).toLongLong();
        QME_FUZZ_CHECK(kTarget, line >= 1 && line <= text.count('\n') + 1 && column >= 1,
                       QStringLiteral("refusal at %1:%2 of a text of %3 lines: \"%4\"")
                           .arg(line)
                           .arg(column)
                           .arg(text.count('\n') + 1)
                           .arg(error));
        return 0;
    }

    const qint64 changesBefore = dictionaryChanges();
    sim::VemoSimulator::Config config = doubles->dictionary.config();
    config.sessionProvider = provider;
    auto host = std::make_shared<sim::VemoSimulator>(config);
    goVemoApplication = host;
    setDemoForm();
    doubles->messages.records.clear();
    doubles->window.calls.clear();

    const QList<sim::SessionExpectation> expected = provider->outstanding();
    for (qsizetype i = 0; i < expected.size() && i < 16; ++i) {
        const qsizetype left = provider->outstanding().size();
        callFor(expected.at(i));
        QME_FUZZ_CHECK(kTarget, provider->outstanding().size() >= left - 1,
                       QStringLiteral("one call used up %1 expectations")
                           .arg(left - provider->outstanding().size()));
        expected.at(i).describe();
    }
    provider->verdict();
    host->Quit();
    goVemoApplication.reset();
    host.reset();
    if (dictionaryChanges() != changesBefore)
        freshDictionary();
    return 0;
}
