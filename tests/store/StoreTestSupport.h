#pragma once

// What the tests of the fetchers and of the design rows share: a fixture
// with the platform doubles, the main window's seam over real NodeTrees and
// a simulated host; a host that answers the batch calls as the host's
// contract says; and the turning of a value string the store sends into the
// row image the host would give back.
//
// Header only, for the test executables of this folder.

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CallPath.h"
#include "host/HostTables.h"
#include "host/Kirv.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/FormVersions.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "store/globals.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/RecordImage.h"
#include "vemosim/VemoSimulator.h"

#include <algorithm>
#include <memory>

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace qme::test {

using sim::ArgKind;
using sim::CallArgs;
using sim::HandlerResult;
using sim::ImageMode;
using sim::VemoSimulator;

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
        glBytesPerChar = bytesPerChar;
        glSessionTiv = sessionTiv;
        glBackendGeneration = generation;
        glFormVersion = formVersion;
        glStoredFormVersion = 13;
        glEnumConstLimit = 0;
        gbDesignChanged = false;
        gResetTableDescriptions();
        gInitFormTableDescriptions();
        gInitTableDescriptions();
        gResetModelArrays();
        gaFieldTypes.assign(1, tEnumEntry());
        gaDataTypes.assign(1, tEnumEntry());

        gFormContext = tFormContext();
        gFormContext.sPackage = QStringLiteral("dm");
        gFormContext.sModule = QStringLiteral("ord");
        gFormContext.sFormCode = QStringLiteral("1110m0001");
        gFormContext.sDesignLanguage = QStringLiteral("2");
        gFormContext.sFormLanguage = QStringLiteral("2");
        gFormContext.sVrcVersion = QStringLiteral("D01 ");
        gFormContext.sVrcRelease = QStringLiteral("00");
        gFormContext.sVrcCustomer = QStringLiteral("    ");
        gFormContext.sMainTablePackage = QStringLiteral("dm");
        gFormContext.sMainTableModule = QStringLiteral("ord");
        gFormContext.sMainTableNumber = QStringLiteral("100");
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

    // The lines of the log so far, each without its time prefix.
    QStringList logLines() const
    {
        QFile file(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype dash = line.indexOf(QStringLiteral(") - "));
            if (dash >= 0)
                lines << line.mid(dash + 4).chopped(line.endsWith(QLatin1Char('\r')) ? 1 : 0);
        }
        return lines;
    }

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

} // namespace qme::test
