// The About box and the main window's side of it: Help > About and the
// credits display the key word runs.

#include "editor/AboutBox.h"

#include "editor/MainWindow.h"
#include "host/CallPath.h"
#include "host/HostTexts.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "platform/Environment.h"
#include "platform/KeyCodes.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

namespace qme {

namespace {

// Places and sizes at design time, in twips.
constexpr int kBoxWidthTwips = 8805;
constexpr int kBoxHeightTwips = 5910;
const QRect kBuildTwips(1005, 4320, 2520, 210);
const QRect kOkTwips(960, 5040, 1335, 375);

// Converts design-time places to the pixels Qt lays out in. At 96 dots per inch, where a pixel is
// 15 twips, the version line's 1005, 4320, 2520, 210 becomes 67, 288, 168, 14.
QRect twipsRect(const QRect &twips)
{
    return QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()),
                 twipsToPixels(twips.width()), twipsToPixels(twips.height()));
}

// The About picture: a dusk sky over a page with a quill, drawn at the
// size it is shown.
QPixmap aboutPicture(const QSize &size)
{
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(34, 52, 96));
    sky.setColorAt(0.65, QColor(120, 136, 170));
    sky.setColorAt(1.0, QColor(192, 192, 192));
    // A new pixmap starts with undefined content, so this fill has to cover the whole of it before
    // the shapes go on top.
    p.fillRect(picture.rect(), sky);

    // The shapes are placed by fractions of the size, so they keep their proportions: at 587 by
    // 394 pixels the page begins near x 340, y 71.
    const qreal w = size.width();
    const qreal h = size.height();
    // The page.
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(246, 242, 230));
    p.drawRect(QRectF(w * 0.58, h * 0.18, w * 0.30, h * 0.46));
    p.setPen(QPen(QColor(170, 170, 170), 1.0));
    // The lines run from 0.235 to 0.565 of the height, inside the page, which ends at 0.64.
    for (int line = 1; line <= 7; ++line) {
        const qreal y = h * 0.18 + line * h * 0.055;
        p.drawLine(QPointF(w * 0.61, y), QPointF(w * 0.85, y));
    }
    // The quill.
    QPainterPath quill;
    // The second curve returns to the starting point, which closes the outline so that the brush
    // can fill it.
    quill.moveTo(w * 0.66, h * 0.60);
    quill.cubicTo(w * 0.72, h * 0.40, w * 0.84, h * 0.22, w * 0.95, h * 0.08);
    quill.cubicTo(w * 0.88, h * 0.26, w * 0.78, h * 0.44, w * 0.66, h * 0.60);
    p.setPen(QPen(QColor(60, 40, 20), 1.5));
    p.setBrush(QColor(236, 226, 200));
    p.drawPath(quill);
    // The title.
    QFont title(QStringLiteral("Arial"));
    // Sized in pixels from the height, so the title grows with the picture: a height of 394 gives
    // 43.
    title.setPixelSize(qMax(12, int(h * 0.11)));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(250, 250, 250));
    p.drawText(QRectF(w * 0.06, h * 0.16, w * 0.52, h * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Quillmar\nEditor"));
    return picture;
}

} // namespace

const QString &frm_About::keyWord()
{
    static const QString word = QStringLiteral("PAVRUNT");
    return word;
}

QString frm_About::versionLine()
{
    return QStringLiteral("Version: %1.%2.0.%3")
        .arg(QME_VERSION_MAJOR)
        .arg(QME_VERSION_MINOR)
        .arg(QME_VERSION_PATCH);
}

QChar frm_About::keyCharacter(int qtKey)
{
    const int code = giKeyCode(qtKey, true);
    // A key without a code still spoils the word: it appends no letter.
    return code ? QChar(code) : QChar(0);
}

frm_About::frm_About(frm_QuillmarEditor &mainWindow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_main(mainWindow)
{
    setObjectName(QStringLiteral("frm_About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(twipsToPixels(kBoxWidthTwips), twipsToPixels(kBoxHeightTwips));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(12);
    font.setBold(true);
    setFont(font);

    // Created first, so the label and button made after it are stacked above the picture.
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setScaledContents(true);
    // Relies on the fixed size set above: size() is already final here, so the picture is drawn at
    // the size it is shown.
    m_image->setPixmap(aboutPicture(size()));

    m_build = new QLabel(this);
    m_build->setObjectName(QStringLiteral("lblBuild"));
    m_build->setAttribute(Qt::WA_TranslucentBackground);
    m_build->setAutoFillBackground(false);
    QFont buildFont(QStringLiteral("Arial"));
    buildFont.setPointSizeF(9.75);
    m_build->setFont(buildFont);
    QPalette grey = m_build->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    m_build->setPalette(grey);
    m_build->setGeometry(twipsRect(kBuildTwips));

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("pbOk"));
    m_ok->setDefault(true);
    QFont okFont(QStringLiteral("MS Sans Serif"));
    okFont.setPointSizeF(8.25);
    m_ok->setFont(okFont);
    m_ok->setGeometry(twipsRect(kOkTwips));
    // A left click on the button is taken by the button and does not reach the box's
    // mousePressEvent, so it needs its own way to close.
    connect(m_ok, &QPushButton::clicked, this, [this] { mCloseAbout(); });

    // The box sees every key before its button does.
    m_ok->installEventFilter(this);
}

bool frm_About::Form_Load()
{
    // 1.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(background);
    setAutoFillBackground(true);
    // 2.
    const QScreen *screen = parentWidget() && parentWidget()->screen()
        ? parentWidget()->screen()
        : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // The screen's left and top are added because a second monitor rarely starts at 0: with
        // left 1920, width 1920 and a box 587 wide, x is 1920 + 1333 / 2 = 2586.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // 3.
    m_build->setText(versionLine());
    // 4. A copy of the caption an earlier run read may stand in for it.
    const QString okLabel = QStringLiteral("qmcmd.Ok");
    // The watch is set up before the label is asked for, so that its result below takes in that
    // call.
    const HostAnswerWatch read;
    const QString caption = gsGetLabel(okLabel, 11);
    m_ok->setText(caption);
    // Fails only when an answer was missed and the caption is still the bare code. A missed answer
    // with a usable caption passes, and so does a real answer that equals the code.
    return read.allReal() || caption != okLabel;
}

// Runs at each showing, through showEvent. The constructor gives the picture no geometry, so
// without this call it would not fill the box.
void frm_About::Form_Activate()
{
    m_image->setGeometry(rect());
    m_image->lower();
    update();
}

void frm_About::mCloseAbout()
{
    // Button, keys and mouse all close through here; the flag lets the first request through, so
    // done() runs once. It is never lowered, as a box is shown once and then deleted.
    if (m_closing)
        return;
    m_closing = true;
    done(QDialog::Accepted);
}

bool frm_About::Form_KeyDown(int qtKey)
{
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Escape) {
        mCloseAbout();
        return true;
    }
    // The buffer is never cleared or shortened, and each key that does not close the box adds one
    // character, Shift included. The whole buffer must equal the word, so one stray key spoils it
    // until the box is opened again, and a further key after a match does not run the credits
    // twice.
    m_keyBuffer += keyCharacter(qtKey);
    if (m_keyBuffer.toUpper() == keyWord())
        m_main.EasterEgg();
    return true;
}

bool frm_About::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key press from the button, so Space does not click OK but goes into
    // the key buffer.
    if (event->type() == QEvent::KeyPress)
        return Form_KeyDown(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

void frm_About::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handler is left out, as Form_KeyDown deals with Enter and Esc itself.
    Form_KeyDown(event->key());
}

void frm_About::mousePressEvent(QMouseEvent *event)
{
    // The picture and the version line let a click through to the box.
    QDialog::mousePressEvent(event);
    mCloseAbout();
}

void frm_About::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// ---- The main window's side ---------------------------------------------------------

const QStringList &frm_QuillmarEditor::creditNames()
{
    // The order matters: creditsTable refers to these names by position, counted from 1.
    static const QStringList names = {
        QStringLiteral("Tamsin Oduya"),    QStringLiteral("Bertil Ransome"),
        QStringLiteral("Kaveh Lindqvar"),  QStringLiteral("Noor Albescu"),
        QStringLiteral("Ottilie Ferrand"), QStringLiteral("Jarek Tumelo"),
        QStringLiteral("Sunniva Prakesh"),
    };
    return names;
}

const QList<QPair<QString, int>> &frm_QuillmarEditor::creditsTable()
{
    // Each number is a 1-based place in creditNames, and 0 means no credit. It must not exceed the
    // length of that list, since EasterEgg looks it up unchecked.
    static const QList<QPair<QString, int>> table = {
        {QStringLiteral("mnuFSaveExit"), 1},   {QStringLiteral("mnuFSave"), 2},
        {QStringLiteral("mnuFExit"), 1},       {QStringLiteral("mnuEInsertGroup"), 3},
        {QStringLiteral("mnuEInsertField"), 0}, {QStringLiteral("mnuEDelete"), 0},
        {QStringLiteral("mnuEProperties"), 4}, {QStringLiteral("mnuMUp"), 5},
        {QStringLiteral("mnuMDown"), 6},       {QStringLiteral("mnuMLeft"), 0},
        {QStringLiteral("mnuMRight"), 7},      {QStringLiteral("mnuHContents"), 0},
    };
    return table;
}

// Matches toolbar buttons to the table by the key in their data: "mnuFSave" has 2 and gets the
// name at index 1. A button whose key is not in the table keeps its tooltip.
void frm_QuillmarEditor::EasterEgg()
{
    for (QAction *button : m_toolbar->actions()) {
        const QString key = button->data().toString();
        for (const auto &[buttonKey, credit] : creditsTable()) {
            if (buttonKey != key)
                continue;
            if (credit) {
                button->setToolTip(creditNames().at(credit - 1));
            } else {
                // A button without a text shows no tooltip; its picture
                // stays its face.
                button->setToolTip(QString());
                // QAction falls back on its text when the tooltip is empty, so clearing the
                // tooltip alone would still show one.
                button->setText(QString());
            }
            break;
        }
    }
}

void frm_QuillmarEditor::mnuHAbout_Click()
{
    // WA_DeleteOnClose does not free a box that was never shown, so the failing path below deletes
    // it by hand.
    auto *about = new frm_About(*this, this);
    const DictionaryInUseWatch inUse;
    if (!about->Form_Load()) {
        // No box shows a caption's code: a lock is told once, a refusal
        // has been told by the host's box, and the next Help > About asks
        // the host again.
        delete about;
        if (inUse.met())
            gTellDictionaryInUse(kDictionaryInUseReadText);
        return;
    }
    // With WA_DeleteOnClose set, exec() deletes the box before it returns, so the pointer must not
    // be used after this.
    about->exec();
}

} // namespace qme
