// Copies changed at random (lines removed, doubled, swapped, characters
// dropped or doubled, numbers replaced), pasted: each is refused and
// changes nothing, or pasted with links that rebuild and values the
// property sheet could hold.

#include "PasteTestSupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

using namespace qme;
using namespace qme::test;

class TestPasteMutations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mutatedDocuments();
};

// Variants of a valid copy made by a fixed seed: lines and characters
// deleted, doubled and swapped, numbers replaced; each with its check value
// made right again. None may crash or hang: each is refused with the model
// unchanged, or pasted, after which the link rebuild finds nothing wrong.
void TestPasteMutations::mutatedDocuments()
{
    ClipboardEnvironment env;
    CountingPrompts boxes;
    buildSmallDesign(env.tree());
    const QString original = env.copy(QStringLiteral("g_1"));
    const QStringList lines = documentLines(original);
    const QStringList numbers = {QStringLiteral(" 0"), QStringLiteral("-1"),
                                 QStringLiteral(" 32767"), QStringLiteral(" 99999"),
                                 QStringLiteral("word")};
    QRandomGenerator random(20261215);
    int refused = 0;
    int pasted = 0;
    for (int variant = 0; variant < 2000; ++variant) {
        QStringList changed = lines;
        QString text;
        const int kind = random.bounded(6);
        const int at = random.bounded(int(changed.size()));
        if (kind == 0) {
            changed.removeAt(at);
        } else if (kind == 1) {
            changed.insert(at, changed.at(at));
        } else if (kind == 2 && at + 1 < changed.size()) {
            changed.swapItemsAt(at, at + 1);
        } else if (kind == 3) {
            QString l = changed.at(at);
            if (!l.isEmpty())
                l.remove(random.bounded(int(l.size())), 1);
            changed[at] = l;
        } else if (kind == 4) {
            QString l = changed.at(at);
            if (!l.isEmpty()) {
                const int c = random.bounded(int(l.size()));
                l.insert(c, l.at(c));
            }
            changed[at] = l;
        } else {
            QString l = changed.at(at);
            static const QRegularExpression value(QStringLiteral(">( ?-?[0-9]+)</"));
            const QRegularExpressionMatch m = value.match(l);
            if (m.hasMatch())
                l.replace(m.capturedStart(1), m.capturedLength(1),
                          numbers.at(random.bounded(int(numbers.size()))));
            changed[at] = l;
        }
        text = withCheckValue(changed.join(QStringLiteral("\r\n")));

        buildSmallDesign(env.tree());
        const QStringList state = modelState();
        boxes.texts.clear();
        env.messages.records.clear();
        env.platform.clipboard.content = text;
        env.pasteAt(QStringLiteral("g_0"));
        if (std::any_of(boxes.texts.cbegin(), boxes.texts.cend(), isPasteRefusal)) {
            ++refused;
            QCOMPARE(modelState(), state);
        } else {
            ++pasted;
            env.messages.records.clear();
            QVERIFY(gRebuildPointers());
            QVERIFY2(env.messages.records.isEmpty(), qPrintable(text));
            QCOMPARE(valuesTheSheetRefuses(), QStringList());
        }
    }
    QVERIFY(refused > 0);
    QVERIFY(pasted > 0);
}

QTEST_GUILESS_MAIN(TestPasteMutations)
#include "tst_pastemutations.moc"
