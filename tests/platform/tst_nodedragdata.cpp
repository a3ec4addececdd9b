/*
 * Checks that a dragged tree node survives the trip through QMimeData within one process, and that
 * foreign, damaged or invented payloads are refused with the out-parameters left alone. The
 * refusal tests start from a genuine payload, change its bytes, token or type, and hand the result
 * to the reader, mostly through answer(), which turns the outcome into one comparable string. Each
 * test builds its own payloads; what they share is the process token inside them.
 */
#include "platform/NodeDragData.h"

#include <QMimeData>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using namespace qme;

namespace {

const QString kType = QString::fromLatin1(kNodeDragMimeType);

// Wraps the bytes unchecked, so a test can offer the reader payloads that makeNodeDragData would
// not produce.
std::unique_ptr<QMimeData> withPayload(const QString &type, const QByteArray &payload)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(type, payload);
    return data;
}

QByteArray payloadOf(const QMimeData *data)
{
    return data->data(kType);
}

// What readNodeDragData answers, or "refused"; the out-parameters must stay
// as they were when it refuses.
QString answer(const QMimeData *data)
{
    QString tree = QStringLiteral("untouched");
    QString key = QStringLiteral("untouched");
    if (!readNodeDragData(data, &tree, &key)) {
        // A write to just one of the two already counts, and the text returned then differs from
        // "refused", so the caller's comparison fails and shows what was written.
        if (tree != QLatin1String("untouched") || key != QLatin1String("untouched"))
            return QStringLiteral("refused, but wrote %1/%2").arg(tree, key);
        return QStringLiteral("refused");
    }
    return tree + QLatin1Char('|') + key;
}

} // namespace

class NodeDragDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void refusesWhatThisProcessDidNotMake_data();
    void refusesWhatThisProcessDidNotMake();
    void refusesEveryCutOfAPayload();
    void survivesRandomBytes();
};

void NodeDragDataTest::roundTrip_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("key");

    QTest::newRow("design tree node") << "tvwGroups" << "g_12";
    QTest::newRow("field picker node") << "tvwFields" << "t_ARTICLE.f_NAME";
    QTest::newRow("empty tree name") << "" << "f_1";
    // Separators, a newline and a NUL inside the names would break a payload that was split at a
    // character or ended at a NUL.
    QTest::newRow("separators in both") << "a|b/c\n" << QStringLiteral("k") + QChar(0) + QStringLiteral("|x");
    // The last character lies beyond 16 bits and takes two QChars, so a length counted in
    // characters would come out one short.
    QTest::newRow("beyond Latin-1") << QStringLiteral("B\u00e4ume") << QStringLiteral("\u6587\u5b57_\U0001F333");
    // A key of 70000 characters does not fit a 16-bit length, whose limit is 65535.
    QTest::newRow("long") << QString(3000, QLatin1Char('t')) << QString(70000, QLatin1Char('k'));
}

void NodeDragDataTest::roundTrip()
{
    QFETCH(QString, tree);
    QFETCH(QString, key);

    // The maker returns a plain pointer that the caller owns, hence the unique_ptr around each
    // call.
    const std::unique_ptr<QMimeData> data(makeNodeDragData(tree, key));
    QVERIFY(data->hasFormat(kType));
    QCOMPARE(answer(data.get()), tree + QLatin1Char('|') + key);
    // The token stays the same for the whole process.
    const std::unique_ptr<QMimeData> again(makeNodeDragData(tree, key));
    // Compares whole payloads, so nothing that varies from call to call, such as a time or a
    // counter, may go into them.
    QCOMPARE(payloadOf(again.get()), payloadOf(data.get()));
    // Either out-parameter may be left out.
    QString onlyKey;
    QVERIFY(readNodeDragData(data.get(), nullptr, &onlyKey));
    QCOMPARE(onlyKey, key);
    QVERIFY(readNodeDragData(data.get(), nullptr, nullptr));
}

void NodeDragDataTest::refusesWhatThisProcessDidNotMake_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("null") << "null";
    QTest::newRow("no data at all") << "empty";
    QTest::newRow("plain text") << "text";
    QTest::newRow("the payload under another type") << "retyped";
    QTest::newRow("another process's token") << "foreign";
    QTest::newRow("an empty token") << "no token";
    QTest::newRow("empty payload") << "empty payload";
    QTest::newRow("unknown payload format") << "format";
    QTest::newRow("a byte too many") << "trailing";
    QTest::newRow("a length past the end") << "huge length";
}

void NodeDragDataTest::refusesWhatThisProcessDidNotMake()
{
    QFETCH(QString, kind);

    const std::unique_ptr<QMimeData> own(makeNodeDragData(QStringLiteral("tvwGroups"), QStringLiteral("g_1")));
    const QByteArray payload = payloadOf(own.get());
    // The kind "null" matches no branch below and leaves this pointer null; a new row needs its
    // own branch, or it would run as the null case.
    std::unique_ptr<QMimeData> data;
    if (kind == QLatin1String("empty")) {
        data = std::make_unique<QMimeData>();
    } else if (kind == QLatin1String("text")) {
        data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("g_1"));
    } else if (kind == QLatin1String("retyped")) {
        data = withPayload(QStringLiteral("text/plain"), payload);
    } else if (kind == QLatin1String("foreign")) {
        // Tree and key equal those of the genuine payload, so the token alone has to cause the
        // refusal.
        data.reset(makeNodeDragDataWithToken(QStringLiteral("5f0c2a54-another-editor/4242"),
                                             QStringLiteral("tvwGroups"), QStringLiteral("g_1")));
    } else if (kind == QLatin1String("no token")) {
        data.reset(makeNodeDragDataWithToken(QString(), QStringLiteral("tvwGroups"), QStringLiteral("g_1")));
    } else if (kind == QLatin1String("empty payload")) {
        data = withPayload(kType, QByteArray());
    } else if (kind == QLatin1String("format")) {
        QByteArray other = payload;
        // Only the format byte at the front changes; everything after it stays valid.
        other[0] = char(other.at(0) + 1);
        data = withPayload(kType, other);
    } else if (kind == QLatin1String("trailing")) {
        // The fields before the extra byte still read correctly, so the reader has to check that
        // nothing follows the last one.
        data = withPayload(kType, payload + '\0');
    } else if (kind == QLatin1String("huge length")) {
        // The format byte, then a token length of 4 GiB - 1 and a few bytes.
        data = withPayload(kType, QByteArray::fromHex("01ffffffff616263"));
    }
    QCOMPARE(answer(data.get()), QStringLiteral("refused"));
    // The unaltered payload must still be accepted, which shows that the refusal above came from
    // the change and not from a bad starting payload.
    QCOMPARE(answer(own.get()), QStringLiteral("tvwGroups|g_1"));
}

void NodeDragDataTest::refusesEveryCutOfAPayload()
{
    const std::unique_ptr<QMimeData> own(makeNodeDragData(QStringLiteral("tvwFields"), QStringLiteral("f_9")));
    const QByteArray payload = payloadOf(own.get());
    // Runs from 0 bytes to one short of the whole; the full length is left out because it is a
    // valid payload.
    for (qsizetype size = 0; size < payload.size(); ++size) {
        const auto cut = withPayload(kType, payload.left(size));
        QVERIFY2(answer(cut.get()) == QLatin1String("refused"), qPrintable(QStringLiteral("%1 bytes").arg(size)));
    }
}

// Damaged and made-up payloads never read outside their bytes (the sanitizers
// watch) and are never taken.
void NodeDragDataTest::survivesRandomBytes()
{
    const std::unique_ptr<QMimeData> own(makeNodeDragData(QStringLiteral("tvwGroups"), QStringLiteral("g_1")));
    const QByteArray payload = payloadOf(own.get());
    // The fixed seed makes each run check the same payloads, so a failure can be repeated.
    QRandomGenerator random(9001);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes;
        // Odd rounds use up to 63 random bytes, even rounds a genuine payload with one to three
        // bits flipped.
        if (i % 2) {
            bytes.resize(random.bounded(64));
            for (char &b : bytes)
                b = char(random.bounded(256));
            // Half of the odd rounds (1, 5, 9 and so on) get the genuine format byte, so that the
            // random bytes reach the checks behind it; bounded(64) can give 0, hence the test for
            // empty.
            if (!bytes.isEmpty() && i % 4 == 1)
                bytes[0] = payload.at(0);
        } else {
            bytes = payload;
            const int flips = 1 + random.bounded(3);
            for (int f = 0; f < flips; ++f) {
                const int at = random.bounded(int(bytes.size()));
                bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
            }
            // Two flips of the same bit cancel out, and the genuine payload that results would
            // rightly be accepted and fail the check below.
            if (bytes == payload)
                continue; // the flips undid each other
        }
        const auto data = withPayload(kType, bytes);
        QString tree;
        QString key;
        if (readNodeDragData(data.get(), &tree, &key)) {
            // Only a flip inside the tree name or key itself can still be read.
            QCOMPARE(bytes.size(), payload.size());
            // A payload accepted with both names intact would mean that damage elsewhere, for
            // instance in the token, went unnoticed.
            QVERIFY(tree != QLatin1String("tvwGroups") || key != QLatin1String("g_1"));
        }
    }
}

QTEST_GUILESS_MAIN(NodeDragDataTest)
#include "tst_nodedragdata.moc"
