#include "DesignBuilder.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/Kirv.h"
#include "host/ModelHostBridge.h"
#include "host/globals.h"
#include "model/Items.h"
#include "model/globals.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

const QString kDocumentedField = QStringLiteral("dmord100.cuno");

// The documentation of a field of the demo form, as the dictionary holds it.
const QVariantMap kDocumentationRow {
    {"cpac", "dm"}, {"vers", "D01"},
    {"rele", "00"}, {"cust", ""},
    {"ktex", 4},    {"rkey", "ord1110m0001dmord100.cuno"},
    {"hdre", 2},    {"text", "The customer who ordered."},
};

const QVariantList kDocumentationKey {"dm", "D01", "00", "", 4, "ord1110m0001dmord100.cuno", 2};

// The host's side of the documentation: check.tech.doc.exists answered
// from kxadv150, object sets, and the delete records of an update buffer
// applied to kxadv150.
void registerDocumentationService(VemoSimulator &host, sim::Dictionary &dictionary)
{
    host.registerFunction(
        kLibExtInt, QStringLiteral("check.tech.doc.exists"), QList<ArgKind>(7, ArgKind::TextIn),
        [&dictionary](const CallArgs &a) {
            const QString rkey
                = a.text(1).leftJustified(3) + a.text(2).leftJustified(9) + a.text(6);
            QList<QVariantMap> rows;
            dictionary.select(QStringLiteral("kxadv150"),
                              {a.text(0), a.text(3).trimmed(), a.text(4).trimmed(),
                               a.text(5).trimmed(), 4, rkey.trimmed(), 2},
                              &rows);
            HandlerResult r;
            r.returnValue = rows.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
            return r;
        });
    host.registerFunction(kLibSam, QStringLiteral("am_open_object_set"), {ArgKind::TextIn},
                          [](const CallArgs &) {
                              HandlerResult r;
                              r.returnValue = QStringLiteral("1");
                              return r;
                          });
    host.registerFunction(kLibSam, QStringLiteral("am_close_object_set"), {ArgKind::NumberIn},
                          [](const CallArgs &) {
                              HandlerResult r;
                              r.returnValue = QStringLiteral("0");
                              return r;
                          });
    host.registerFunction(
        kLibExtInt, QStringLiteral("execute.kirv.set"),
        {ArgKind::TextIn, ArgKind::NumberIn, ArgKind::NumberOut}, [&dictionary](const CallArgs &a) {
            const QString buffer = a.text(0);
            QString prefix;
            for (qsizetype at = 0; at + 10 <= buffer.size();) {
                const QChar letter = buffer.at(at);
                const int first = buffer.mid(at + 1, 3).toInt();
                const int second = buffer.mid(at + 4, 3).toInt();
                const int length = letter == u'u'        ? first + second
                    : (letter == u'v' || letter == u'V') ? second
                                                         : first;
                const QString data = buffer.mid(at + 10, length);
                at += 10 + length;
                if (letter == u'f')
                    prefix = data;
                if (letter != u'd' && letter != u'D')
                    continue;
                const QString keys = letter == u'D' ? prefix + data : data;
                static const QRegularExpression pair(
                    QStringLiteral("\"(\\w+)\", (?:\"([^\"]*)\"|(\\d+))"));
                QVariantMap values;
                for (const auto &m : pair.globalMatch(keys)) {
                    values.insert(m.captured(1),
                                  m.captured(3).isEmpty() ? QVariant(m.captured(2).trimmed())
                                                          : QVariant(m.captured(3).toInt()));
                }
                dictionary.remove(QStringLiteral("kxadv150"),
                                  {values["cpac"], values["vers"], values["rele"], values["cust"],
                                   values["ktex"], values["rkey"], values["hdre"]});
            }
            HandlerResult r;
            r.returnValue = QStringLiteral("0");
            return r;
        });
}

} // namespace

class TestFieldDocumentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void deleteOneField_data();
    void deleteOneField();
    void twoFieldsOfOneName();
    void readOnlyEditorLeavesTheRow();

private:
    bool documentationExists();
    QStringList calls(const QString &function) const;
    QString logText() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingMainWindow> m_window;
    ModelHostBridge m_bridge;
    ModelHostServices *m_previousServices = nullptr;
    sim::test::VemoDictionaryFixture m_dictionary;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestFieldDocumentation::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_window = std::make_unique<RecordingMainWindow>();
    m_previousServices = installModelHostServices(&m_bridge);
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    gResetKirvModule();

    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01 ");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("    ");

    QVERIFY2(m_dictionary.create(), qPrintable(m_dictionary.reason()));
    QVERIFY2(m_dictionary.insert(QStringLiteral("kxadv150"), {kDocumentationRow}),
             qPrintable(m_dictionary.reason()));
    m_host = std::make_shared<VemoSimulator>(m_dictionary.config());
    registerDocumentationService(*m_host, m_dictionary.dictionary());
    goVemoApplication = m_host;
}

void TestFieldDocumentation::cleanup()
{
    goVemoApplication.reset();
    m_host.reset();
    installModelHostServices(m_previousServices);
    gbLogging = false;
    m_window.reset();
    m_messages.reset();
    m_platform.reset();
}

bool TestFieldDocumentation::documentationExists()
{
    QList<QVariantMap> rows;
    m_dictionary.dictionary().select(QStringLiteral("kxadv150"), kDocumentationKey, &rows);
    return !rows.isEmpty();
}

QStringList TestFieldDocumentation::calls(const QString &function) const
{
    QStringList texts;
    for (const sim::CallLogEntry &e : m_host->callLog()) {
        if (e.callText.startsWith(function + QLatin1Char('(')))
            texts << e.callText;
    }
    return texts;
}

QString TestFieldDocumentation::logText() const
{
    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void TestFieldDocumentation::deleteOneField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("commitFails");
    QTest::addColumn<int>("sends");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("rowLeft");

    QTest::newRow("documented") << kDocumentedField << false << 1 << "Record from table 150 deleted"
                                << false;
    QTest::newRow("commit refused")
        << kDocumentedField << true << 1 << "Record from table 150 not deleted" << true;
    QTest::newRow("not documented") << "dmord100.orno" << false << 0 << "" << true;
}

void TestFieldDocumentation::deleteOneField()
{
    QFETCH(QString, name);
    QFETCH(bool, commitFails);
    QFETCH(int, sends);
    QFETCH(QString, logLine);
    QFETCH(bool, rowLeft);

    DesignBuilder design(m_window->groups, 1, 10);
    design.field(design.form(), 3, 10, 5, name);
    if (commitFails)
        m_host->injectHostError(kLibExtInt, QStringLiteral("execute.kirv.set"));

    gDeleteItem(QStringLiteral("field"), 3);

    QCOMPARE(calls(QStringLiteral("check.tech.doc.exists")).size(), 1);
    QCOMPARE(calls(QStringLiteral("execute.kirv.set")).size(), sends);
    QCOMPARE(calls(QStringLiteral("am_open_object_set")),
             sends ? QStringList {"am_open_object_set(\"kxadv150\")"} : QStringList());
    QCOMPARE(calls(QStringLiteral("am_close_object_set")).size(), sends);
    QCOMPARE(gaFields[3].lFieldId, qint16(-1));
    QCOMPARE(documentationExists(), rowLeft);
    if (!logLine.isEmpty())
        QVERIFY(logText().contains(logLine));
    else
        QVERIFY(!logText().contains(QStringLiteral("Record from table 150")));
}

void TestFieldDocumentation::twoFieldsOfOneName()
{
    DesignBuilder design(m_window->groups, 1, 10);
    design.field(design.form(), 3, 10, 5, kDocumentedField);
    design.field(design.form(), 7, 20, 5, kDocumentedField);

    // Another field still bears the name: the row stays.
    gDeleteItem(QStringLiteral("field"), 3);
    QCOMPARE(calls(QStringLiteral("check.tech.doc.exists")).size(), 1);
    QVERIFY(gaFields[7].bDocuChecked);
    QVERIFY(gaFields[7].bDocuAvailable);
    QVERIFY(calls(QStringLiteral("am_open_object_set")).isEmpty());
    QVERIFY(calls(QStringLiteral("execute.kirv.set")).isEmpty());
    QVERIFY(documentationExists());

    // The last one deletes it, without asking again.
    gDeleteItem(QStringLiteral("field"), 7);
    QCOMPARE(calls(QStringLiteral("check.tech.doc.exists")).size(), 1);
    QCOMPARE(calls(QStringLiteral("am_open_object_set")),
             QStringList {"am_open_object_set(\"kxadv150\")"});
    const QStringList sends = calls(QStringLiteral("execute.kirv.set"));
    QCOMPARE(sends.size(), 1);
    QVERIFY(sends.first().endsWith(QStringLiteral(",1,0)")));
    QVERIFY(sends.first().contains(QStringLiteral("ord1110m0001dmord100.cuno")));
    QCOMPARE(calls(QStringLiteral("am_close_object_set")), QStringList {"am_close_object_set(1)"});
    QVERIFY(!documentationExists());
    QVERIFY(logText().contains(QStringLiteral("Record from table 150 deleted")));
}

// An editor that only reads the form deletes the field in the model but
// neither asks for nor deletes its documentation row in the host.
void TestFieldDocumentation::readOnlyEditorLeavesTheRow()
{
    gFormContext.sEditMode = QStringLiteral("r");
    QVERIFY(m_bridge.gbReadOnly());
    DesignBuilder design(m_window->groups, 1, 10);
    design.field(design.form(), 3, 10, 5, kDocumentedField);
    QVERIFY(documentationExists());

    gDeleteItem(QStringLiteral("field"), 3);

    QCOMPARE(gaFields[3].lFieldId, qint16(-1));
    QVERIFY(documentationExists());
    for (const char *function : {"check.tech.doc.exists", "am_open_object_set", "execute.kirv.set",
                                 "am_close_object_set"})
        QCOMPARE(calls(QLatin1String(function)), QStringList());
    QVERIFY(!logText().contains(QStringLiteral("Record from table 150")));
    gFormContext.sEditMode = QStringLiteral(" ");
}

QTEST_GUILESS_MAIN(TestFieldDocumentation)
#include "tst_fielddocumentation.moc"
