/*
 * Checks the tree images and the ImageList type that holds them. The data slots supply rows, and
 * each test slot builds its lists anew, so no state passes from one row to the next. Pixmaps are
 * turned into images of one format before they are compared pixel by pixel, and whole lists are
 * compared as one string of keys and colours. Positions count from 1, and 0 means that a key was
 * not found.
 */
#include "platform/ImageList.h"
#include "platform/TreeImages.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

using namespace qme;

namespace {

// QImage equality also compares the pixel format, and a pixmap's own format depends on the
// platform, so both sides of a comparison go through here.
QImage imageOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A new QPixmap has undefined contents until it is filled. The default size is that of the tree
// images.
QPixmap filled(const QColor &colour, const QSize &size = QSize(16, 16))
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// The keys of a list with each image's colour: "a:red b:blue".
QString contents(const ImageList &list)
{
    QStringList entries;
    // One corner pixel is enough, because the lists passed here hold images of a single colour.
    // QColor::name gives hex, so red under key a reads "a:#ff0000", and an image without a key
    // reads ":#ffff00".
    for (int i = 1; i <= list.count(); ++i)
        entries.append(list.key(i) + QLatin1Char(':') + imageOf(list.pixmap(i)).pixelColor(0, 0).name());
    return entries.join(QLatin1Char(' '));
}

} // namespace

class TreeImagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void listHoldsTheKeysInOrder_data();
    void listHoldsTheKeysInOrder();
    void baseImagesAreDistinctAndDrawn();
    void badgeIsSmallOnClearGround();
    void overlayCoversTheBaseWithTheBadge_data();
    void overlayCoversTheBaseWithTheBadge();
    void overlaysAreAddedOnceToTheTwentyBases();

    void imageListEdits_data();
    void imageListEdits();
    void imageListLookups();
};

// Qt Test calls this after every test function and every data row, so a window left open fails the
// row that left it.
void TreeImagesTest::cleanup()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TreeImagesTest::listHoldsTheKeysInOrder_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");

    // The order of this array is the expected order of the list: 20 base images, then the six with
    // the badge at positions 21 to 26.
    const char *const keys[] = {
        "save",        "delete",     "help",       "props",      "down",         "group",
        "session",     "picture",    "insert",     "label",      "left",         "ntfield",
        "right",       "saveexit",   "tablefield", "reffield",   "up",           "session3",
        "button",      "workflowfield", "groupbutton", "labelbutton", "ntfieldbutton",
        "tablefieldbutton", "reffieldbutton", "session3button"};
    int position = 0;
    for (const char *key : keys) {
        ++position;
        QTest::addRow("%d %s", position, key) << position << QString::fromLatin1(key);
    }
}

void TreeImagesTest::listHoldsTheKeysInOrder()
{
    QFETCH(int, position);
    QFETCH(QString, key);

    const ImageList list = treeImages();
    QCOMPARE(list.count(), 26);
    QCOMPARE(list.key(position), key);
    // Looking the key up again gives the same position only if no earlier image has that key.
    QCOMPARE(list.position(key), position);
    QCOMPARE(list.pixmap(position).size(), QSize(16, 16));
    QCOMPARE(imageOf(list.pixmap(key)), imageOf(list.pixmap(position)));
    QVERIFY(!list.icon(key).isNull());
}

void TreeImagesTest::baseImagesAreDistinctAndDrawn()
{
    const QStringList keys = treeImageKeys();
    QCOMPARE(keys.size(), 20);
    QList<QImage> images;
    for (const QString &key : keys) {
        const QImage image = imageOf(paintTreeImage(key));
        QCOMPARE(image.size(), QSize(16, 16));
        int opaque = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        }
        // At least 12 of the 256 pixels must be fully opaque; half-transparent ones do not count.
        QVERIFY2(opaque >= 12, qPrintable(key + QStringLiteral(" is almost empty")));
        // Each image is compared with all earlier ones. One image is appended per key, so images
        // and keys share the index i.
        for (int i = 0; i < images.size(); ++i)
            QVERIFY2(images.at(i) != image, qPrintable(key + QStringLiteral(" looks like ") + keys.at(i)));
        images.append(image);
    }
    // Keys are case-sensitive: "group" is a base image, "Group" is unknown and gives a null
    // pixmap, as the empty key does.
    QVERIFY(paintTreeImage(QStringLiteral("Group")).isNull());
    QVERIFY(paintTreeImage(QString()).isNull());
}

void TreeImagesTest::badgeIsSmallOnClearGround()
{
    const QImage badge = imageOf(paintTreeImage(treeOverlayBadgeKey()));
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The comparison adds 0 or 1. Pixels with an alpha between 0 and 255 fall into neither
            // count.
            opaque += qAlpha(badge.pixel(x, y)) == 255;
            clear += qAlpha(badge.pixel(x, y)) == 0;
        }
    }
    QVERIFY(opaque > 0);
    QVERIFY2(clear > 2 * opaque, "the badge covers most of the image");
    // The corner opposite the badge shows the base.
    QCOMPARE(qAlpha(badge.pixel(0, 0)), 0);
}

void TreeImagesTest::overlayCoversTheBaseWithTheBadge_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("base");

    QTest::newRow("21") << 21 << "group";
    QTest::newRow("22") << 22 << "label";
    QTest::newRow("23") << 23 << "ntfield";
    QTest::newRow("24") << 24 << "tablefield";
    QTest::newRow("25") << 25 << "reffield";
    QTest::newRow("26") << 26 << "session3";
}

// Where the badge is opaque the composite shows the badge, and where it is clear the base. Pixels
// in between are blended and not checked.
void TreeImagesTest::overlayCoversTheBaseWithTheBadge()
{
    QFETCH(int, position);
    QFETCH(QString, base);

    const ImageList list = treeImages();
    QCOMPARE(list.key(position), base + QStringLiteral("button"));
    const QImage composite = imageOf(list.pixmap(position));
    const QImage plain = imageOf(list.pixmap(base));
    const QImage badge = imageOf(list.pixmap(QStringLiteral("button")));
    // The base stored in the list must still be the plain painting after the overlays were made
    // from it.
    QCOMPARE(plain, imageOf(paintTreeImage(base)));

    int covered = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int alpha = qAlpha(badge.pixel(x, y));
            if (alpha == 255) {
                QCOMPARE(composite.pixel(x, y), badge.pixel(x, y));
                // Counts only pixels where badge and base differ, since equal ones would not show
                // that the badge was drawn.
                covered += plain.pixel(x, y) != badge.pixel(x, y);
            } else if (alpha == 0) {
                QCOMPARE(composite.pixel(x, y), plain.pixel(x, y));
            }
        }
    }
    QVERIFY2(covered > 0, "the badge leaves the base unchanged");
}

void TreeImagesTest::overlaysAreAddedOnceToTheTwentyBases()
{
    ImageList list = baseTreeImages();
    QCOMPARE(list.keys(), treeImageKeys());
    QVERIFY(addTreeOverlayImages(list));
    QCOMPARE(list.count(), 26);
    QCOMPARE(list.keys(), treeImages().keys());

    // A second call, or a list without all bases, changes nothing.
    QVERIFY(!addTreeOverlayImages(list));
    QCOMPARE(list.count(), 26);
    ImageList partial = baseTreeImages();
    // Takes out the badge, one of the images the overlays need, which leaves 19 of the 20 bases.
    QVERIFY(partial.remove(partial.position(QStringLiteral("button"))));
    QVERIFY(!addTreeOverlayImages(partial));
    QCOMPARE(partial.count(), 19);
}

// An action is a verb, a position and a key, where "-" means an empty key. With three images,
// insert accepts positions 1 to 4, so 0 and 5 are refused.
void TreeImagesTest::imageListEdits_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("contents");

    // The list starts as "a:red b:green c:blue".
    QTest::newRow("append") << "insert 4 d" << true << "a:#ff0000 b:#008000 c:#0000ff d:#ffff00";
    QTest::newRow("insert first") << "insert 1 d" << true << "d:#ffff00 a:#ff0000 b:#008000 c:#0000ff";
    QTest::newRow("insert middle") << "insert 2 d" << true << "a:#ff0000 d:#ffff00 b:#008000 c:#0000ff";
    QTest::newRow("without key") << "insert 2 -" << true << "a:#ff0000 :#ffff00 b:#008000 c:#0000ff";
    QTest::newRow("position 0") << "insert 0 d" << false << "a:#ff0000 b:#008000 c:#0000ff";
    QTest::newRow("beyond the end") << "insert 5 d" << false << "a:#ff0000 b:#008000 c:#0000ff";
    QTest::newRow("key in use") << "insert 4 b" << false << "a:#ff0000 b:#008000 c:#0000ff";
    QTest::newRow("null image") << "null 4 d" << false << "a:#ff0000 b:#008000 c:#0000ff";
    QTest::newRow("other size") << "large 4 d" << false << "a:#ff0000 b:#008000 c:#0000ff";
    QTest::newRow("remove middle") << "remove 2" << true << "a:#ff0000 c:#0000ff";
    QTest::newRow("remove outside") << "remove 4" << false << "a:#ff0000 b:#008000 c:#0000ff";
}

void TreeImagesTest::imageListEdits()
{
    QFETCH(QString, action);
    QFETCH(bool, accepted);
    QFETCH(QString, contents);

    ImageList list;
    QVERIFY(list.add(QStringLiteral("a"), filled(Qt::red)));
    // Qt::green would be #00ff00; this darker green matches the #008000 in the rows.
    QVERIFY(list.add(QStringLiteral("b"), filled(QColor(0, 128, 0))));
    QVERIFY(list.add(QStringLiteral("c"), filled(Qt::blue)));

    const QStringList words = action.split(QLatin1Char(' '));
    const int position = words.at(1).toInt();
    // QStringList::value gives an empty string when the word is absent, as in "remove 2", where
    // at() would assert.
    const QString key = words.value(2) == QLatin1String("-") ? QString() : words.value(2);
    bool result = false;
    if (words.at(0) == QLatin1String("insert"))
        result = list.insert(position, key, filled(Qt::yellow));
    else if (words.at(0) == QLatin1String("null"))
        result = list.insert(position, key, QPixmap());
    else if (words.at(0) == QLatin1String("large"))
        result = list.insert(position, key, filled(Qt::yellow, QSize(32, 32)));
    else if (words.at(0) == QLatin1String("remove"))
        result = list.remove(position);
    else
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));

    QCOMPARE(result, accepted);
    // The local variable hides the helper, hence the "::". Comparing the whole list also shows
    // that a refused edit left it unchanged.
    QCOMPARE(::contents(list), contents);
}

void TreeImagesTest::imageListLookups()
{
    ImageList list;
    QVERIFY(list.add(QStringLiteral("a"), filled(Qt::red)));
    // Two images without a key are both accepted, although a real key may be used only once. They
    // can be reached by position only.
    QVERIFY(list.add(QString(), filled(Qt::green)));
    QVERIFY(list.add(QString(), filled(Qt::blue)));

    QCOMPARE(list.position(QString()), 0);
    QCOMPARE(list.position(QStringLiteral("A")), 0);
    QCOMPARE(list.position(QStringLiteral("a")), 1);
    QVERIFY(list.pixmap(0).isNull());
    QVERIFY(list.pixmap(4).isNull());
    QVERIFY(list.icon(QStringLiteral("b")).isNull());
    QCOMPARE(imageOf(list.pixmap(3)).pixelColor(5, 5), QColor(Qt::blue));
    QVERIFY(list.overlay(QStringLiteral("a"), QStringLiteral("missing")).isNull());
}

// Creates the QApplication that pixmaps need before any test runs.
QTEST_MAIN(TreeImagesTest)
#include "tst_treeimages.moc"
