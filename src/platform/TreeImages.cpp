/*
 * Paints the tree's small pictures in code and collects them in an image list. One table pairs
 * each key with a paint function, and its order fixes the positions; paintTreeImage looks a key up
 * there and runs the function on a transparent image. addTreeOverlayImages then lays the badge
 * over six of the base images and inserts the results behind them. It needs the complete base list
 * in table order, which treeImages gives it by calling baseTreeImages first.
 */
#include "platform/TreeImages.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <functional>
#include <iterator>

namespace qme {

namespace {

// Most drawings use fixed coordinates from 0 to 15 and do not scale with this size; only the
// mirrored arrows compute with it.
constexpr int kSize = ImageList::kDefaultImageSize;

// The palette of the images.
const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kGrey(150, 150, 156);
const QColor kLightGrey(212, 212, 216);
const QColor kBlue(30, 84, 170);
const QColor kSky(150, 200, 240);
const QColor kTeal(0, 120, 128);
const QColor kGreen(30, 140, 60);
const QColor kDarkGreen(20, 90, 40);
const QColor kRed(200, 30, 30);
const QColor kYellow(244, 204, 80);
const QColor kOchre(160, 112, 20);
const QColor kOrange(250, 140, 0);
const QColor kPurple(130, 60, 160);

// Every image is drawn without antialiasing, so that each pixel is either
// fully opaque or fully transparent and the badge covers exactly its shape.

// A filled rectangle with a one-pixel border, all inside r.
void box(QPainter &p, const QRect &r, const QColor &fill, const QColor &border)
{
    // The border is the ring of this first fill that the second one leaves uncovered. Outlining r
    // with a pen would reach one pixel past its right and bottom edges.
    p.fillRect(r, border);
    p.fillRect(r.adjusted(1, 1, -1, -1), fill);
}

void polygon(QPainter &p, const QPolygon &shape, const QColor &fill, const QColor &border)
{
    // The one-pixel outline runs through the points themselves, so they are the outermost pixels
    // of the shape.
    p.setPen(border);
    p.setBrush(fill);
    p.drawPolygon(shape);
    // The painter is shared by all steps of an image; a brush left set would fill shapes drawn
    // later.
    p.setBrush(Qt::NoBrush);
}

void line(QPainter &p, const QPoint &from, const QPoint &to, const QColor &colour, int width = 1)
{
    QPen pen(colour);
    pen.setWidth(width);
    // With this cap the line covers its end point too, so callers give the first and last pixel.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(from, to);
}

// A floppy disk in the rectangle r (at least 10 x 10).
void disk(QPainter &p, const QRect &r)
{
    box(p, r, kBlue, kInk);
    const int w = r.width();
    const int h = r.height();
    // For a 14 x 14 disk at (1, 1) this gives columns 4 to 11 and rows 2 to 7, and the light area
    // below takes rows 11 to 13, just above the border in row 14.
    p.fillRect(QRect(r.left() + 3, r.top() + 1, w - 6, h / 2 - 1), kPaper);
    p.fillRect(QRect(r.left() + 3, r.bottom() - h / 3 + 1, w - 6, h / 3 - 1), kLightGrey);
    p.fillRect(QRect(r.left() + w / 2, r.bottom() - h / 3 + 2, 2, h / 3 - 3), kInk);
}

// A one-line input box across the image, top row y, five rows high.
void fieldBox(QPainter &p, int y, const QColor &fill)
{
    box(p, QRect(1, y, 14, 6), fill, kInk);
}

// A small table: a header row in headerColour and a grid below.
void table(QPainter &p, const QColor &headerColour)
{
    box(p, QRect(1, 2, 14, 12), kPaper, kInk);
    p.fillRect(QRect(2, 3, 12, 3), headerColour);
    line(p, QPoint(2, 9), QPoint(13, 9), kGrey);
    line(p, QPoint(6, 6), QPoint(6, 12), kGrey);
    line(p, QPoint(10, 6), QPoint(10, 12), kGrey);
}

// A window with a title bar in titleColour.
void window(QPainter &p, const QColor &titleColour)
{
    box(p, QRect(1, 2, 14, 12), kPaper, kInk);
    p.fillRect(QRect(2, 3, 12, 2), titleColour);
}

// An arrow pointing down; map turns it into the other three directions.
void arrow(QPainter &p, const std::function<QPoint(int, int)> &map)
{
    const QPoint down[] = {{5, 1}, {10, 1}, {10, 7}, {14, 7}, {8, 13}, {7, 13}, {1, 7}, {5, 7}};
    QPolygon shape;
    // The points are mapped before drawing, so all four directions share one outline and its
    // colours.
    for (const QPoint &pt : down)
        shape << map(pt.x(), pt.y());
    polygon(p, shape, kGreen, kDarkGreen);
}

void paintSave(QPainter &p)
{
    disk(p, QRect(1, 1, 14, 14));
}

void paintDelete(QPainter &p)
{
    line(p, QPoint(3, 3), QPoint(12, 12), kRed, 2);
    line(p, QPoint(12, 3), QPoint(3, 12), kRed, 2);
}

void paintHelp(QPainter &p)
{
    p.setPen(kInk);
    p.setBrush(kBlue);
    // The pen adds one column and one row to the rectangle, so the disc covers pixels 0 to 15.
    p.drawEllipse(QRect(0, 0, 15, 15));
    p.setBrush(Qt::NoBrush);
    // A blocky question mark.
    p.fillRect(QRect(6, 3, 4, 2), kPaper);
    p.fillRect(QRect(9, 4, 2, 3), kPaper);
    p.fillRect(QRect(7, 7, 3, 2), kPaper);
    p.fillRect(QRect(7, 9, 2, 1), kPaper);
    p.fillRect(QRect(7, 11, 2, 2), kPaper);
}

void paintProps(QPainter &p)
{
    box(p, QRect(2, 1, 12, 14), kPaper, kInk);
    for (int y : {4, 7, 10}) {
        p.fillRect(QRect(4, y, 2, 2), kBlue);
        line(p, QPoint(7, y + 1), QPoint(11, y + 1), kGrey);
    }
}

void paintGroup(QPainter &p)
{
    p.fillRect(QRect(1, 2, 6, 2), kOchre);
    box(p, QRect(1, 4, 14, 10), kYellow, kOchre);
}

void paintSession(QPainter &p)
{
    window(p, kBlue);
    line(p, QPoint(4, 8), QPoint(11, 8), kGrey);
    line(p, QPoint(4, 11), QPoint(9, 11), kGrey);
}

void paintPicture(QPainter &p)
{
    box(p, QRect(1, 2, 14, 12), kSky, kInk);
    p.fillRect(QRect(10, 4, 3, 3), kYellow);
    // The box covers rows 2 to 13, so a base on row 12 rests directly on its lower border.
    polygon(p, QPolygon({QPoint(2, 12), QPoint(6, 7), QPoint(9, 10), QPoint(11, 8), QPoint(13, 12)}),
            kGreen, kDarkGreen);
}

void paintInsert(QPainter &p)
{
    box(p, QRect(1, 7, 11, 6), kPaper, kInk);
    // The plus sign ends in row 6, directly above the box that starts in row 7.
    p.fillRect(QRect(11, 1, 2, 6), kGreen);
    p.fillRect(QRect(9, 3, 6, 2), kGreen);
}

void paintLabel(QPainter &p)
{
    // A capital "A".
    line(p, QPoint(3, 13), QPoint(7, 2), kInk, 2);
    line(p, QPoint(8, 2), QPoint(12, 13), kInk, 2);
    line(p, QPoint(5, 9), QPoint(10, 9), kInk, 2);
}

void paintNtField(QPainter &p)
{
    fieldBox(p, 5, kPaper);
    line(p, QPoint(4, 7), QPoint(4, 8), kInk);
}

void paintSaveExit(QPainter &p)
{
    // The disk covers columns and rows 0 to 10. The arrow's shaft lies below it and its head to
    // the right, so neither hides the other.
    disk(p, QRect(0, 0, 11, 11));
    polygon(p, QPolygon({QPoint(8, 11), QPoint(11, 11), QPoint(11, 8), QPoint(15, 12), QPoint(11, 15),
                         QPoint(11, 13), QPoint(8, 13)}),
            kRed, kInk);
}

void paintTableField(QPainter &p)
{
    table(p, kBlue);
}

void paintRefField(QPainter &p)
{
    table(p, kTeal);
    // The link to the referenced table.
    polygon(p, QPolygon({QPoint(7, 10), QPoint(11, 10), QPoint(11, 8), QPoint(14, 11), QPoint(11, 14),
                         QPoint(11, 12), QPoint(7, 12)}),
            kOrange, kInk);
}

void paintSession3(QPainter &p)
{
    window(p, kTeal);
    for (int y : {6, 8, 10})
        p.fillRect(QRect(3, y, 10, 1), kBlue);
    p.fillRect(QRect(3, 12, 6, 1), kBlue);
}

void paintButton(QPainter &p)
{
    // A small raised badge in the lower right corner; the rest stays clear.
    box(p, QRect(8, 9, 8, 7), kOrange, kInk);
    // The light lines just inside the top and left border make the badge look raised.
    line(p, QPoint(9, 10), QPoint(13, 10), kPaper);
    line(p, QPoint(9, 10), QPoint(9, 13), kPaper);
}

void paintWorkflowField(QPainter &p)
{
    fieldBox(p, 8, kPaper);
    p.fillRect(QRect(2, 2, 3, 3), kRed);
    p.fillRect(QRect(6, 2, 3, 3), kYellow);
    p.fillRect(QRect(10, 2, 3, 3), kGreen);
    line(p, QPoint(4, 10), QPoint(4, 11), kPurple);
}

// The table holds plain functions that take only the painter, which is why each arrow direction
// has a function of its own.
struct BaseImage
{
    const char *key;
    void (*paint)(QPainter &);
};

void paintDown(QPainter &p)
{
    arrow(p, [](int x, int y) { return QPoint(x, y); });
}

void paintUp(QPainter &p)
{
    // Mirrors top to bottom: row 0 becomes the last row.
    arrow(p, [](int x, int y) { return QPoint(x, kSize - 1 - y); });
}

void paintRight(QPainter &p)
{
    // Swapping x and y turns the tip from (8, 13) to (13, 8), so the arrow points right.
    arrow(p, [](int x, int y) { return QPoint(y, x); });
}

void paintLeft(QPainter &p)
{
    // The right arrow mirrored left to right.
    arrow(p, [](int x, int y) { return QPoint(kSize - 1 - y, x); });
}

// Positions 1 to 20, in order.
const BaseImage kBaseImages[] = {
    {"save", paintSave},
    {"delete", paintDelete},
    {"help", paintHelp},
    {"props", paintProps},
    {"down", paintDown},
    {"group", paintGroup},
    {"session", paintSession},
    {"picture", paintPicture},
    {"insert", paintInsert},
    {"label", paintLabel},
    {"left", paintLeft},
    {"ntfield", paintNtField},
    {"right", paintRight},
    {"saveexit", paintSaveExit},
    {"tablefield", paintTableField},
    {"reffield", paintRefField},
    {"up", paintUp},
    {"session3", paintSession3},
    {"button", paintButton},
    {"workflowfield", paintWorkflowField},
};

// Positions 21 to 26, in order.
const char *const kOverlayBases[] = {"group", "label", "ntfield", "tablefield", "reffield", "session3"};

// Counted from the table, so a new entry also moves the positions of the overlay images.
constexpr int kBaseCount = int(std::size(kBaseImages));

} // namespace

QStringList treeImageKeys()
{
    QStringList keys;
    for (const BaseImage &image : kBaseImages)
        keys.append(QString::fromLatin1(image.key));
    return keys;
}

// The order here decides the positions of the overlay images.
QStringList treeOverlayBaseKeys()
{
    QStringList keys;
    for (const char *key : kOverlayBases)
        keys.append(QString::fromLatin1(key));
    return keys;
}

QPixmap paintTreeImage(const QString &key)
{
    for (const BaseImage &base : kBaseImages) {
        if (key != QLatin1String(base.key))
            continue;
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels; without this fill the unpainted parts would show
        // whatever was in memory.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        base.paint(painter);
        // The painter has to let go of the image before it is converted.
        painter.end();
        return QPixmap::fromImage(image);
    }
    // An unknown key gives a null pixmap.
    return QPixmap();
}

ImageList baseTreeImages()
{
    ImageList images;
    for (const QString &key : treeImageKeys())
        images.add(key, paintTreeImage(key));
    return images;
}

bool addTreeOverlayImages(ImageList &images)
{
    // Positions are counted from the base images, so any other list is refused and left unchanged,
    // also one that already has its overlays.
    if (images.count() != kBaseCount || images.keys() != treeImageKeys())
        return false;
    int position = kBaseCount;
    for (const QString &base : treeOverlayBaseKeys()) {
        // Both pictures come from the list passed in and are not painted anew, so the overlay
        // matches what the list holds.
        const QPixmap composite = images.overlay(base, treeOverlayBadgeKey());
        // The position is raised before use: with 20 base images the first overlay goes to 21 and
        // the sixth to 26.
        images.insert(++position, base + treeOverlayBadgeKey(), composite);
    }
    return true;
}

ImageList treeImages()
{
    ImageList images = baseTreeImages();
    addTreeOverlayImages(images);
    return images;
}

} // namespace qme
