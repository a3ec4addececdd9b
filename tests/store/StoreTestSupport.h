#pragma once

// What the tests of the fetchers and of the design rows share: a fixture
// with the platform doubles, the main window's seam over real NodeTrees and
// a simulated host; a host that answers the batch calls as the host's
// contract says; and the turning of a value string the store sends into the
// row image the host would give back.
//
// What the tests of the design load and store share: a fixture of the
// demo form against the simulated host and its own dictionary, with the
// start-up's order of loading, a tree built from the loaded links, a
// Save-like driver and snapshots of the design tables.
//
// Header only, for the test executables of this folder.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/Kirv.h"
#include "host/ModelHostBridge.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/FormVersions.h"
#include "model/Items.h"
#include "model/Links.h"
#include "model/ModelArrays.h"
#include "model/SavePreparation.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "store/DesignLoad.h"
#include "store/DesignStore.h"
#include "store/DesignUpgrade.h"
#include "store/DomainFetchers.h"
#include "store/EnumCache.h"
#include "store/FieldRows.h"
#include "store/GroupRows.h"
#include "store/RowValues.h"
#include "store/StoreHooks.h"
#include "store/TextRows.h"
#include "store/globals.h"
#include "vemosim/CallText.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/KirvBuffer.h"
#include "vemosim/KirvService.h"
#include "vemosim/RecordImage.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>
#include <functional>
#include <memory>

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QStringList>
#include <QVariantMap>

namespace qme::test {

using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::ImageMode;
using sim::VemoSimulator;

// The data rows of a test run at 1 and 2 bytes per character, each with
// padded and compact record images: columns "bytesPerChar" and "mode".
inline void addBytesAndModeRows()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<ImageMode>("mode");

    QTest::newRow("padded") << 1 << ImageMode::Padded;
    QTest::newRow("compact") << 1 << ImageMode::Compact;
    QTest::newRow("padded, 2 bytes") << 2 << ImageMode::Padded;
    QTest::newRow("compact, 2 bytes") << 2 << ImageMode::Compact;
}

// Test texts write the double quote as ' where that keeps them readable.
inline QString q(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// The form key pairs of the demo form, as every design row begins.
inline QString demoKeyPairs()
{
    return q("''cpac'', ''dm'', ''cmod'', ''ord'', ''cfrm'', ''1110m0001'', ''clan'', ''2'', "
             "''vers'', ''D01 '', ''rele'', ''00'', ''cust'', ''    ''");
}

inline const QString kDemoForm = QStringLiteral("1110m0001");

// The lines of the log so far (QuilmrEd.txt in gsTempPath), each without
// its time prefix. A non-empty line without one is kept as it is when
// keepUnprefixed, left out otherwise.
inline QStringList readLogLines(bool keepUnprefixed)
{
    QFile file(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype dash = line.indexOf(QStringLiteral(") - "));
        if (dash >= 0)
            lines << line.mid(dash + 4);
        else if (keepUnprefixed && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// The form context of the demo form: form "1110m0001" of dm/ord, language
// "2", VRC "D01 "/"00"/"    ", main table dmord100.
inline void setDemoFormContext()
{
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = kDemoForm;
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sFormLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01 ");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("    ");
    gFormContext.sMainTablePackage = QStringLiteral("dm");
    gFormContext.sMainTableModule = QStringLiteral("ord");
    gFormContext.sMainTableNumber = QStringLiteral("100");
}

// ---- Fixture ---------------------------------------------------------------------

class StoreFixture
{
public:
    // Bytes per character, script TIV and backend generation decide the
    // registered descriptions; the form version what the rows carry.
    void setUp(qint32 bytesPerChar = 1, qint32 sessionTiv = 1075, qint32 generation = 5,
               qint32 formVersion = 13)
    {
        platform = std::make_unique<TestPlatform>();
        messages = std::make_unique<RecordingMessageService>();
        window = std::make_unique<RecordingMainWindow>();
        gsTempPath = platform->files->tempPath();
        gbLogging = false;
        gbLogFirstWrite = false;
        glFormVersion = formVersion;
        glStoredFormVersion = 13;
        glEnumConstLimit = 0;
        gbDesignChanged = false;
        registerTableDescriptions(bytesPerChar, sessionTiv, generation);
        gResetModelArrays();
        gaFieldTypes.assign(1, tEnumEntry());
        gaDataTypes.assign(1, tEnumEntry());

        setDemoFormContext();
        gFormContext.sFormDescription = QStringLiteral("Orders");

        VemoSimulator::Config config;
        config.bytesPerChar = bytesPerChar;
        host = std::make_shared<VemoSimulator>(config);
        goVemoApplication = host;
        gResetKirvModule();
        glObjectSet = 1;
    }

    void tearDown()
    {
        goVemoApplication.reset();
        host.reset();
        gbLogging = false;
        glObjectSet = 0;
        gResetKirvModule();
        window.reset();
        messages.reset();
        platform.reset();
    }

    // Logging on, into the temporary folder of the platform doubles.
    void logToFile() { gbLogging = true; }

    // The lines of the log so far, each without its time prefix; lines
    // without one are left out.
    QStringList logLines() const { return readLogLines(false); }

    // The calls of function in the call log, in order.
    QStringList callTexts(const QString &function) const
    {
        QStringList texts;
        for (const sim::CallLogEntry &e : host->callLog()) {
            if (e.callText.startsWith(function + QLatin1Char('(')))
                texts << e.callText;
        }
        return texts;
    }

    // The messages shown, as "kind.number p1".
    QStringList shownMessages() const
    {
        QStringList shown;
        for (const RecordingMessageService::Record &r : messages->records)
            shown << QStringLiteral("%1.%2 %3").arg(r.kind).arg(r.number).arg(r.p1);
        return shown;
    }

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<RecordingMessageService> messages;
    std::unique_ptr<RecordingMainWindow> window;
    std::shared_ptr<VemoSimulator> host;
};

// ---- Value strings and row images ------------------------------------------------

// One pair of a value string: a text (from its data-access literal) or a
// number.
struct ValuePair
{
    QString column;
    QVariant value; // QString or qint64
};

// Reads a value string ("col", value, "col", value, ...) as the store sends
// it. False when it does not read as pairs.
inline bool readValuePairs(const QString &values, QList<ValuePair> &pairs)
{
    pairs.clear();
    qsizetype pos = 0;
    const auto readItem = [&](QVariant &item) {
        if (values.mid(pos, 2) == QLatin1String("\"\"")) {
            pos += 2;
            QString text;
            for (;;) {
                if (pos >= values.size())
                    return false;
                if (values.mid(pos, 4) == QLatin1String("\"\"\"\"")) {
                    text += QLatin1Char('"');
                    pos += 4;
                } else if (values.mid(pos, 2) == QLatin1String("\"\"")) {
                    pos += 2;
                    break;
                } else {
                    text += values.at(pos++);
                }
            }
            item = text;
            return true;
        }
        const qsizetype start = pos;
        if (pos < values.size() && values.at(pos) == QLatin1Char('-'))
            ++pos;
        while (pos < values.size() && values.at(pos).isDigit())
            ++pos;
        if (pos == start)
            return false;
        item = values.mid(start, pos - start).toLongLong();
        return true;
    };
    const auto separator = [&]() {
        if (values.mid(pos, 2) != QLatin1String(", "))
            return false;
        pos += 2;
        return true;
    };
    while (pos < values.size()) {
        QVariant column, value;
        if (!readItem(column) || column.typeId() != QMetaType::QString || !separator()
            || !readItem(value))
            return false;
        pairs.append({column.toString(), value});
        if (pos < values.size() && !separator())
            return false;
    }
    return true;
}

inline QVariantMap rowOf(const QList<ValuePair> &pairs)
{
    QVariantMap row;
    for (const ValuePair &p : pairs)
        row.insert(p.column, p.value);
    return row;
}

// The image the host gives back for the columns of layout that the editor
// describes: the host's own image cut to the editor's record length.
inline sim::ImageWrite hostImage(const QString &layout, QVariantMap row, qint32 bytesPerChar,
                                 ImageMode mode)
{
    // Columns the host keeps but this editor does not send are empty.
    if (const sim::ImageLayout *l = sim::findImageLayout(layout)) {
        for (const sim::CatalogColumn &c : l->columns) {
            if (!row.contains(c.name))
                row.insert(c.name, c.isNumber() ? QVariant(qint64(0)) : QVariant(QString()));
        }
    }
    sim::ImageWrite image = sim::writeRecordImage(layout, row, bytesPerChar, mode);
    // The columns the editor does not describe come last: the host leaves
    // them out of what the editor's query names.
    if (image.ok() && image.image.size() > mGetRecordLength(layout))
        image.image = image.image.left(mGetRecordLength(layout));
    return image;
}

// ---- The host's batch calls ---------------------------------------------------------

struct HostLabel
{
    QString text;
    qint32 length = 0;
    qint32 height = 0;
};

struct HostColumn
{
    QString domainPackage;
    QString domainCode;
    bool mandatory = false;
    QString referencePackage; // blank: refers to no table
    qint32 depth = 1;
    QString initialValue;
};

struct HostConstant
{
    qint32 value = 0;
    QString name;
    QString description;
};

struct HostDomain
{
    qint32 dataType = 0;
    bool checkBox = false;
    QString displayFormat;
    qint32 digb = 0;
    qint32 diga = 0;
    qint32 length = 0;
    qint32 displayFormatLength = 0;
    bool segmented = false;
    qint32 yesValue = 0;
    QList<HostConstant> constants;
};

inline HostDomain hostDomain(qint32 dataType, qint32 digb = 0, qint32 diga = 0, qint32 length = 0,
                             const QString &displayFormat = QString(),
                             qint32 displayFormatLength = 0)
{
    HostDomain d;
    d.dataType = dataType;
    d.digb = digb;
    d.diga = diga;
    d.length = length;
    d.displayFormat = displayFormat;
    d.displayFormatLength = displayFormatLength;
    return d;
}

// Answers get.label.set, get.group.labels.set, get.tablefield.set,
// get.domains, get.enum.set and vemo.format from its tables, in place of
// the request records and padded with blanks to the batch received;
// multibyte texts padded or compact. Keeps every batch it was sent.
class BatchHost
{
public:
    BatchHost(VemoSimulator &host, qint32 bytesPerChar, ImageMode mode)
        : m_host(host), m_bytesPerChar(bytesPerChar), m_mode(mode)
    {
        using K = ArgKind;
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.label.set"),
                                {K::TextIn, K::NumberIn, K::TextOut},
                                [this](const CallArgs &a) { return labelSet(a); });
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.group.labels.set"),
                                {K::TextIn, K::NumberIn, K::TextOut},
                                [this](const CallArgs &a) { return groupLabelSet(a); });
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.tablefield.set"),
                                {K::TextIn, K::TextIn, K::TextIn, K::TextOut},
                                [this](const CallArgs &a) { return tableFieldSet(a); });
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.domains"), {K::TextOut},
                                [this](const CallArgs &a) { return domainSet(a); });
        m_host.registerFunction(kLibExtInt, QStringLiteral("get.enum.set"),
                                {K::TextOut, K::NumberIn},
                                [this](const CallArgs &a) { return enumSet(a); });
        m_host.registerFunction(kLibExtInt, QStringLiteral("vemo.format"),
                                {K::NumberIn, K::TextIn, K::NumberIn, K::NumberIn},
                                [this](const CallArgs &a) {
                                    HandlerResult r;
                                    r.returnValue = QString::number(formatLength(
                                        a.number(0), a.text(1), a.number(2), a.number(3)));
                                    return r;
                                });
    }

    // Keyed by package and label code, "dm|dmorno".
    QHash<QString, HostLabel> labels;
    // Tab and frame texts of group labels, keyed as labels.
    QHash<QString, QPair<QString, QString>> groupLabels;
    // Keyed by table code and column, "dmord100.orno".
    QHash<QString, HostColumn> columns;
    // Keyed by package and code, "dmorno".
    QHash<QString, HostDomain> domains;
    // The answer of vemo.format.
    std::function<qint32(qint32 type, const QString &format, qint32 maxd, qint32 maxi)> formatLength
        = [](qint32, const QString &format, qint32, qint32) { return qint32(format.size()); };

    // Every batch received, per function.
    QHash<QString, QStringList> received;

private:
    qint32 width(const char *set, const char *column) const
    {
        const sim::ImageLayout *layout = sim::findImageLayout(QLatin1String(set));
        for (const sim::CatalogColumn &c : layout->columns) {
            if (c.name == QLatin1String(column))
                return c.multibyte ? c.width * m_bytesPerChar : c.width;
        }
        return 0;
    }

    QString image(const char *layout, const QVariantMap &row) const
    {
        const sim::ImageWrite w
            = sim::writeRecordImage(QLatin1String(layout), row, m_bytesPerChar, m_mode);
        if (!w.ok())
            qWarning("test host: %s", qPrintable(w.reason));
        return w.image;
    }

    // A multibyte text as the host writes it.
    QString multibyte(const QString &text, qint32 columnWidth) const
    {
        return (m_mode == ImageMode::Padded ? text.leftJustified(columnWidth) : text)
            + sim::kImageTerminator;
    }

    HandlerResult answer(const QString &batch, const QString &written, int output) const
    {
        HandlerResult r;
        r.returnValue = QStringLiteral("0");
        r.textOutputs.insert(output, written.leftJustified(batch.size()));
        return r;
    }

    HandlerResult labelSet(const CallArgs &a)
    {
        const QString batch = a.text(2);
        received[QStringLiteral("get.label.set")] << batch;
        const qint32 length = mGetRecordLength(QStringLiteral("labelset"));
        QString written;
        for (qsizetype at = 0; at + length <= batch.size(); at += length) {
            const QString package = batch.mid(at, 2);
            const QString code = batch.mid(at + 2, 17);
            const auto found = labels.constFind(package.trimmed() + '|' + code.trimmed());
            const bool known = found != labels.constEnd();
            written += image("labelset",
                             {{"cpac", package},
                              {"clab", code},
                              {"leng", known ? found->length : batch.mid(at + 19, 3).toLongLong()},
                              {"lhgt", known ? found->height : batch.mid(at + 22, 3).toLongLong()},
                              {"desc", known ? found->text : QString()}});
        }
        return answer(batch, written, 2);
    }

    HandlerResult groupLabelSet(const CallArgs &a)
    {
        const QString batch = a.text(2);
        received[QStringLiteral("get.group.labels.set")] << batch;
        const qint32 length = mGetRecordLength(QStringLiteral("grouplabelset"));
        QString written;
        for (qsizetype at = 0; at + length <= batch.size(); at += length) {
            const QString package = batch.mid(at, 2);
            const QString code = batch.mid(at + 2, 17);
            const QString key = package.trimmed() + '|' + code.trimmed();
            QString tab, frame;
            if (groupLabels.contains(key)) {
                tab = groupLabels.value(key).first;
                frame = groupLabels.value(key).second;
            } else if (labels.contains(key)) {
                tab = frame = labels.value(key).text;
            }
            written += image("grouplabelset",
                             {{"cpac", package}, {"clab", code}, {"tdsc", tab}, {"fdsc", frame}});
        }
        return answer(batch, written, 2);
    }

    HandlerResult tableFieldSet(const CallArgs &a)
    {
        const QString batch = a.text(3);
        received[QStringLiteral("get.tablefield.set")] << batch;
        const qint32 length = mGetRecordLength(QStringLiteral("tabelveldset"));
        QString written;
        for (qsizetype at = 0; at + length <= batch.size(); at += length) {
            const QString name = batch.mid(at, 16);
            const QString key = name.left(8) + '.' + name.mid(8).trimmed();
            const auto found = columns.constFind(key);
            if (found == columns.constEnd()) {
                written += name + QString(20, u' ')
                    + multibyte(QString(), width("tabelveldset", "iniv"));
                continue;
            }
            written += image("tabelveldset",
                             {{"fldn", name},
                              {"pacd", found->domainPackage},
                              {"cdom", found->domainCode},
                              {"mand", found->mandatory ? 1 : 2},
                              {"pcrf", found->referencePackage},
                              {"nrel", found->depth},
                              {"iniv", found->initialValue}});
        }
        return answer(batch, written, 3);
    }

    HandlerResult domainSet(const CallArgs &a)
    {
        const QString batch = a.text(0);
        received[QStringLiteral("get.domains")] << batch;
        const qint32 length = mGetRecordLength(QStringLiteral("domainset"));
        QString written;
        for (qsizetype at = 0; at + length <= batch.size(); at += length) {
            const QString key = batch.mid(at, 14);
            const auto found = domains.constFind(key.trimmed());
            const HostDomain d = found != domains.constEnd() ? *found : hostDomain(-1);
            written += image("domainset",
                             {{"pacd", key},
                              {"dtyp", d.dataType},
                              {"chkb", found != domains.constEnd() ? (d.checkBox ? 1 : 2) : 0},
                              {"difo", d.displayFormat},
                              {"digb", d.digb},
                              {"diga", d.diga},
                              {"leng", d.length},
                              {"difl", d.displayFormatLength},
                              {"segm", found != domains.constEnd() ? (d.segmented ? 1 : 2) : 0},
                              {"ncns", qint32(d.constants.size())}});
        }
        return answer(batch, written, 0);
    }

    HandlerResult enumSet(const CallArgs &a)
    {
        const QString batch = a.text(0);
        received[QStringLiteral("get.enum.set")] << batch;
        const qint32 entry = 4 + 15 + 40 * m_bytesPerChar + 1;
        QString written;
        qsizetype at = 0;
        while (at < batch.size() && batch.at(at) != u' ') {
            qsizetype next = at + 14;
            while (next < batch.size() && batch.at(next) == u' ')
                ++next;
            const QString key = batch.mid(at, 14);
            const qsizetype room = (next - at - 17) / entry;
            const HostDomain d = domains.value(key.trimmed());
            QList<HostConstant> constants = d.constants;
            std::sort(
                constants.begin(), constants.end(),
                [](const HostConstant &x, const HostConstant &y) { return x.value < y.value; });
            written += key + QStringLiteral("%1").arg(d.yesValue, 3, 10, QLatin1Char('0'));
            for (qsizetype i = 0; i < constants.size() && i < room; ++i) {
                const HostConstant &c = constants.at(i);
                written += QStringLiteral("%1").arg(c.value, 4, 10, QLatin1Char('0'))
                    + c.name.leftJustified(15) + multibyte(c.description, 40 * m_bytesPerChar);
            }
            at = next;
        }
        return answer(batch, written, 0);
    }

    VemoSimulator &m_host;
    qint32 m_bytesPerChar;
    ImageMode m_mode;
};

// The image of the row a value string writes, as the host gives it back
// for the editor's description of layout; empty, with the reason in error,
// when the host would not take it.
inline QString imageOfValues(const QString &layout, const QString &values, qint32 bytesPerChar,
                             ImageMode mode, QString &error)
{
    QList<ValuePair> pairs;
    if (!readValuePairs(values, pairs)) {
        error = QStringLiteral("not a value string: ") + values;
        return QString();
    }
    const sim::ImageWrite image = hostImage(layout, rowOf(pairs), bytesPerChar, mode);
    error = image.reason;
    return image.image;
}

// The value of column in a value string; invalid when it has none.
inline QVariant valueOf(const QString &values, const QString &column)
{
    QList<ValuePair> pairs;
    readValuePairs(values, pairs);
    for (const ValuePair &p : pairs) {
        if (p.column == column)
            return p.value;
    }
    return QVariant();
}

// Answers the data-access query calls: every query is number 3 and reads
// rows, mode 1 from the first row, mode 2 from where the last fetch ended.
class QueryHost
{
public:
    explicit QueryHost(VemoSimulator &host)
    {
        using K = ArgKind;
        host.registerFunction(kLibSam, QStringLiteral("am_define_full_query"),
                              {K::NumberIn, K::TextIn, K::TextIn, K::TextIn, K::TextIn},
                              [](const CallArgs &) {
                                  HandlerResult r;
                                  r.returnValue = QStringLiteral("3");
                                  return r;
                              });
        host.registerFunction(
            kLibSam, QStringLiteral("am_query_fetch"),
            {K::NumberIn, K::NumberIn, K::NumberIn, K::NumberIn, K::NumberIn, K::TextOut},
            [this](const CallArgs &a) {
                if (a.number(2) == 1)
                    m_next = 0;
                const qsizetype count = qMin<qsizetype>(a.number(3), rows.size() - m_next);
                HandlerResult r;
                r.returnValue
                    = QString::number(fetchAnswer.isEmpty() ? count : fetchAnswer.toInt());
                r.textOutputs.insert(5, rows.mid(m_next, count).join(QString()));
                m_next += count;
                return r;
            });
        host.registerFunction(kLibSam, QStringLiteral("am_query_close"), {K::NumberIn, K::NumberIn},
                              [](const CallArgs &) {
                                  HandlerResult r;
                                  r.returnValue = QStringLiteral("0");
                                  return r;
                              });
    }

    QStringList rows;
    // When set, every fetch answers this count instead.
    QString fetchAnswer;

private:
    qsizetype m_next = 0;
};

// ---- A design against the simulated host ---------------------------------------

// The design tables of a form, in the order the store opens them.
inline const QStringList kDesignTables {
    QStringLiteral("kxadv315"), QStringLiteral("kxadv301"), QStringLiteral("kxadv302"),
    QStringLiteral("kxadv308"), QStringLiteral("kxadv316"),
};

// The rows of each design table of a form, keyed by table.
using DesignRows = QMap<QString, QList<QVariantMap>>;

// The form key columns of a design row of the demo package and VRC as the
// dictionary holds them (trailing blanks left out), added to row.
inline QVariantMap keyedRow(const QString &form, QVariantMap row)
{
    row.insert(QStringLiteral("clan"), QStringLiteral("2"));
    row.insert(QStringLiteral("cpac"), QStringLiteral("dm"));
    row.insert(QStringLiteral("vers"), QStringLiteral("D01"));
    row.insert(QStringLiteral("rele"), QStringLiteral("00"));
    row.insert(QStringLiteral("cust"), QString());
    row.insert(QStringLiteral("cmod"), QStringLiteral("ord"));
    row.insert(QStringLiteral("cfrm"), form);
    return row;
}

// The flags of the store, per record, as one comparable list of texts.
inline QStringList storeFlags()
{
    QStringList flags;
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        flags << QStringLiteral("g%1 %2 stored %3 changed %4")
                     .arg(i)
                     .arg(g.Grpi)
                     .arg(g.bStored)
                     .arg(g.bChanged);
    }
    for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
        const tField &f = gaFields[size_t(i)];
        flags << QStringLiteral("f%1 %2 stored %3 302 %4/%5/%6 changed %7 %8%9%10")
                     .arg(i)
                     .arg(f.lFieldId)
                     .arg(f.bStored)
                     .arg(f.b302Loaded)
                     .arg(f.b302Exists)
                     .arg(f.bRemove302)
                     .arg(f.bChanged)
                     .arg(f.bChanged301)
                     .arg(f.bChanged302)
                     .arg(f.bChanged308);
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        const tSpecificCommand &c = gaSpecificCommands[i];
        flags << QStringLiteral("c%1 %2 stored %3 changed %4")
                     .arg(i)
                     .arg(c.lLinkId)
                     .arg(c.bStored)
                     .arg(c.bChanged);
    }
    return flags;
}

inline QString fieldRows(qint32 slot)
{
    return msBuild301Values(qint16(slot)) + QLatin1Char('|') + msBuild308Values(qint16(slot))
        + QLatin1Char('|') + msBuild302Values(qint16(slot));
}

// What the host holds of the model, as the store would write it: every
// live group's row and host copies, every live field's three rows and host
// copies, every kept command's row members, and the tree. Two models that
// give the same lines are equal after a reload: the format's own
// asymmetries are in the rows already.
inline QStringList hostHeldModel(const NodeTree &tree)
{
    QStringList lines;
    for (size_t i = 0; i < gaGroups.size(); ++i) {
        const tGroup &g = gaGroups[i];
        if (g.Grpi == -1)
            continue;
        mBuildGroupValues(qint16(i));
        lines << QStringLiteral("group %1: %2").arg(i).arg(gsRecordValues)
              << QStringLiteral("group %1 host: %2 %3 %4 %5 %6 %7 %8 %9 %10")
                     .arg(i)
                     .arg(g.nHostGroupWidth)
                     .arg(g.nHostGrpi)
                     .arg(g.nHostFirstField)
                     .arg(g.nHostChildGroup)
                     .arg(g.nHostNextGroup)
                     .arg(g.nHostPreviousGroup)
                     .arg(g.nHostParentGroup)
                     .arg(g.nHostGroupLevel)
                     .arg(g.bHostCheckBoxesOnly);
    }
    for (qint32 slot = 1; slot <= giNrOfFields; ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId == -1)
            continue;
        lines << QStringLiteral("field %1: %2").arg(slot).arg(fieldRows(slot))
              << QStringLiteral("field %1 host: %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                     .arg(slot)
                     .arg(f.nHostGrpi)
                     .arg(f.nHostChildField)
                     .arg(f.nHostNextField)
                     .arg(f.nHostParentField)
                     .arg(f.bHostFollowUp)
                     .arg(f.nHostOmod)
                     .arg(f.nHostFieldXPos)
                     .arg(f.nHostFieldYPos)
                     .arg(f.nHostLabelXPos)
                     .arg(f.nHostFieldEndPos)
                     .arg(f.nHostColumnId);
    }
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        const tSpecificCommand &c = gaSpecificCommands[i];
        if (c.lLinkId == -1)
            continue;
        lines << QStringLiteral("command %1: %2 %3 %4 %5")
                     .arg(c.nSequenceNumber)
                     .arg(c.nCommandType)
                     .arg(c.sSpecificCommand)
                     .arg(c.lLinkId)
                     .arg(c.lHostLinkId);
    }
    // The tree in pre-order, each node with its depth.
    std::function<void(const Node *)> walk = [&](const Node *node) {
        for (; node; node = node->next()) {
            lines << QStringLiteral("node %1 at depth %2").arg(node->key()).arg(node->depth());
            walk(node->firstChild());
        }
    };
    walk(tree.firstRootNode());
    return lines;
}

// What the host received for the design tables, in order, one entry per
// record of every execute.kirv.set ("insert", "update" or "delete", the
// table of its object set and the row's grpi, sequ or sern), per direct
// kxadv302 write ("direct insert kxadv302 5") and per send itself ("flush"
// without commit, "commit").
// What one store that writes sends, as sentRecords lists it: the empty
// send that opens its transaction, its records (and flushes), the last
// buffer sent without commit (the rows are read back before the commit),
// and the commit.
inline QStringList storeTraffic(const QStringList &records)
{
    return QStringList {QStringLiteral("flush")} + records
        + QStringList {QStringLiteral("flush"), QStringLiteral("commit")};
}

inline QStringList sentRecords(const sim::VemoSimulator &host)
{
    static const QRegularExpression keyColumn(
        QStringLiteral("\"(grpi|sequ|sern)\", (-?\\d+)"));
    const auto rowNumber = [](const QString &text) {
        const QRegularExpressionMatch match = keyColumn.match(text);
        return match.hasMatch() ? match.captured(2) : QStringLiteral("?");
    };
    QHash<qint32, QString> tables;
    QString prefix;
    QStringList sent;
    for (const sim::CallLogEntry &e : host.callLog()) {
        const sim::ParseResult parsed = sim::parseCallText(e.callText);
        if (!parsed.ok || parsed.call.arguments.isEmpty())
            continue;
        const QString &name = parsed.call.name;
        const sim::CallArgument &first = parsed.call.arguments.first();
        if (name == QLatin1String("am_open_object_set")) {
            tables.insert(e.returnValue.toInt(), first.text);
        } else if (name == QLatin1String("execute.kirv.set")) {
            const sim::KirvBufferRead read = sim::readKirvBuffer(first.text, prefix);
            if (!read.ok()) {
                sent << QStringLiteral("unreadable buffer: ") + read.reason;
                continue;
            }
            prefix = read.prefix;
            for (const sim::KirvRecord &r : read.records) {
                const char *operation = r.operation == sim::KirvOperation::Insert ? "insert"
                    : r.operation == sim::KirvOperation::Update                  ? "update"
                                                                                 : "delete";
                sent << QStringLiteral("%1 %2 %3")
                            .arg(QLatin1String(operation), tables.value(r.objectSet),
                                 rowNumber(r.operation == sim::KirvOperation::Delete ? r.keys
                                                                                     : r.keys + r.values));
            }
            const bool commit = parsed.call.arguments.size() > 1
                && parsed.call.arguments.at(1).number == 1;
            sent << (commit ? QStringLiteral("commit") : QStringLiteral("flush"));
        } else if (name == QLatin1String("insert.kxadv302")
                   || name == QLatin1String("update.kxadv302")) {
            const qsizetype sequ = 7;
            sent << QStringLiteral("direct %1 kxadv302 %2")
                        .arg(name.section(QLatin1Char('.'), 0, 0))
                        .arg(parsed.call.arguments.size() > sequ
                                 ? parsed.call.arguments.at(sequ).number
                                 : -1);
        }
    }
    return sent;
}

// Fills tree from the links of the model, as the main window's fill does
// after a load: the form is the root "g_0"; under a group its group chain
// from lChildGroup (a virtual group gives its fields directly, any other
// group its node, filled in turn), then its own field chain from
// lFirstField; under each field its child chain. Sets sNodeKey of what it
// places and iNrOfSubGroups. A link met twice ends its chain.
class LinkTreeBuilder
{
public:
    explicit LinkTreeBuilder(NodeTree &tree) : m_tree(tree) { }

    void build()
    {
        m_tree.clear();
        m_groups.clear();
        m_fields.clear();
        for (tGroup &g : gaGroups) {
            g.sNodeKey.clear();
            g.iNrOfSubGroups = 0;
        }
        for (tField &f : gaFields)
            f.sNodeKey.clear();
        if (gaGroups.empty())
            return;
        gaGroups[0].sNodeKey = gsGroupKey(0);
        Node *form = m_tree.add(nullptr, NodeTree::Last, gaGroups[0].sNodeKey, QStringLiteral("form"));
        m_groups.insert(0);
        fillGroup(form, 0);
    }

private:
    void fillGroup(Node *node, qint32 index)
    {
        qint32 number = gaGroups[size_t(index)].lChildGroup;
        while (number > 0 && size_t(number - 1) < gaGroups.size() && !m_groups.contains(number - 1)) {
            const qint32 child = number - 1;
            m_groups.insert(child);
            tGroup &g = gaGroups[size_t(child)];
            if (g.bVirtualGroup) {
                fillFields(node, g.lFirstField);
            } else {
                g.sNodeKey = gsGroupKey(child);
                Node *groupNode = m_tree.add(node, NodeTree::Last, g.sNodeKey, g.sLabelCode);
                ++gaGroups[size_t(index)].iNrOfSubGroups;
                fillGroup(groupNode, child);
            }
            number = g.lNextGroup;
        }
        fillFields(node, gaGroups[size_t(index)].lFirstField);
    }

    void fillFields(Node *parent, qint32 omod)
    {
        while (omod > 0) {
            const qint32 slot = gvFieldIndexByOmod(omod);
            if (slot <= 0 || size_t(slot) >= gaFields.size() || m_fields.contains(slot))
                return;
            m_fields.insert(slot);
            tField &f = gaFields[size_t(slot)];
            f.sNodeKey = gsFieldKey(slot);
            Node *node = m_tree.add(parent, NodeTree::Last, f.sNodeKey, f.sFieldName);
            fillFields(node, f.lChildField);
            omod = f.lNextField;
        }
    }

    NodeTree &m_tree;
    QSet<qint32> m_groups;
    QSet<qint32> m_fields;
};

// The demo form against a simulated host on a dictionary of its own: the
// platform doubles, the message service and main window doubles, the
// model's bridge to the host with the store's hooks, the form context of
// the demo form (form "1110m0001", language "2", VRC "D01 "/"00"/"    ",
// main table dmord100) and the versions of its session (script TIV 1300,
// backend generation 5, form version 13).
class DesignHostFixture
{
public:
    using Contents = sim::test::VemoDictionaryFixture::Contents;

    // Everything but the host; rows can be added to the dictionary before
    // startHost(). False, with reason(), when the dictionary cannot be made.
    bool create(int bytesPerChar = 1, Contents contents = Contents::Bare,
                ImageMode mode = ImageMode::Padded)
    {
        platform = std::make_unique<TestPlatform>();
        messages = std::make_unique<RecordingMessageService>();
        window = std::make_unique<RecordingMainWindow>();
        bridge = std::make_unique<ModelHostBridge>();
        gInstallStoreHooks(*bridge);
        m_previousServices = installModelHostServices(bridge.get());
        m_mode = mode;
        gsTempPath = platform->files->tempPath();
        gbLogging = false;
        gbLogFirstWrite = false;

        gResetKirvModule();
        gResetModelArrays();
        setDemoFormContext();
        gsUserLanguage = QStringLiteral("2");
        glSessionTiv = 1300;
        glBackendGeneration = 5;
        glBytesPerChar = bytesPerChar;
        glFormVersion = 13;
        glStoredFormVersion = 13;
        glEnumConstLimit = 0;
        gbDesignChanged = false;
        gbPreviewLayout = false;
        gaCommandTypes.assign(5, tEnumEntry());
        const char *types[] = {"", "session", "group", "field", "menu"};
        for (int i = 1; i < 5; ++i) {
            gaCommandTypes[size_t(i)].sName = QLatin1String(types[i]);
            gaCommandTypes[size_t(i)].lValue = i;
        }
        if (!dictionary.create(bytesPerChar, contents)) {
            m_reason = dictionary.reason();
            return false;
        }
        return true;
    }

    // The host on the dictionary, the descriptions registered and the
    // session's object set on kxadv301 opened. False, with reason(), when
    // the object set cannot be opened.
    bool startHost()
    {
        host = std::make_shared<sim::VemoSimulator>(
            dictionary.config(glBytesPerChar, m_mode));
        goVemoApplication = host;
        gResetTableDescriptions();
        gInitFormTableDescriptions();
        gInitTableDescriptions();
        glObjectSet = glKirvOpenObjectSet(QStringLiteral("kxadv301"));
        if (glObjectSet <= 0) {
            m_reason = QStringLiteral("the session's object set was not opened");
            return false;
        }
        return true;
    }

    void destroy()
    {
        glObjectSet = 0;
        gResetKirvModule();
        goVemoApplication.reset();
        host.reset();
        dictionary = sim::test::VemoDictionaryFixture();
        gResetModelArrays();
        gaCommandTypes.assign(1, tEnumEntry());
        gFormContext = tFormContext();
        gbLogging = false;
        gbPreviewLayout = false;
        if (bridge)
            installModelHostServices(m_previousServices);
        bridge.reset();
        window.reset();
        messages.reset();
        platform.reset();
    }

    QString reason() const { return m_reason; }

    // The order of the start-up from the enumerations to the design ready
    // for the tree: the enumerations, the design load, the constants of the
    // domains, the sync with the domains and the upgrade of an older
    // design (a newer one marks the form's record and the design changed).
    // The result of the load; false as well when the stored version is
    // above 13, where the program would end.
    bool startUp()
    {
        gENUM_FillEnums();
        gbDesignChanged = false;
        glStoredFormVersion = 13;
        const bool loaded = gLoadDesignDefinitions();
        if (glStoredFormVersion > 13)
            return false;
        gFetchEnumConstants();
        gSyncFieldsWithDomains();
        if (glStoredFormVersion < glFormVersion) {
            gUpgradeGroups();
            gUpgradeFields();
        } else if (glStoredFormVersion > glFormVersion) {
            gaGroups[0].bChanged = true;
            gbDesignChanged = true;
        }
        platform->busy.setBusy(false);
        return loaded;
    }

    // The main tree (the window's tvwGroups) from the model's links.
    void buildTree() { LinkTreeBuilder(window->groups).build(); }
    NodeTree &tree() { return window->groups; }

    // What Save does before the store: the links rebuilt from the main
    // tree (the layout calculation does that first; the positions it
    // computes are left as they are), then the preparation.
    void prepare()
    {
        QVERIFY(gRebuildPointers());
        QVERIFY(gPrepareSave());
    }

    // What Save does around the store: the preparation, the store, and on
    // a failed store the abort and, when the host answers it with 0, the
    // roll-back. The store's result.
    bool save()
    {
        prepare();
        return storeAsSave();
    }

    // Save's store step alone, for a model already prepared.
    bool storeAsSave()
    {
        if (gbStoreDesignDefinitions()) {
            gbDesignChanged = false;
            return true;
        }
        abortAnswer = glKirvAbortTransaction();
        if (abortAnswer == 0)
            gRollBackStoredFlags();
        return false;
    }

    // The rows of the design tables for the demo form key.
    QList<QVariantMap> rowsOf(const QString &table, const QString &form = kDemoForm) const
    {
        QList<QVariantMap> rows;
        const QVariantList key {QStringLiteral("2"), QStringLiteral("dm"), QStringLiteral("D01"),
                                QStringLiteral("00"), QString(), QStringLiteral("ord"), form};
        if (!dictionary.shared()->select(table, key, &rows).ok())
            rows = {QVariantMap {{QStringLiteral("select failed"), table}}};
        return rows;
    }

    DesignRows designRows(const QString &form = kDemoForm) const
    {
        DesignRows rows;
        for (const QString &table : kDesignTables)
            rows.insert(table, rowsOf(table, form));
        return rows;
    }

    // Logging on, into the temporary folder of the platform doubles.
    void logToFile() { gbLogging = true; }

    // The lines of the log so far, each without its time prefix; a line
    // without one (but for empty ones) as it is.
    QStringList logLines() const { return readLogLines(true); }

    // The calls whose text begins with prefix, in order.
    QStringList callsOf(const QString &prefix) const
    {
        QStringList calls;
        for (const sim::CallLogEntry &e : host->callLog()) {
            if (e.callText.startsWith(prefix))
                calls.append(e.callText);
        }
        return calls;
    }

    // The parameters of the status messages number, in order.
    QStringList statusTexts(qint32 number) const
    {
        QStringList texts;
        for (const RecordingMessageService::Record &r : messages->records) {
            if (r.kind == 4 && r.number == number)
                texts.append(r.p1);
        }
        return texts;
    }

    sim::KirvService &kirv() const { return *sim::KirvService::of(*host); }

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<RecordingMessageService> messages;
    std::unique_ptr<RecordingMainWindow> window;
    std::unique_ptr<ModelHostBridge> bridge;
    sim::test::VemoDictionaryFixture dictionary;
    std::shared_ptr<sim::VemoSimulator> host;
    // The answer of the abort of the last failed save; -1 before one.
    qint32 abortAnswer = -1;

private:
    ModelHostServices *m_previousServices = nullptr;
    ImageMode m_mode = ImageMode::Padded;
    QString m_reason;
};

} // namespace qme::test
