// Times the road of one Save on a design of 999 fields against the
// simulated host, phase by phase, and shows what each phase asks of the
// host:
//   load       the design rows, the table-field, domain and constant
//              fetches, the field and group labels and the fill of the
//              main window's tree, in the order of start-up;
//   layout     the layout calculation;
//   checks     the clearing of stale field flags, the save preparation,
//              the design checks (their lines only counted) and the
//              column limit;
//   stored rows read again and compared
//              the check a store makes before it writes anything: the
//              load's queries of groups, fields, texts and form commands
//              run again and their answers compared with the load's;
//   store, one field changed
//              a store in which one field (in the middle of the slots) has
//              its echo switched and is flagged for its kxadv301 row, with
//              its check before and its read of the rows after the commit;
//   stored rows read after a store
//              that read on its own, as each store that wrote makes it;
//   store, every field changed
//              a store in which every field is flagged for all three of
//              its rows;
//   store, nothing changed
//              a store with no record flagged.
// For each phase it prints the wall time, split into the time spent inside
// the simulated host (another process in a real run) and in the editor,
// and the host calls of the phase by function name, with the number of
// KIRV update buffers sent (execute.kirv.set) and the characters of all
// call texts sent.
//
// Setup, not timed: a fresh dictionary from the bundled seed (in memory, or
// an SQLite file in a temporary folder), the generated design with its
// domains, constants and labels published to the host, stored into the
// form "1120m0001", loaded by the editor's own road, which must find
// nothing changed (the generator makes only designs the editor itself
// could make), and saved once more with every field flagged, so that the
// host holds what the editor itself saves, all three rows of every field
// included. Each round then empties the model and the tree and runs the
// five phases; times are medians over the rounds, the calls those of the
// first round (a note says when a later round made other calls).
//
// Messages go through the program's own message service, which fetches
// every status line's text from the host, so the calls are those a real
// run makes.
//
// Run by hand: bench_saveroad [rounds] [memory|file] [seed]  (defaults: 5 memory 1).
// --fields=N anywhere among the arguments generates N fields instead of 999
// (for the growth from 1,000 to 4,000); --short runs one round on 120
// fields unless --fields says otherwise. --peer also times, in every round
// right before the load, Qt's QUiLoader making a form of as many widgets
// from its .ui text (the fields as line edits, absolutely placed in one
// group box per real group of the design), and prints the load's median
// against the peer's; it needs a build that found Qt's UiTools module.
// With VEMO_CALL_LOG naming a file the simulated host appends its call log
// to it, as in the program (tests/benchmarks/compare_call_logs.sh uses it).
// bench_saveroad 1 file <seed> <path> only copies the dictionary file with the
// stored design to path.
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise.
// Exits with 1, the reasons on the standard error output, when a step of
// the road fails, the first load of the stored design finds a field or a
// real group changed, a message box would have been shown, the layout or
// the design checks refuse the design, or a store did not write what its
// phase names: the changed field's row (its echo is switched each round),
// every field's rows, no row when nothing changed (the rows the
// dictionary's connection changed are counted).

#include "BenchSupport.h"
#include "StoreTestSupport.h"
#include "editor/MainWindow.h"
#include "host/HostTexts.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessMessages.h"
#include "model/MessageService.h"
#include "model/TextSource.h"
#include "store/LabelFetchers.h"
#include "store/StoredRowsCheck.h"
#include "vemosim/CatalogueAnswers.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QWidget>
#include <QXmlStreamWriter>
#if defined(QME_HAVE_UITOOLS)
#include <QUiLoader>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace qme;
using namespace qme::bench;
using namespace qme::test;

namespace {

const QString kForm = kStoredForm;
// The generated design's fields: 999 unless --fields=N says otherwise.
qint32 kFields = 999;

enum Phase {
    Load,
    Layout,
    Checks,
    RowsCheck,
    StoreOne,
    RowsReread,
    StoreAll,
    StoreNone,
    PhaseCount
};

const char *const kPhaseNames[PhaseCount] = {
    "load",
    "layout",
    "checks",
    "stored rows read again and compared",
    "store, one field changed",
    "stored rows read after a store",
    "store, every field changed",
    "store, nothing changed",
};

// The rows of a design table of the benchmark's form.
qsizetype rowCount(sim::Dictionary &dictionary, const QString &table)
{
    QList<QVariantMap> rows;
    const QVariantList key {QStringLiteral("2"), QStringLiteral("dm"), QStringLiteral("D01"),
                            QStringLiteral("00"), QString(), QStringLiteral("ord"), kForm};
    if (!dictionary.select(table, key, &rows).ok())
        return -1;
    return rows.size();
}

// The .ui text of a form of fields line edits in groups group boxes, each
// placed at a position of its own as the design places its controls.
QByteArray peerFormText(int fields, int groups)
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ui"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("4.0"));
    xml.writeTextElement(QStringLiteral("class"), QStringLiteral("PeerForm"));
    const auto geometry = [&xml](int x, int y, int width, int height) {
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("geometry"));
        xml.writeStartElement(QStringLiteral("rect"));
        xml.writeTextElement(QStringLiteral("x"), QString::number(x));
        xml.writeTextElement(QStringLiteral("y"), QString::number(y));
        xml.writeTextElement(QStringLiteral("width"), QString::number(width));
        xml.writeTextElement(QStringLiteral("height"), QString::number(height));
        xml.writeEndElement();
        xml.writeEndElement();
    };
    const auto property = [&xml](const QString &name, const QString &value) {
        xml.writeStartElement(QStringLiteral("property"));
        xml.writeAttribute(QStringLiteral("name"), name);
        xml.writeTextElement(QStringLiteral("string"), value);
        xml.writeEndElement();
    };
    xml.writeStartElement(QStringLiteral("widget"));
    xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QWidget"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("PeerForm"));
    geometry(0, 0, 1200, 900);
    const int boxes = qMax(1, groups);
    for (int g = 0; g < boxes; ++g) {
        xml.writeStartElement(QStringLiteral("widget"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QGroupBox"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("g_%1").arg(g + 1));
        geometry(10 + (g % 4) * 290, 10 + (g / 4) * 20, 280, 400);
        property(QStringLiteral("title"), QStringLiteral("Group %1").arg(g + 1));
        for (int f = g; f < fields; f += boxes) {
            xml.writeStartElement(QStringLiteral("widget"));
            xml.writeAttribute(QStringLiteral("class"), QStringLiteral("QLineEdit"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("f_%1").arg(f + 1));
            geometry(8, 20 + (f / boxes) * 24, 200, 22);
            property(QStringLiteral("text"), QStringLiteral("Field %1").arg(f + 1));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

// Milliseconds QUiLoader takes to make the form of text; negative without
// Qt's UiTools module or when the loader makes nothing.
double peerLoad(const QByteArray &text)
{
#if defined(QME_HAVE_UITOOLS)
    QUiLoader loader;
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    if (!form)
        std::fprintf(stderr, "QUiLoader: %s\n", qPrintable(loader.errorString()));
    return form ? milliseconds : -1.0;
#else
    Q_UNUSED(text);
    return -1.0;
#endif
}

class SaveRoad
{
public:
    QStringList problems;

    bool setUp(bool fileDictionary, quint32 seed)
    {
        if (!m.create(1, DesignHostFixture::Contents::Seeded))
            return fail(QStringLiteral("dictionary: ") + m.reason());
        m.platform->prompts.report = [this](const QString &why) {
            problems << QStringLiteral("box: ") + why;
        };
        if (fileDictionary) {
            QString reason;
            m_dictionary = sim::Dictionary::open(
                gsTempPath + QStringLiteral("/vemo.sqlite"), &reason);
            if (!m_dictionary)
                return fail(QStringLiteral("dictionary file: ") + reason);
        } else {
            m_dictionary = m.dictionary.shared();
        }
        useStoredFormContext();

        // What DesignHostFixture::startHost does, on the dictionary chosen.
        sim::VemoSimulator::Config config;
        config.dictionary = m_dictionary;
        config.bytesPerChar = 1;
        config.imageMode = sim::ImageMode::Padded;
        // VEMO_CALL_LOG names a file for the host's call log, as in the
        // program, so that the calls of two builds can be compared.
        config.callLogFile = qEnvironmentVariable("VEMO_CALL_LOG");
        m.host = std::make_shared<sim::VemoSimulator>(config);
        if (!startTimedHost(m.host, m_timedHost))
            return fail(QStringLiteral("the session's object set was not opened"));

        // The program's own services above the fixture's doubles.
        m_window = std::make_unique<frm_QuillmarEditor>([](int) {});
        m_previousWindow = installMainWindowServices(m_window.get());
        m_previousTexts = installTextSource(&m_texts);
        m_previousMessages = installMessageService(&m_messages);
        m_installed = true;

        gENUM_FillEnums();
        m_design = generateDesign(m_window->tvwGroups(), kFields, seed);
        if (!publishDesignData())
            return false;
        // Each field's length as the editor computes it from its domain, so
        // that the stored design is one the editor itself could have made.
        gRecomputeFieldLengths();

        // The store that puts the design into the host, as Save does.
        if (!gCalculateAlignment() || !prepareAsSave())
            return fail(QStringLiteral("the layout or the save preparation stopped"));
        if (!gbStoreDesignDefinitions())
            return fail(QStringLiteral("the first store of the design failed"));
        gbDesignChanged = false;
        if (rowCount(*m_dictionary, QStringLiteral("kxadv301")) != m_design.fieldCount
            || rowCount(*m_dictionary, QStringLiteral("kxadv308")) != m_design.fieldCount)
            return fail(QStringLiteral("the first store left the wrong number of field rows"));

        // The generated design is one the editor itself could have made, so
        // its first load takes it in as stored: the tree fill moves no field
        // and the layout and the save preparation find no field or real
        // group changed. A Save of every field then stores all three rows of
        // every field, so that every timed round opens a design the editor
        // itself saved, as the rounds leave it.
        if (!loadAsStartUp())
            return fail(QStringLiteral("the first load did not read every row"));
        if (!gCalculateAlignment() || !prepareAsSave())
            return fail(QStringLiteral("the layout or the save preparation stopped"));
        m_firstLoadFields = flaggedFields();
        m_firstLoadGroups = flaggedGroups();
        if (m_firstLoadFields != 0 || m_firstLoadGroups != 0)
            return fail(QStringLiteral("the first load of the stored design found %1 fields and "
                                       "%2 real groups changed")
                            .arg(m_firstLoadFields)
                            .arg(m_firstLoadGroups));
        flagEveryFieldChanged();
        if (!gbStoreDesignDefinitions())
            return fail(QStringLiteral("the store of the loaded design failed"));
        gbDesignChanged = false;
        if (rowCount(*m_dictionary, QStringLiteral("kxadv302")) != m_design.fieldCount)
            return fail(QStringLiteral("the store of the loaded design left the wrong number of "
                                       "text rows"));
        return true;
    }

    void tearDown()
    {
        if (m_installed) {
            installMessageService(m_previousMessages);
            installTextSource(m_previousTexts);
            installMainWindowServices(m_previousWindow);
            m_installed = false;
        }
        m_window.reset();
        // The host and its dictionary go before the fixture removes the
        // temporary folder that may hold the dictionary's file.
        goVemoApplication.reset();
        m_timedHost.reset();
        m_dictionary.reset();
        m.destroy();
    }

    // Start-up's order from the load of the design to the filled tree, on an
    // empty model and tree. True when every row was read.
    bool loadAsStartUp() { return loadDesignAsStartUp(*m_window); }

    // Save's steps after the layout and before the design checks.
    bool prepareAsSave()
    {
        mNormalizeFieldFlags(m_window->tvwGroups().node(QStringLiteral("g_0")));
        return gPrepareSave();
    }

    // The live fields the preparation found changed.
    static int flaggedFields()
    {
        int flagged = 0;
        for (qint32 slot = 1; slot <= giNrOfFields; ++slot)
            flagged += gaFields[size_t(slot)].lFieldId > 0 && gaFields[size_t(slot)].bChanged;
        return flagged;
    }

    // The live real groups the preparation found changed. Virtual groups
    // do not count: the link rebuild makes them afresh at every load and
    // flags each of them.
    static int flaggedGroups()
    {
        int flagged = 0;
        for (const tGroup &g : gaGroups)
            flagged += g.Grpi > 0 && !g.bVirtualGroup && g.bChanged;
        return flagged;
    }

    // One round of the five phases; false when a step failed.
    bool round(std::array<double, PhaseCount> &milliseconds,
               std::array<double, PhaseCount> &hostMilliseconds,
               std::array<HostTraffic, PhaseCount> &traffic)
    {
        m.host->clearCallLog();
        QElapsedTimer timer;
        const auto measure = [&](Phase phase, const std::function<bool()> &step) {
            const qsizetype from = m.host->callLog().size();
            const qint64 inHostBefore = m_timedHost->nanoseconds;
            timer.start();
            const bool ok = step();
            milliseconds[phase] = double(timer.nsecsElapsed()) / 1e6;
            hostMilliseconds[phase] = double(m_timedHost->nanoseconds - inHostBefore) / 1e6;
            traffic[phase] = trafficOf(m.host->callLog(), from, m.host->callLog().size());
            return ok;
        };

        const bool loaded = measure(Load, [this] { return loadAsStartUp(); });
        if (!loaded)
            return fail(QStringLiteral("the load did not read every row"));
        if (giNrOfFields != m_design.fieldCount)
            return fail(QStringLiteral("the load gave %1 fields").arg(giNrOfFields));
        if (m_window->tvwGroups().count() < m_design.fieldCount + m_design.groupCount + 1)
            return fail(QStringLiteral("the tree holds only %1 nodes")
                            .arg(m_window->tvwGroups().count()));

        if (!measure(Layout, [] { return gCalculateAlignment(); }))
            return fail(QStringLiteral("the layout was not calculated"));

        DiscardingMessages findings;
        bool passed = false;
        bool columnsFit = false;
        measure(Checks, [&] {
            if (!prepareAsSave())
                return false;
            const Node *root = m_window->tvwGroups().node(QStringLiteral("g_0"));
            ModelessMessages *previous = installModelessMessages(&findings);
            passed = mbValidateDesign(root);
            installModelessMessages(previous);
            columnsFit = gbCheckFieldColumns();
            return true;
        });
        m_checkLines = findings.lines;
        m_passed = passed;
        m_changedAfterChecks = gbDesignChanged;
        m_flaggedAfterChecks = flaggedFields();
        if (!columnsFit)
            return fail(QStringLiteral("a field stands beyond the column limit"));
        if (!passed)
            return fail(QStringLiteral("the design checks refused the design"));

        StoredRowsCheck checked = StoredRowsCheck::Unreadable;
        measure(RowsCheck, [&checked] {
            checked = gCheckStoredRows();
            return true;
        });
        if (checked != StoredRowsCheck::Same)
            return fail(QStringLiteral("the stored rows did not compare as loaded"));

        // One field's echo switched, as a click on the property sheet
        // switches it, which flags the field's kxadv301 row.
        const qint32 slot = qMax(1, giNrOfFields / 2);
        tField &one = gaFields[size_t(slot)];
        const QVariant echoBefore = storedFieldColumn(slot, QStringLiteral("echo"));
        one.bEchoField = !one.bEchoField;
        one.bChanged = true;
        one.bChanged301 = true;
        gbDesignChanged = true;
        if (!measure(StoreOne, [] { return gbStoreDesignDefinitions(); }))
            return fail(QStringLiteral("the store of one field failed"));
        if (storedFieldColumn(slot, QStringLiteral("echo")) == echoBefore)
            return fail(QStringLiteral("the store of one field did not write its row"));
        gbDesignChanged = false;

        measure(RowsReread, [] {
            gRereadStoredRows();
            return true;
        });

        flagEveryFieldChanged();
        qint64 changes = changedRows();
        if (!measure(StoreAll, [] { return gbStoreDesignDefinitions(); }))
            return fail(QStringLiteral("the store of every field failed"));
        // Each field's three rows.
        if (changedRows() - changes < 3 * qint64(m_design.fieldCount))
            return fail(QStringLiteral("the store of every field changed %1 rows for %2 fields")
                            .arg(changedRows() - changes)
                            .arg(m_design.fieldCount));
        gbDesignChanged = false;

        changes = changedRows();
        if (!measure(StoreNone, [] { return gbStoreDesignDefinitions(); }))
            return fail(QStringLiteral("the store with nothing changed failed"));
        if (changedRows() != changes)
            return fail(QStringLiteral("the store with nothing changed changed %1 rows")
                            .arg(changedRows() - changes));
        return true;
    }

    const GeneratedDesign &design() const { return m_design; }
    int checkLines() const { return m_checkLines; }
    bool checksPassed() const { return m_passed; }
    bool changedAfterChecks() const { return m_changedAfterChecks; }
    int flaggedAfterChecks() const { return m_flaggedAfterChecks; }
    // The fields and groups the first load of the stored design found
    // changed: none, or the setup failed.
    int firstLoadFields() const { return m_firstLoadFields; }
    int firstLoadGroups() const { return m_firstLoadGroups; }

private:
    bool fail(const QString &why)
    {
        problems << why;
        return false;
    }

    // What the benchmark's form holds in column of the kxadv301 row of the
    // field in slot; nothing when there is no such row.
    QVariant storedFieldColumn(qint32 slot, const QString &column) const
    {
        QList<QVariantMap> rows;
        const QVariantList key {QStringLiteral("2"), QStringLiteral("dm"), QStringLiteral("D01"),
                                QStringLiteral("00"), QString(),          QStringLiteral("ord"),
                                kForm,               slot};
        if (!m_dictionary->select(QStringLiteral("kxadv301"), key, &rows).ok() || rows.size() != 1)
            return QVariant();
        return rows.constFirst().value(column);
    }

    // The rows the dictionary's connection has inserted, updated or deleted
    // since it was opened; -1 when that cannot be read.
    qint64 changedRows() const
    {
        QSqlQuery query(m_dictionary->database());
        return query.exec(QStringLiteral("SELECT total_changes()")) && query.next()
            ? query.value(0).toLongLong()
            : -1;
    }

    bool insert(const QString &table, const QVariantMap &row)
    {
        const sim::RowResult result = m_dictionary->insert(table, row);
        // Labels shared by several records are inserted once.
        if (result.ok() || result.outcome == sim::RowOutcome::KeyExists)
            return true;
        return fail(QStringLiteral("%1: %2").arg(table, result.reason));
    }

    // The domains, constants and labels of the generated design, in the
    // benchmark's own dictionary, so that the load finds what the model
    // had: no domain unknown, no label empty.
    bool publishDesignData()
    {
        sim::CatalogueAnswers *answers = sim::CatalogueAnswers::of(*m.host);
        if (!answers)
            return fail(QStringLiteral("the host has no catalogue"));
        for (size_t i = 1; i < gaDomains.size(); ++i) {
            const tDomain &d = gaDomains[i];
            const QString package = d.sDomain.left(2);
            const QString code = d.sDomain.mid(2);
            sim::CatalogueAnswers::DomainData data;
            data.package = package;
            data.code = code;
            data.dataType = d.lDataType;
            data.checkBox = d.bIsCheckBox;
            data.displayFormatLength = d.nDisplayFormatLength;
            data.yesValue = d.nYesValue;
            if (!answers->setDomainData(data).ok())
                return fail(QStringLiteral("domain data of ") + d.sDomain);
            if (!insert(QStringLiteral("kxadv400"),
                        {{"cpac", package}, {"cdom", code}, {"vers", "D01"}, {"rele", "00"},
                         {"cust", ""}, {"desc", d.sDataTypeDesc}, {"leng", d.nLeng},
                         {"lene", d.nLeng}, {"difo", d.sDisplayFormat}, {"digb", d.nDigb},
                         {"diga", d.nDiga}}))
                return false;
            for (qint32 v = 1; v <= d.nNrOfConstants; ++v) {
                const QString name = d.aConstName[size_t(v)].mid(d.sDomain.size() + 1);
                if (!insert(QStringLiteral("kxadv401"),
                            {{"cpac", package}, {"cdom", code}, {"ctnm", name}, {"cnst", v}})
                    || !insert(QStringLiteral("kxadv402"),
                               {{"cpac", package},
                                {"cdom", code},
                                {"cnst", v},
                                {"clan", "2"},
                                {"edes", d.aConstDesc[size_t(v)]}}))
                    return false;
            }
        }
        const auto label = [this](const QString &code, const QString &text, qint32 length,
                                  qint32 height) {
            return insert(QStringLiteral("kxadv140"),
                          {{"clan", "2"}, {"cpac", "dm"}, {"clab", code}, {"lhgt", height},
                           {"leng", length}, {"vers", "D01"}, {"rele", "00"}, {"cust", ""},
                           {"desc", text}, {"seak", text.toUpper().left(10)}});
        };
        for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
            const tField &f = gaFields[size_t(slot)];
            if (f.lFieldId > 0 && !f.sLabelCode.isEmpty()
                && !label(f.sLabelCode, f.sLabelDescSO, f.iLabelLengthSO, f.iLabelHeightSO))
                return false;
        }
        for (const tGroup &g : gaGroups) {
            if (g.Grpi <= 0 || g.sLabelCode.isEmpty())
                continue;
            if (!label(g.sLabelCode, g.sFrameDesc, qint32(g.sFrameDesc.size()), 1)
                || !answers
                        ->setGroupLabel(QStringLiteral("2"), QStringLiteral("dm"), g.sLabelCode,
                                        g.sTabDesc, g.sFrameDesc)
                        .ok())
                return fail(QStringLiteral("group label ") + g.sLabelCode);
        }
        return true;
    }

    DesignHostFixture m;
    std::shared_ptr<TimedHost> m_timedHost;
    std::shared_ptr<sim::Dictionary> m_dictionary;
    std::unique_ptr<frm_QuillmarEditor> m_window;
    HostTextSource m_texts;
    HostTextMessageService m_messages;
    MainWindowServices *m_previousWindow = nullptr;
    TextSource *m_previousTexts = nullptr;
    MessageService *m_previousMessages = nullptr;
    bool m_installed = false;
    GeneratedDesign m_design;
    int m_checkLines = 0;
    bool m_passed = false;
    bool m_changedAfterChecks = false;
    int m_flaggedAfterChecks = 0;
    int m_firstLoadFields = -1;
    int m_firstLoadGroups = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenByDefault();
    QApplication app(argc, argv);
    const BenchRun how = benchRun(app.arguments());
    QStringList arguments = how.arguments;
    if (how.isShort)
        kFields = kShortDesignFields;
    bool peer = false;
    for (qsizetype i = arguments.size() - 1; i > 0; --i) {
        const QString &argument = arguments.at(i);
        if (argument.startsWith(QLatin1String("--fields="))) {
            kFields = qMax(1, argument.mid(9).toInt());
            arguments.removeAt(i);
        } else if (argument == QLatin1String("--peer")) {
            peer = true;
            arguments.removeAt(i);
        }
    }
    const int rounds = roundsAsked(arguments, how.isShort ? 1 : 5);
    const bool fileDictionary = arguments.value(2) == QLatin1String("file");
    const quint32 seed = qMax(1U, arguments.value(3).toUInt());

    SaveRoad road;
    std::array<std::vector<double>, PhaseCount> times;
    std::array<std::vector<double>, PhaseCount> hostTimes;
    std::array<std::vector<double>, PhaseCount> editorTimes;
    std::array<HostTraffic, PhaseCount> firstTraffic;
    std::vector<double> peerTimes;
    bool sameTraffic = true;
    bool completed = road.setUp(fileDictionary, seed);
    const QByteArray peerText
        = peer && completed ? peerFormText(road.design().fieldCount, road.design().groupCount)
                            : QByteArray();
    // With a fourth argument the dictionary file that holds the stored
    // design is copied there and nothing is timed: the whole-process
    // benchmark starts the editor on that copy.
    const QString keepAt = arguments.value(4);
    if (fileDictionary && !keepAt.isEmpty()) {
        const bool kept = completed
                && (!QFile::exists(keepAt) || QFile::remove(keepAt))
                && QFile::copy(gsTempPath + QStringLiteral("/vemo.sqlite"), keepAt);
        for (const QString &problem : road.problems)
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        road.tearDown();
        return kept ? 0 : 1;
    }
    for (int r = 0; completed && r < rounds; ++r) {
        std::array<double, PhaseCount> milliseconds {};
        std::array<double, PhaseCount> hostMilliseconds {};
        std::array<HostTraffic, PhaseCount> traffic;
        if (peer) {
            const double peerMilliseconds = peerLoad(peerText);
            if (peerMilliseconds < 0) {
                road.problems << QStringLiteral("QUiLoader made no form (is Qt's UiTools "
                                                "module missing from this build?)");
                completed = false;
                break;
            }
            peerTimes.push_back(peerMilliseconds);
        }
        completed = road.round(milliseconds, hostMilliseconds, traffic);
        if (!completed)
            break;
        for (int p = 0; p < PhaseCount; ++p) {
            times[size_t(p)].push_back(milliseconds[size_t(p)]);
            hostTimes[size_t(p)].push_back(hostMilliseconds[size_t(p)]);
            editorTimes[size_t(p)].push_back(milliseconds[size_t(p)]
                                             - hostMilliseconds[size_t(p)]);
        }
        if (r == 0)
            firstTraffic = traffic;
        else
            sameTraffic = sameTraffic && traffic == firstTraffic;
    }

    if (completed) {
        const GeneratedDesign &design = road.design();
        std::printf("bench_saveroad: %d fields in %d groups (%d field runs), seed %u, "
                    "%s dictionary, %zu rounds\n",
                    design.fieldCount, design.groupCount, design.fieldRuns, seed,
                    fileDictionary ? "file" : "in-memory", times[0].size());
        double total = 0;
        double totalInHost = 0;
        double totalInEditor = 0;
        for (int p = 0; p < PhaseCount; ++p) {
            const std::vector<double> &t = times[size_t(p)];
            const double wall = median(t);
            const double inHost = median(hostTimes[size_t(p)]);
            const double inEditor = median(editorTimes[size_t(p)]);
            total += wall;
            totalInHost += inHost;
            totalInEditor += inEditor;
            std::printf("  %s: median %.2f ms (fastest %.2f, slowest %.2f); in the host %.2f ms,"
                        " in the editor %.2f ms\n",
                        kPhaseNames[p], wall, *std::min_element(t.begin(), t.end()),
                        *std::max_element(t.begin(), t.end()), inHost, inEditor);
            printTraffic(firstTraffic[size_t(p)]);
        }
        int calls = 0;
        for (const HostTraffic &traffic : firstTraffic)
            calls += traffic.calls;
        std::printf("  whole road: %.2f ms (in the host %.2f ms, in the editor %.2f ms), %d host "
                    "calls\n",
                    total, totalInHost, totalInEditor, calls);
        std::printf("  design checks: %s, %d list lines; after the checks the design is %s "
                    "(%d fields flagged)\n",
                    road.checksPassed() ? "passed" : "failed", road.checkLines(),
                    road.changedAfterChecks() ? "changed" : "unchanged",
                    road.flaggedAfterChecks());
        std::printf("  setup: the editor's first load of the stored design found %d fields and "
                    "%d real groups changed\n",
                    road.firstLoadFields(), road.firstLoadGroups());
        // The check against the load, in the host, and a Save of one field
        // as its phases add up (the dump is not part of the road).
        const double loadInHost = median(hostTimes[Load]);
        std::printf("  check / load in the host: %.2f / %.2f ms = %.2f\n",
                    median(hostTimes[RowsCheck]), loadInHost,
                    loadInHost > 0 ? median(hostTimes[RowsCheck]) / loadInHost : 0.0);
        std::printf("  Save of one field (layout + checks + store): %.2f ms\n",
                    median(times[Layout]) + median(times[Checks]) + median(times[StoreOne]));
        if (!sameTraffic)
            std::printf("  note: later rounds made other host calls than the first\n");
        if (!peerTimes.empty()) {
            const double peerMedian = median(peerTimes);
            std::printf("  peer: QUiLoader making a form of %d line edits in %d group boxes: "
                        "median %.2f ms (fastest %.2f, slowest %.2f); load / peer %.2f\n",
                        design.fieldCount, qMax(1, design.groupCount), peerMedian,
                        *std::min_element(peerTimes.begin(), peerTimes.end()),
                        *std::max_element(peerTimes.begin(), peerTimes.end()),
                        peerMedian > 0 ? median(times[Load]) / peerMedian : 0.0);
        }
    }
    road.tearDown();
    for (const QString &problem : std::as_const(road.problems))
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return completed && road.problems.isEmpty() ? 0 : 1;
}
