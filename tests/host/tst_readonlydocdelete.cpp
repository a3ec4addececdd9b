/*
 * Deletes a documented field through gDeleteItem in two edit modes and checks whether its kxadv150
 * row survives in a simulated host. init fills a dictionary with that one row, builds the
 * simulator on it and hands both the simulator and the bridge to the globals the model works with.
 * The handlers of registerDocumentationService read and delete in that same dictionary, so the
 * test can judge the outcome from the row, from the host's call log and from the log file. cleanup
 * then undoes the globals before the platform doubles go.
 */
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

// Has to keep the order of the values passed to remove() further down: cpac, vers, rele, cust,
// ktex, rkey, hdre. The values repeat kDocumentationRow without its text.
const QVariantList kDocumentationKey {"dm", "D01", "00", "", 4, "ord1110m0001dmord100.cuno", 2};

// The host's side of the documentation: check.tech.doc.exists answered
// from kxadv150, object sets, and the delete records of an update buffer
// applied to kxadv150.
void registerDocumentationService(VemoSimulator &host, sim::Dictionary &dictionary)
{
    // The handler holds the dictionary by reference, so the dictionary has to outlive the
    // simulator it is registered with.
    host.registerFunction(
        kLibExtInt, QStringLiteral("check.tech.doc.exists"), QList<ArgKind>(7, ArgKind::TextIn),
        [&dictionary](const CallArgs &a) {
            // The row key is built from fixed widths, 3 for the module and 9 for the form code:
            // "ord" + "1110m0001" + "dmord100.cuno" gives the rkey of kDocumentationRow. A shorter
            // module or code would be filled with blanks so that the field name keeps its place.
            const QString rkey
                = a.text(1).leftJustified(3) + a.text(2).leftJustified(9) + a.text(6);
            QList<QVariantMap> rows;
            // The form context carries padded values such as "D01 " and four blanks, while the row
            // holds "D01" and an empty customer; without trimming, the two would not match. The 4
            // and the 2 are the row's ktex and hdre.
            dictionary.select(QStringLiteral("kxadv150"),
                              {a.text(0), a.text(3).trimmed(), a.text(4).trimmed(),
                               a.text(5).trimmed(), 4, rkey.trimmed(), 2},
                              &rows);
            HandlerResult r;
            r.returnValue = rows.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
            return r;
        });
    // Opening and closing keep no state here: the open answers a constant "1" and the close a
    // constant "0", which leaves the calls themselves to be seen in the call log.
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
            // A record has a head of 10 characters, a letter and two three-digit lengths among
            // them, followed by its data. The loop ends as soon as fewer than 10 characters are
            // left, so an incomplete head is not read.
            for (qsizetype at = 0; at + 10 <= buffer.size();) {
                const QChar letter = buffer.at(at);
                const int first = buffer.mid(at + 1, 3).toInt();
                const int second = buffer.mid(at + 4, 3).toInt();
                // The letter decides which length counts. With lengths 005 and 007, 'u' has 12
                // characters of data, 'v' or 'V' has 7 and any other letter 5. A wrong length here
                // would put the next head in the middle of data.
                const int length = letter == u'u'        ? first + second
                    : (letter == u'v' || letter == u'V') ? second
                                                         : first;
                const QString data = buffer.mid(at + 10, length);
                at += 10 + length;
                // An 'f' record holds the leading part of a key that later 'D' records share; a
                // 'd' record brings its key complete.
                if (letter == u'f')
                    prefix = data;
                if (letter != u'd' && letter != u'D')
                    continue;
                const QString keys = letter == u'D' ? prefix + data : data;
                // Matches a quoted name followed by either a quoted text or a bare number: "cpac",
                // "dm" fills group 2, and "ktex", 4 fills group 3.
                static const QRegularExpression pair(
                    QStringLiteral("\"(\\w+)\", (?:\"([^\"]*)\"|(\\d+))"));
                QVariantMap values;
                for (const auto &m : pair.globalMatch(keys)) {
                    // An empty group 3 means a quoted text, which is trimmed so that a customer of
                    // blanks equals the row's empty one. Numbers become int, the type ktex and
                    // hdre have in the row.
                    values.insert(m.captured(1),
                                  m.captured(3).isEmpty() ? QVariant(m.captured(2).trimmed())
                                                          : QVariant(m.captured(3).toInt()));
                }
                dictionary.remove(QStringLiteral("kxadv150"),
                                  {values["cpac"], values["vers"], values["rele"], values["cust"],
                                   values["ktex"], values["rkey"], values["hdre"]});
            }
            HandlerResult r;
            // Answers "0" whether or not a row was removed, so the test has to look at the
            // dictionary to learn what happened.
            r.returnValue = QStringLiteral("0");
            return r;
        });
}

} // namespace

// A field deleted while the editor only reads the form leaves its
// documentation row in the host; an editor that writes deletes it.
class TestReadOnlyDocDelete : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void deleteDocumentedField_data();
    void deleteDocumentedField();

private:
    bool documentationExists();
    QStringList documentationCalls() const;
    QString logText() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingMainWindow> m_window;
    ModelHostBridge m_bridge;
    ModelHostServices *m_previousServices = nullptr;
    // A plain member rather than a pointer renewed in init, so it is still there when cleanup lets
    // go of the simulator whose handlers refer to it.
    sim::test::VemoDictionaryFixture m_dictionary;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestReadOnlyDocDelete::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_window = std::make_unique<RecordingMainWindow>();
    m_previousServices = installModelHostServices(&m_bridge);
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;
    gResetKirvModule();

    // Package, module, form code and VRC have to name the same form as kDocumentationRow, or the
    // check would find no documentation to delete.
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

void TestReadOnlyDocDelete::cleanup()
{
    // goVemoApplication and m_host share ownership of the simulator, so both must let go before it
    // is destroyed.
    goVemoApplication.reset();
    m_host.reset();
    installModelHostServices(m_previousServices);
    gFormContext = tFormContext();
    gbLogging = false;
    m_window.reset();
    m_messages.reset();
    m_platform.reset();
}

// Asks the dictionary directly instead of calling check.tech.doc.exists, which would add an entry
// to the call log that documentationCalls() reads.
bool TestReadOnlyDocDelete::documentationExists()
{
    QList<QVariantMap> rows;
    m_dictionary.dictionary().select(QStringLiteral("kxadv150"), kDocumentationKey, &rows);
    return !rows.isEmpty();
}

// Every call the documentation of a field makes in the host: the check,
// the object set, the update buffer and the close.
QStringList TestReadOnlyDocDelete::documentationCalls() const
{
    static const QStringList functions {
        QStringLiteral("check.tech.doc.exists"), QStringLiteral("am_open_object_set"),
        QStringLiteral("execute.kirv.set"), QStringLiteral("am_close_object_set")};
    QStringList texts;
    for (const sim::CallLogEntry &e : m_host->callLog()) {
        for (const QString &function : functions) {
            // The bracket is part of the comparison so that a longer function name with the same
            // beginning is not counted.
            if (e.callText.startsWith(function + QLatin1Char('(')))
                texts << e.callText;
        }
    }
    return texts;
}

QString TestReadOnlyDocDelete::logText() const
{
    QFile log(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    // A log file that can't be opened reads as empty, which the read-only case accepts, since
    // nothing has to be logged there.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void TestReadOnlyDocDelete::deleteDocumentedField_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("read-only") << QStringLiteral("r") << true;
    QTest::newRow("development") << QStringLiteral(" ") << false;
}

void TestReadOnlyDocDelete::deleteDocumentedField()
{
    QFETCH(QString, mode);
    QFETCH(bool, readOnly);

    gFormContext.sEditMode = mode;
    // Makes sure the mode text really gives the state the row is about before anything is deleted.
    QCOMPARE(m_bridge.gbReadOnly(), readOnly);

    DesignBuilder design(m_window->groups, 1, 10);
    design.field(design.form(), 3, 10, 5, kDocumentedField);
    // Without the row and the field in place beforehand, their absence after the delete would
    // prove nothing.
    QVERIFY(documentationExists());
    QVERIFY(gaFields[3].lFieldId != -1);

    gDeleteItem(QStringLiteral("field"), 3);

    // The field itself is gone in either mode.
    QCOMPARE(gaFields[3].lFieldId, qint16(-1));

    if (readOnly) {
        QVERIFY(documentationExists());
        QCOMPARE(documentationCalls(), QStringList());
        QVERIFY(!logText().contains(QStringLiteral("Record from table 150")));
    } else {
        QVERIFY(!documentationExists());
        // One call each for the check, the open, the buffer and the close makes 4; the number is
        // compared, not the order.
        QCOMPARE(documentationCalls().size(), 4);
        QVERIFY(logText().contains(QStringLiteral("Record from table 150 deleted")));
    }
}

QTEST_GUILESS_MAIN(TestReadOnlyDocDelete)
#include "tst_readonlydocdelete.moc"
