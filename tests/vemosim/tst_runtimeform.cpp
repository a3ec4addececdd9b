// The host's side of Save, Exit and Start session on the seeded demo form:
// the runtime form ext.dump.form makes of the committed design and keeps in
// sim_runtime_form, the structure it refuses, check.runtime.form.vrc, the
// form's own session (scripted and in its window), the removal of a
// picture's server copy, and the calls that end a session in the call log.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/InteractiveProvider.h"
#include "vemosim/KirvService.h"
#include "vemosim/RuntimeForm.h"
#include "vemosim/ScriptedProvider.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace qme;
using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// The calls as the editor sends them for the demo form.
const QString kDump
    = QStringLiteral("ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\",\"D01 \",\"00\",\"    \")");

QString checkCall(const QString &session, const QString &version = QStringLiteral("D01 "),
                  const QString &release = QStringLiteral("00"))
{
    return QStringLiteral("check.runtime.form.vrc(%1,%2,%3,\"    \")")
        .arg(quoteLiteral(session), quoteLiteral(version), quoteLiteral(release));
}

QString sessionCall(const QString &session, int view, const QString &buffer = QString())
{
    return QStringLiteral("start.vemo.session(%1,\"\",\"\",%2,\"\",%3,\"\")")
        .arg(quoteLiteral(session))
        .arg(view)
        .arg(quoteLiteral(buffer));
}

// The leading key of the demo design's rows, and the same as columns.
const QVariantList kDesignKey = {"2", "dm", "D01", "00", "", "ord", "1110m0001"};

QVariantMap designRow(const QVariantMap &values)
{
    QVariantMap row {{"clan", "2"}, {"cpac", "dm"},  {"vers", "D01"},      {"rele", "00"},
                     {"cust", ""},  {"cmod", "ord"}, {"cfrm", "1110m0001"}};
    row.insert(values);
    return row;
}

// The KIRV buffer that sets one field's xpos (the record "V" after the
// form's prefix, for object set handle).
QString threeDigits(qsizetype number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString xposBuffer(int handle, int sequ, int xpos)
{
    const QString prefix = QStringLiteral(
        "\"cpac\", \"dm\", \"cmod\", \"ord\", \"cfrm\", \"1110m0001\", \"clan\", \"2\", "
        "\"vers\", \"D01 \", \"rele\", \"00\", \"cust\", \"    \"");
    const QString keys = QStringLiteral(", \"sequ\", %1").arg(sequ);
    const QString data = keys + QStringLiteral(", \"xpos\", %1").arg(xpos);
    return "f" + threeDigits(prefix.size()) + "000000" + prefix + "V" + threeDigits(keys.size())
        + threeDigits(data.size()) + threeDigits(handle) + data;
}

QString kirvSet(const QString &buffer, int commit)
{
    return QStringLiteral("execute.kirv.set(%1,%2,0)").arg(quoteLiteral(buffer)).arg(commit);
}

// A simulated host on a fresh copy of the seeded dictionary.
class SeededHost
{
public:
    bool create(std::shared_ptr<SessionProvider> provider = nullptr,
                const QString &callLogFile = QString())
    {
        if (!m_fixture.create(1, VemoDictionaryFixture::Contents::Seeded))
            return false;
        VemoSimulator::Config config = m_fixture.config();
        config.sessionProvider = std::move(provider);
        config.callLogFile = callLogFile;
        m_sim = std::make_unique<VemoSimulator>(config);
        return CatalogueAnswers::of(*m_sim) && KirvService::of(*m_sim);
    }

    QString reason() const { return m_fixture.reason(); }
    VemoSimulator &sim() { return *m_sim; }
    Dictionary &dictionary() { return m_fixture.dictionary(); }
    CatalogueAnswers &answers() { return *CatalogueAnswers::of(*m_sim); }
    KirvService &kirv() { return *KirvService::of(*m_sim); }

    Outcome ext(const QString &callText) { return call(*m_sim, kExtInt, callText); }
    Outcome sam(const QString &callText) { return call(*m_sim, kSamMain, callText); }
    QString lastReason() const { return m_sim->callLog().constLast().reason; }

    // Every row of sim_runtime_form, each as its columns' texts in order.
    QList<QStringList> keptForms()
    {
        QSqlQuery query(m_fixture.dictionary().database());
        if (!query.exec(QStringLiteral("SELECT clan, cpac, cmod, cfrm, vers, rele, cust, made, "
                                       "time, dump FROM sim_runtime_form ORDER BY made")))
            return {{QStringLiteral("query failed")}};
        QList<QStringList> rows;
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < 10; ++i)
                row.append(query.value(i).toString());
            rows.append(row);
        }
        return rows;
    }

    // The committed rows of the demo design in one table.
    QList<QVariantMap> designRows(const QString &table)
    {
        QList<QVariantMap> rows;
        if (!m_fixture.dictionary().select(table, kDesignKey, &rows).ok())
            return {{{"select failed", table}}};
        return rows;
    }

    // The runtime form kept of the demo form, as JSON.
    QJsonObject keptDemoForm()
    {
        return QJsonDocument::fromJson(
                   answers()
                       .runtimeFormDump("2", "dm", "ord", "1110m0001", "D01", "00", "")
                       .toUtf8())
            .object();
    }

private:
    VemoDictionaryFixture m_fixture;
    std::unique_ptr<VemoSimulator> m_sim;
};

QJsonArray jsonOf(const QList<QVariantMap> &rows)
{
    QJsonArray array;
    for (const QVariantMap &row : rows)
        array.append(QJsonObject::fromVariantMap(row));
    return array;
}

// The demo design's fields as a runtime form lists them, built from the
// dictionary's rows: group, name, element, column and line, in omod order.
QList<QStringList> demoFields(SeededHost &host)
{
    QHash<qint64, qint64> groupOf;
    for (const QVariantMap &row : host.designRows("kxadv308"))
        groupOf.insert(row.value("sequ").toLongLong(), row.value("grpi").toLongLong());
    QList<QVariantMap> fields = host.designRows("kxadv301");
    std::sort(fields.begin(), fields.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value("omod").toLongLong() < b.value("omod").toLongLong();
    });
    QList<QStringList> lines;
    for (const QVariantMap &row : std::as_const(fields)) {
        lines.append({QString::number(groupOf.value(row.value("sequ").toLongLong())),
                      row.value("fldn").toString(), row.value("elem").toString(),
                      row.value("xpos").toString(), row.value("ypos").toString()});
    }
    return lines;
}

QList<QStringList> linesOf(const QList<RuntimeFormField> &fields)
{
    QList<QStringList> lines;
    for (const RuntimeFormField &field : fields) {
        lines.append({QString::number(field.group), field.name, QString::number(field.element),
                      QString::number(field.column), QString::number(field.line)});
    }
    return lines;
}

} // namespace

class TestRuntimeForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void demoDesignDumps();
    void brokenDesignIsNotDumped_data();
    void brokenDesignIsNotDumped();
    void uncommittedRowsAreNotDumped();
    void runtimeFormCheck_data();
    void runtimeFormCheck();
    void formSession_data();
    void formSession();
    void formSessionWindow_data();
    void formSessionWindow();
    void removeFileFromServer_data();
    void removeFileFromServer();
    void sessionEndIsRecorded();
};

void TestRuntimeForm::cleanup()
{
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

// The seeded demo design resolves: its dump is kept with the form key,
// the VRC, the time and every committed row of the five design tables.
// A second dump replaces the first.
void TestRuntimeForm::demoDesignDumps()
{
    SeededHost host;
    QVERIFY2(host.create(), qPrintable(host.reason()));
    QCOMPARE(host.keptForms(), QList<QStringList>());

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const Outcome dumped = host.ext(kDump);
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QCOMPARE(dumped.lastError, 0);
    QCOMPARE(dumped.returnValue, QStringLiteral("0"));
    QCOMPARE(host.lastReason(), QString());
    const QList<QStringList> kept = host.keptForms();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().mid(0, 8),
             QStringList({"2", "dm", "ord", "1110m0001", "D01", "00", "", "1"}));
    const QDateTime made = QDateTime::fromString(kept.first().at(8), Qt::ISODateWithMs);
    QVERIFY2(made.isValid() && made.timeSpec() == Qt::UTC, qPrintable(kept.first().at(8)));
    QVERIFY(made >= before.addMSecs(-1) && made <= after);

    const QJsonObject runtime = QJsonDocument::fromJson(kept.first().at(9).toUtf8()).object();
    QCOMPARE(runtime.value("language").toString(), QStringLiteral("2"));
    QCOMPARE(runtime.value("form").toObject().value("cfrm").toString(),
             QStringLiteral("1110m0001"));
    for (const QString &table : runtimeFormTables()) {
        const QList<QVariantMap> rows = host.designRows(table);
        QVERIFY2(!rows.isEmpty(), qPrintable(table));
        QCOMPARE(runtime.value(table).toArray(), jsonOf(rows));
    }
    QCOMPARE(linesOf(runtimeFormFields(kept.first().at(9))), demoFields(host));

    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));
    const QList<QStringList> again = host.keptForms();
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().at(7), QStringLiteral("2"));
}

void TestRuntimeForm::brokenDesignIsNotDumped_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantMap>("key"); // the row's own key column
    QTest::addColumn<QVariantMap>("change"); // empty: the row is removed
    QTest::addColumn<QString>("reason");

    const auto group = [](int grpi) { return QVariantMap {{"grpi", grpi}}; };
    const auto field = [](int sequ) { return QVariantMap {{"sequ", sequ}}; };
    QTest::newRow("group parent") << "kxadv315" << group(2) << QVariantMap {{"pare", 9}}
                                  << "kxadv315 grpi 2: pare 9 is no group of the form";
    QTest::newRow("group previous") << "kxadv315" << group(3) << QVariantMap {{"prev", 5}}
                                    << "kxadv315 grpi 3: prev 5 is no group of the form";
    QTest::newRow("group next") << "kxadv315" << group(2) << QVariantMap {{"next", 4}}
                                << "kxadv315 grpi 2: next 4 is no group of the form";
    QTest::newRow("group child") << "kxadv315" << group(1) << QVariantMap {{"chld", 7}}
                                 << "kxadv315 grpi 1: chld 7 is no group of the form";
    QTest::newRow("first field") << "kxadv315" << group(3) << QVariantMap {{"fld1", 65}}
                                 << "kxadv315 grpi 3: fld1 65 is no omod of a kxadv301 row";
    QTest::newRow("field parent") << "kxadv308" << field(3) << QVariantMap {{"pare", 15}}
                                  << "kxadv308 sequ 3: pare 15 is no omod of a kxadv301 row";
    QTest::newRow("field next") << "kxadv308" << field(1) << QVariantMap {{"next", 25}}
                                << "kxadv308 sequ 1: next 25 is no omod of a kxadv301 row";
    QTest::newRow("field child") << "kxadv308" << field(2) << QVariantMap {{"chld", 35}}
                                 << "kxadv308 sequ 2: chld 35 is no omod of a kxadv301 row";
    QTest::newRow("field's group") << "kxadv308" << field(5) << QVariantMap {{"grpi", 4}}
                                   << "kxadv308 sequ 5: grpi 4 is no group of the form";
    QTest::newRow("field without group") << "kxadv308" << field(14) << QVariantMap {{"grpi", 0}}
                                         << "kxadv308 sequ 14: grpi 0 is no group of the form";
    QTest::newRow("field row whose omod is linked, gone")
        << "kxadv301" << field(3) << QVariantMap()
        << "kxadv308 sequ 2: chld 30 is no omod of a kxadv301 row; "
           "kxadv308 sequ 3 has no kxadv301 row";
    QTest::newRow("no root group") << "kxadv315" << group(1) << QVariantMap()
                                   << "the form has no root group (kxadv315 grpi 1); "
                                      "kxadv315 grpi 2: pare 1 is no group of the form; "
                                      "kxadv315 grpi 3: pare 1 is no group of the form";
}

// A design whose link names no row, or without its root group, is refused
// with 2 and the reason in the call log, and sim_runtime_form stays as it
// was: empty before any dump, the earlier runtime form after one.
void TestRuntimeForm::brokenDesignIsNotDumped()
{
    QFETCH(QString, table);
    QFETCH(QVariantMap, key);
    QFETCH(QVariantMap, change);
    QFETCH(QString, reason);

    SeededHost host;
    QVERIFY2(host.create(), qPrintable(host.reason()));
    Dictionary &dictionary = host.dictionary();
    const QVariantList fullKey = kDesignKey + key.values();
    QList<QVariantMap> found;
    QVERIFY(dictionary.select(table, fullKey, &found).ok());
    QCOMPARE(found.size(), 1);
    const QVariantMap original = found.first();
    const auto breakRow = [&] {
        QVariantMap changed = designRow(key);
        changed.insert(change);
        return change.isEmpty() ? dictionary.remove(table, fullKey)
                                : dictionary.update(table, changed);
    };

    QVERIFY(breakRow().ok());
    const Outcome refused = host.ext(kDump);
    QCOMPARE(refused.lastError, 0);
    QCOMPARE(refused.returnValue, QStringLiteral("2"));
    QCOMPARE(host.lastReason(), reason);
    QCOMPARE(host.keptForms(), QList<QStringList>());

    // Mended, it dumps; broken again, the runtime form made then stays.
    QVERIFY(change.isEmpty() ? dictionary.insert(table, original).ok()
                             : dictionary.update(table, original).ok());
    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));
    const QList<QStringList> kept = host.keptForms();
    QVERIFY(breakRow().ok());
    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("2"));
    QCOMPARE(host.lastReason(), reason);
    QCOMPARE(host.keptForms(), kept);
    QCOMPARE(host.ext(checkCall("dmord1110m000")).returnValue, QStringLiteral("1"));
}

// A store that is not committed is not dumped: the dump refuses while the
// write transaction is open and, after a failed commit and the abort,
// dumps the rows as they were committed before.
void TestRuntimeForm::uncommittedRowsAreNotDumped()
{
    SeededHost host;
    QVERIFY2(host.create(), qPrintable(host.reason()));
    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));
    const QList<QStringList> kept = host.keptForms();
    const QList<QStringList> committed = demoFields(host);
    QCOMPARE(committed.first().at(3), QStringLiteral("18"));

    const Outcome opened = host.sam("am_open_object_set(\"kxadv301\")");
    QCOMPARE(opened.lastError, 0);
    const int handle = opened.returnValue.toInt();
    QVERIFY(handle > 0);
    QCOMPARE(host.ext(kirvSet(xposBuffer(handle, 1, 40), 0)).returnValue, QStringLiteral("0"));
    QVERIFY(host.answers().inWriteTransaction());

    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("2"));
    QVERIFY2(host.lastReason().contains("not committed"), qPrintable(host.lastReason()));
    QCOMPARE(host.keptForms(), kept);

    host.kirv().injectCommitFailure(1, KirvResult::DatabaseError);
    QCOMPARE(host.ext(kirvSet(QString(), 1)).returnValue,
             QString::number(KirvResult::DatabaseError));
    QCOMPARE(host.sam("am_abort_transaction()").returnValue, QStringLiteral("0"));
    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));
    QCOMPARE(linesOf(runtimeFormFields(host.keptForms().first().at(9))), committed);

    // The same change committed is dumped.
    QCOMPARE(host.ext(kirvSet(xposBuffer(handle, 1, 40), 1)).returnValue, QStringLiteral("0"));
    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));
    const QList<QStringList> changed = linesOf(runtimeFormFields(host.keptForms().first().at(9)));
    QCOMPARE(changed.first().at(3), QStringLiteral("40"));
    QCOMPARE(changed, demoFields(host));
}

void TestRuntimeForm::runtimeFormCheck_data()
{
    QTest::addColumn<bool>("dumped");
    QTest::addColumn<QString>("callText");
    QTest::addColumn<QString>("answer");

    QTest::newRow("before any dump") << false << checkCall("dmord1110m000") << "0";
    QTest::newRow("after the dump") << true << checkCall("dmord1110m000") << "1";
    QTest::newRow("another version") << true << checkCall("dmord1110m000", "D02 ") << "0";
    QTest::newRow("another release") << true << checkCall("dmord1110m000", "D01 ", "01") << "0";
    QTest::newRow("another module") << true << checkCall("dmcom1110m000") << "0";
    QTest::newRow("another package") << true << checkCall("tcord1110m000") << "0";
    QTest::newRow("another session") << true << checkCall("dmord1120m000") << "0";
    QTest::newRow("a code the form code begins with") << true << checkCall("dmord1110m") << "1";
    QTest::newRow("no session code") << true << checkCall("dmord") << "0";
}

// check.runtime.form.vrc: 1 only for a runtime form made in the VRC asked,
// of a form of the package and module whose code begins with the session
// code.
void TestRuntimeForm::runtimeFormCheck()
{
    QFETCH(bool, dumped);
    QFETCH(QString, callText);
    QFETCH(QString, answer);

    SeededHost host;
    QVERIFY2(host.create(), qPrintable(host.reason()));
    if (dumped)
        QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));

    const Outcome checked = host.ext(callText);
    QCOMPARE(checked.lastError, 0);
    QCOMPARE(checked.returnValue, answer);
    QCOMPARE(checked.echo, callText);
}

void TestRuntimeForm::formSession_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("dumped");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("showsTheDemoForm");

    QTest::newRow("single occurrence after a dump")
        << "dmord1110m000" << 1 << true << "0" << true << true;
    QTest::newRow("multi-occurrence after a dump")
        << "dmord1110m000" << 0 << true << "0" << true << true;
    QTest::newRow("before any dump") << "dmord1110m000" << 1 << false << "0" << true << false;
    QTest::newRow("a session of the dictionary without a runtime form")
        << "dmord1190s000" << 1 << true << "0" << true << false;
    QTest::newRow("unknown session") << "dmord9999m000" << 1 << true << "-1" << false << false;
}

// start.vemo.session of the form's own session, as Start session sends it,
// is matched by the scripted provider like any session: it is asked with
// the view and the last runtime form, the call answers 0 and the return
// buffer comes back as it was sent. An unknown session answers -1 and
// asks nothing.
void TestRuntimeForm::formSession()
{
    QFETCH(QString, session);
    QFETCH(int, view);
    QFETCH(bool, dumped);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, showsTheDemoForm);

    auto provider = std::make_shared<ScriptedProvider>();
    QList<SessionRequest> seen;
    if (asked) {
        SessionExpectation expected;
        expected.call = QStringLiteral("start.vemo.session");
        expected.session = session;
        expected.table = QString();
        expected.check = [&seen](const SessionRequest &request) { seen.append(request); };
        provider->expect(expected);
    }
    SeededHost host;
    QVERIFY2(host.create(provider), qPrintable(host.reason()));
    if (dumped)
        QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));

    const QString callText = sessionCall(session, view);
    const Outcome started = host.ext(callText);

    QCOMPARE(started.lastError, 0);
    QCOMPARE(started.returnValue, answer);
    QCOMPARE(started.echo, callText);
    QVERIFY2(provider->verdict().isEmpty(), qPrintable(provider->verdict()));
    QCOMPARE(seen.size(), asked ? 1 : 0);
    if (!asked)
        return;
    const SessionRequest &request = seen.first();
    QCOMPARE(request.kind, SessionKind::FormSession);
    QCOMPARE(request.session, session);
    QCOMPARE(request.number, view);
    QCOMPARE(request.textExists, showsTheDemoForm);
    QCOMPARE(linesOf(runtimeFormFields(request.text)),
             showsTheDemoForm ? demoFields(host) : QList<QStringList>());
}

void TestRuntimeForm::formSessionWindow_data()
{
    QTest::addColumn<bool>("dumped");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("viewLine");

    QTest::newRow("single occurrence") << true << 1 << "Single-occurrence view";
    QTest::newRow("multi-occurrence") << true << 0 << "Multi-occurrence view";
    QTest::newRow("no runtime form") << false << 1 << "Single-occurrence view";
}

// The interactive form session: a modal window with the session code, the
// view asked and the runtime form's fields with their columns and lines,
// or "no runtime form"; closing it answers 0 with the buffer as sent.
void TestRuntimeForm::formSessionWindow()
{
    QFETCH(bool, dumped);
    QFETCH(int, view);
    QFETCH(QString, viewLine);

    SeededHost host;
    QVERIFY2(host.create(std::make_shared<InteractiveProvider>()), qPrintable(host.reason()));
    if (dumped)
        QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));

    QString heading;
    QString none;
    QList<QStringList> shown;
    bool hasTable = false;
    const ModalDriver driver("sessionFormView", [&](QWidget *dialog) {
        if (auto *label = dialog->findChild<QLabel *>("formViewHeading"))
            heading = label->text();
        if (auto *label = dialog->findChild<QLabel *>("formViewNone"))
            none = label->text();
        if (auto *table = dialog->findChild<QTableWidget *>("formViewFields")) {
            hasTable = true;
            for (int row = 0; row < table->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columnCount(); ++column)
                    cells.append(table->item(row, column)->text());
                shown.append(cells);
            }
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (QPushButton *close = buttons ? buttons->button(QDialogButtonBox::Close) : nullptr)
            close->click();
    });
    const QString callText = sessionCall("dmord1110m000", view, QString(8, u' '));
    const Outcome started = host.ext(callText);

    QVERIFY(driver.acted());
    QCOMPARE(started.returnValue, QStringLiteral("0"));
    QCOMPARE(started.echo, callText);
    QCOMPARE(heading, "Session dmord1110m000\n" + viewLine);
    QCOMPARE(hasTable, dumped);
    QCOMPARE(shown, dumped ? demoFields(host) : QList<QStringList>());
    QCOMPARE(none, dumped ? QString() : QStringLiteral("no runtime form"));
}

void TestRuntimeForm::removeFileFromServer_data()
{
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("the copy handed out") << true << "ordlogo" << QStringList();
    QTest::newRow("no copy") << false << "ordlogo" << QStringList();
    QTest::newRow("another name") << true << "truck" << QStringList {"ordlogo"};
}

// remove.file.from.server takes back the server's copy of that name when
// there is one, and answers 0 in every case.
void TestRuntimeForm::removeFileFromServer()
{
    QFETCH(bool, fetched);
    QFETCH(QString, name);
    QFETCH(QStringList, left);

    QTemporaryDir install;
    QVERIFY(install.isValid());
    SeededHost host;
    QVERIFY2(host.create(), qPrintable(host.reason()));
    QVERIFY(host.answers().setInstallFolder(install.path()).ok());
    if (fetched) {
        const Outcome picture
            = host.ext("get.picture(\"form_dm\",\"ordlogo\"," + quoteLiteral(QString(768, u' '))
                       + "," + quoteLiteral(QString(256, u' ')) + ")");
        QCOMPARE(picture.returnValue, QStringLiteral("0"));
        QCOMPARE(host.answers().handedOutPictures(), QStringList {"ordlogo"});
    }

    const Outcome removed = host.ext("remove.file.from.server(\"\"," + quoteLiteral(name) + ")");

    QCOMPARE(removed.lastError, 0);
    QCOMPARE(removed.returnValue, QStringLiteral("0"));
    QCOMPARE(host.answers().handedOutPictures(), left);
}

// The host's end of a session as Exit drives it: the session object set
// closed, LinkState 10 and Quit, each a line of the call log file after
// the save's dump; the host then has no object set open and has quit.
void TestRuntimeForm::sessionEndIsRecorded()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString logFile = folder.filePath("calls.log");
    SeededHost host;
    QVERIFY2(host.create(nullptr, logFile), qPrintable(host.reason()));

    const QString open = QStringLiteral("am_open_object_set(\"kxadv301\")");
    const Outcome opened = host.sam(open);
    QCOMPARE(opened.returnValue, QStringLiteral("1"));
    QCOMPARE(host.ext(kDump).returnValue, QStringLiteral("0"));
    const QString close = QStringLiteral("am_close_object_set(1)");
    QCOMPARE(host.sam(close).returnValue, QStringLiteral("0"));
    QVERIFY(host.sim().LinkState(10).ok());
    QVERIFY(host.sim().Quit().ok());

    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList kinds;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        QCOMPARE(fields.size(), 9);
        kinds.append(QString::fromUtf8(fields.at(0) + ' ' + fields.at(2) + ' ' + fields.at(4) + ' '
                                       + fields.at(7))
                         .trimmed());
    }
    QCOMPARE(kinds,
             QStringList({"ExecFunction  " + open + " 1", "ExecFunction  " + kDump + " 0",
                          "ExecFunction  " + close + " 0", "LinkState 10", "Quit"}));
    QCOMPARE(host.sim().linkState(), std::optional<qint32>(10));
    QVERIFY(host.sim().hasQuit());
    QVERIFY(host.kirv().objectSets().isEmpty());
}

QTEST_MAIN(TestRuntimeForm)
#include "tst_runtimeform.moc"
