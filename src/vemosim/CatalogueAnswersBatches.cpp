// The batch look-ups: get.label.set, get.group.labels.set and
// get.tablefield.set. Each answers the request records of its batch one
// after the other from the start, in the sim's image mode, and fills the
// rest of the batch with blanks.

#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswersSupport.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/RecordImage.h"

#include <functional>

#include <QHash>

namespace qme::sim {

using namespace answers;

namespace {

const QString kLabels140 = QStringLiteral("kxadv140");
const QString kFields422 = QStringLiteral("kxadv422");

// Host Booleans in record images.
constexpr qint64 kYes = 1;
constexpr qint64 kNo = 2;

// The parts of a tabelveldset request's field name: package, module,
// table number and column.
constexpr qsizetype kPackageWidth = 2;
constexpr qsizetype kModuleWidth = 3;
constexpr qsizetype kNumberWidth = 3;
constexpr qsizetype kTableWidth = kPackageWidth + kModuleWidth + kNumberWidth;

// The kxadv422 rows of one table and, per column name, its last row.
struct TableColumns
{
    Rows fields;
    QHash<QString, qsizetype> lastRow;
};

// Answers one request record (never blank) into answer; a failure ends the batch.
using RecordAnswer = std::function<std::optional<HandlerResult>(
        const ImageLayout &layout, const QString &request, QString *answer)>;

// The batch of argument batchArgument answered record by record.
HandlerResult answerBatch(const Dictionary &dictionary, const CallArgs &args, int batchArgument,
                          const QString &layoutName, const RecordAnswer &answerRecord)
{
    const QString batch = args.text(batchArgument);
    const ImageLayout *layout = findImageLayout(layoutName);
    if (!layout)
        return hostError(HostError::UnknownTableOrColumn,
                         QStringLiteral("no layout %1").arg(layoutName));
    const qsizetype length = layout->recordLength(dictionary.bytesPerChar());
    QString answered;
    for (qsizetype at = 0; at + length <= batch.size(); at += length) {
        const QString request = batch.mid(at, length);
        if (request.trimmed().isEmpty())
            continue;
        QString record;
        if (const auto failure = answerRecord(*layout, request, &record))
            return *failure;
        answered += record;
    }
    HandlerResult result = returning(0);
    result.textOutputs.insert(batchArgument,
                              answered.size() < batch.size() ? fitToLength(answered, batch.size())
                                                             : answered);
    return result;
}

// The columns of a request record, or why it cannot be read.
std::optional<HandlerResult> readRequest(const Dictionary &dictionary, const ImageLayout &layout,
                                         const QString &request, QVariantMap *values)
{
    const ImageRead read = readRecordImage(layout.name, request, dictionary.bytesPerChar());
    if (!read.ok())
        return hostError(read.error, QStringLiteral("%1: %2").arg(layout.name, read.reason));
    *values = read.values();
    return std::nullopt;
}

std::optional<HandlerResult> writeAnswer(const Dictionary &dictionary, ImageMode mode,
                                         const ImageLayout &layout, const QVariantMap &row,
                                         QString *answer)
{
    const ImageWrite image = writeRecordImage(layout.name, row, dictionary.bytesPerChar(), mode);
    if (!image.ok())
        return hostError(image.error, QStringLiteral("%1: %2").arg(layout.name, image.reason));
    *answer = image.image;
    return std::nullopt;
}

// The label get.label settles on for (length, height): the exact size,
// else with option 1 the nearest size of the code. Option -1 takes the
// nearest size as well: the table-field picker asks with a nominal size
// for whatever text the label has. Null when none.
const QVariantMap *findLabel(const QList<QVariantMap> &labels, qint64 length, qint64 height,
                             qint64 option)
{
    for (const QVariantMap &label : labels) {
        if (numberOf(label, "leng") == length && numberOf(label, "lhgt") == height)
            return &label;
    }
    if (option != 1 && option != -1)
        return nullptr;
    const QVariantMap *sameHeight = nullptr;
    const QVariantMap *anySize = nullptr;
    for (const QVariantMap &label : labels) {
        const qint64 lhgt = numberOf(label, "lhgt");
        const qint64 leng = numberOf(label, "leng");
        if (lhgt == height && leng <= length
            && (!sameHeight || leng > numberOf(*sameHeight, "leng")))
            sameHeight = &label;
        if (!anySize || lhgt < numberOf(*anySize, "lhgt")
            || (lhgt == numberOf(*anySize, "lhgt") && leng > numberOf(*anySize, "leng")))
            anySize = &label;
    }
    return sameHeight ? sameHeight : anySize;
}

} // namespace

void registerBatchAnswers(CatalogueAnswers &host)
{
    // get.label.set(language, option, batch): per labelset record cpac and
    // clab as sent, leng and lhgt of the label findLabel settles on, its
    // text; not found: the requested size and an empty text.
    host.registerLookup(
        kExtInt, QStringLiteral("get.label.set"), {TI, NI, TO},
        [&host](Dictionary &dictionary, const CallArgs &args) {
            const QString language = keyText(args, 0);
            const qint64 option = args.number(1);
            return answerBatch(
                dictionary, args, 2, QStringLiteral("labelset"),
                [&](const ImageLayout &layout, const QString &request, QString *answer) {
                    QVariantMap row;
                    if (const auto failure = readRequest(dictionary, layout, request, &row))
                        return failure;
                    const Rows labels = selectRows(
                        dictionary, kLabels140,
                        {language, textOf(row, "cpac"), textOf(row, "clab").trimmed()});
                    if (labels.failure)
                        return labels.failure;
                    row.insert("desc", QString());
                    if (const QVariantMap *label = findLabel(
                            labels.rows, numberOf(row, "leng"), numberOf(row, "lhgt"), option)) {
                        row.insert("leng", numberOf(*label, "leng"));
                        row.insert("lhgt", numberOf(*label, "lhgt"));
                        row.insert("desc", textOf(*label, "desc"));
                    }
                    return writeAnswer(dictionary, host.imageMode(), layout, row, answer);
                });
        });

    // get.group.labels.set(language, 40, batch): per grouplabelset record
    // cpac and clab as sent, the tab and frame texts of the group label,
    // else the label's text for both, else both empty.
    host.registerLookup(
        kExtInt, QStringLiteral("get.group.labels.set"), {TI, NI, TO},
        [&host](Dictionary &dictionary, const CallArgs &args) {
            const QString language = keyText(args, 0);
            return answerBatch(
                dictionary, args, 2, QStringLiteral("grouplabelset"),
                [&](const ImageLayout &layout, const QString &request, QString *answer) {
                    QVariantMap row;
                    if (const auto failure = readRequest(dictionary, layout, request, &row))
                        return failure;
                    const QString package = textOf(row, "cpac");
                    const QString code = textOf(row, "clab").trimmed();
                    row.insert("tdsc", QString());
                    row.insert("fdsc", QString());
                    const Rows group = querySim(
                        dictionary,
                        QStringLiteral("SELECT tdsc, fdsc FROM sim_group_labels "
                                       "WHERE clan = ? AND cpac = ? AND clab = ?"),
                        {language, package, code});
                    if (group.failure)
                        return group.failure;
                    if (!group.rows.isEmpty()) {
                        row.insert("tdsc", textOf(group.rows.first(), "tdsc"));
                        row.insert("fdsc", textOf(group.rows.first(), "fdsc"));
                    } else {
                        const Rows labels
                            = selectRows(dictionary, kLabels140, {language, package, code});
                        if (labels.failure)
                            return labels.failure;
                        if (!labels.rows.isEmpty()) {
                            row.insert("tdsc", textOf(labels.rows.first(), "desc"));
                            row.insert("fdsc", textOf(labels.rows.first(), "desc"));
                        }
                    }
                    return writeAnswer(dictionary, host.imageMode(), layout, row, answer);
                });
        });

    // get.tablefield.set(package, module, number, batch): the table comes
    // from each tabelveldset record (characters 1-8), the column from
    // characters 9-16; the arguments are not read. Per record the field
    // name as sent, the domain, mand (1/2), the reference package, the
    // depth (1 for no array) and the initial value of the column's highest
    // VRC; an unknown one: the field name, blanks and an empty initial value.
    host.registerLookup(
        kExtInt, QStringLiteral("get.tablefield.set"), {TI, TI, TI, TO},
        [&host](Dictionary &dictionary, const CallArgs &args) {
            // The columns of each table the batch names, read once per call:
            // a batch holds hundreds of columns of the same table.
            QHash<QString, TableColumns> tables;
            return answerBatch(
                dictionary, args, 3, QStringLiteral("tabelveldset"),
                [&](const ImageLayout &layout, const QString &request, QString *answer) {
                    const qsizetype nameWidth = layout.column(QStringLiteral("fldn"))->width;
                    const QString name = request.left(nameWidth);
                    const QString column = name.mid(kTableWidth).trimmed();
                    const QString table = name.left(kTableWidth);
                    auto known = tables.find(table);
                    if (known == tables.end()) {
                        TableColumns read;
                        read.fields = selectRows(
                            dictionary, kFields422,
                            {withoutTrailingBlanks(name.left(kPackageWidth)),
                             withoutTrailingBlanks(name.mid(kPackageWidth, kModuleWidth)),
                             withoutTrailingBlanks(name.mid(kPackageWidth + kModuleWidth,
                                                            kNumberWidth))});
                        // Key order: a column's last row has the highest VRC.
                        for (qsizetype i = 0; i < read.fields.rows.size(); ++i)
                            read.lastRow.insert(textOf(read.fields.rows.at(i), "fdnm"), i);
                        known = tables.insert(table, read);
                    }
                    const Rows &fields = known->fields;
                    if (fields.failure)
                        return fields.failure;
                    const qsizetype at = column.isEmpty() ? -1 : known->lastRow.value(column, -1);
                    const QVariantMap *field = at < 0 ? nullptr : &fields.rows.at(at);
                    QVariantMap row {{"fldn", name}, {"pacd", QString()}, {"cdom", QString()},
                                     {"mand", 0},    {"pcrf", QString()}, {"nrel", 0},
                                     {"iniv", QString()}};
                    if (field) {
                        const qint64 depth = numberOf(*field, "dept");
                        row.insert("pacd", textOf(*field, "pacd"));
                        row.insert("cdom", textOf(*field, "cdom"));
                        row.insert("mand", numberOf(*field, "mand") == 1 ? kYes : kNo);
                        row.insert("pcrf", textOf(*field, "rfpa"));
                        row.insert("nrel", depth > 0 ? depth : 1);
                        row.insert("iniv", textOf(*field, "iniv"));
                    }
                    if (const auto failure
                        = writeAnswer(dictionary, host.imageMode(), layout, row, answer))
                        return failure;
                    if (!field) {
                        // Blank from pacd up to the initial value.
                        qsizetype fixed = 0;
                        for (const CatalogColumn &c : layout.columns) {
                            if (!c.multibyte)
                                fixed += c.width;
                        }
                        answer->replace(nameWidth, fixed - nameWidth,
                                        QString(fixed - nameWidth, QLatin1Char(' ')));
                    }
                    return std::optional<HandlerResult>();
                });
        });
}

} // namespace qme::sim
