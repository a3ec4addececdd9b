// The About box on the demo form: its look, its closing, and the key word
// that puts the credits on the toolbar, with the key codes of the key
// buffer that reads it.

#include "EditorRunFixture.h"
#include "editor/AboutBox.h"
#include "host/CallPath.h"
#include "host/HostTexts.h"
#include "host/globals.h"
#include "model/RegistrySettings.h"

#include <functional>
#include <memory>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The tooltips of the toolbar's buttons by key.
QMap<QString, QString> toolTips(frm_QuillmarEditor &w)
{
    QMap<QString, QString> tips;
    for (const QString &key : frm_QuillmarEditor::toolbarKeys()) {
        if (!key.isEmpty())
            tips.insert(key, w.toolbarButton(key)->toolTip());
    }
    return tips;
}

// The tooltips the credits display gives.
QMap<QString, QString> creditTips()
{
    const QStringList &names = frm_QuillmarEditor::creditNames();
    return {{"mnuFSaveExit", names.at(0)},    {"mnuFSave", names.at(1)},
            {"mnuEInsertGroup", names.at(2)}, {"mnuEInsertField", QString()},
            {"mnuEDelete", QString()},        {"mnuEProperties", names.at(3)},
            {"mnuMUp", names.at(4)},          {"mnuMDown", names.at(5)},
            {"mnuMLeft", QString()},          {"mnuMRight", names.at(6)},
            {"mnuHContents", QString()}};
}

// Opens the About box through Help > About and runs act on it while it is
// shown; returns once the box has closed. False when no box came up or it
// was left open (it is then closed, so that the test does not hang).
bool withAboutBox(frm_QuillmarEditor &w, const std::function<void(frm_About &)> &act)
{
    bool seen = false;
    QPointer<frm_About> box;
    QTimer::singleShot(0, &w, [&] {
        box = qobject_cast<frm_About *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        act(*box);
        // A box the action left open is closed by force.
        if (box && box->isVisible()) {
            seen = false;
            box->mCloseAbout();
        }
    });
    w.menuItem(QStringLiteral("mnuHAbout"))->trigger();
    return seen && box.isNull();
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(f.setUp(), qPrintable(f.reason())); }
    void cleanup()
    {
        QVERIFY(f.platform->prompts.verifyAllShown());
        f.tearDown();
        QVERIFY(QApplication::topLevelWidgets().isEmpty()
                || std::none_of(QApplication::topLevelWidgets().cbegin(),
                                QApplication::topLevelWidgets().cend(),
                                [](QWidget *t) { return qobject_cast<frm_About *>(t); }));
    }

    void aboutBoxLooksAndCloses_data();
    void aboutBoxLooksAndCloses();
    void keyCodesOfTheKeyBuffer_data();
    void keyCodesOfTheKeyBuffer();
    void keyWord_data();
    void keyWord();
    void okCaptionUnderALock_data();
    void okCaptionUnderALock();

private:
    frm_QuillmarEditor &openShown()
    {
        frm_QuillmarEditor &w = f.open();
        w.show();
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        w.tvwGroupsView()->setFocus();
        return w;
    }

    EditorRunFixture f;
};

void TestAboutBox::aboutBoxLooksAndCloses_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("keypad Enter") << "keypad Enter";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("click on OK") << "OK";
    QTest::newRow("click on the picture") << "picture";
    QTest::newRow("click on the version line") << "version";
}

void TestAboutBox::aboutBoxLooksAndCloses()
{
    QFETCH(QString, close);
    frm_QuillmarEditor &w = openShown();
    const QMap<QString, QString> tipsBefore = toolTips(w);

    const bool closed = withAboutBox(w, [&](frm_About &box) {
        QVERIFY(box.isModal());
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(box.parentWidget(), &w);
        QCOMPARE(box.size(), QSize(8805 / 15, 5910 / 15));
        const QRect screen = box.screen()->geometry();
        QVERIFY(qAbs(box.x() - (screen.left() + (screen.width() - box.width()) / 2)) <= 1);
        QVERIFY(qAbs(box.y() - (screen.top() + (screen.height() - box.height()) / 2)) <= 1);
        QCOMPARE(box.lblBuild()->text(), QStringLiteral("Version: 2.0.0.0"));
        QCOMPARE(box.lblBuild()->palette().color(QPalette::WindowText), QColor(0x808080));
        QCOMPARE(box.pbOk()->text(), QStringLiteral("OK"));
        QVERIFY(box.pbOk()->isDefault());
        // The picture covers the whole box, under the line and the button.
        QCOMPARE(box.Image1()->geometry(), box.rect());
        QVERIFY(!box.Image1()->pixmap().isNull());

        if (close == QLatin1String("Enter"))
            QTest::keyClick(box.pbOk(), Qt::Key_Return);
        else if (close == QLatin1String("keypad Enter"))
            QTest::keyClick(box.pbOk(), Qt::Key_Enter, Qt::KeypadModifier);
        else if (close == QLatin1String("Esc"))
            QTest::keyClick(box.pbOk(), Qt::Key_Escape);
        else if (close == QLatin1String("OK"))
            QTest::mouseClick(box.pbOk(), Qt::LeftButton);
        else if (close == QLatin1String("picture"))
            QTest::mouseClick(box.Image1(), Qt::LeftButton, {}, QPoint(20, 20));
        else
            QTest::mouseClick(box.lblBuild(), Qt::LeftButton);
    });

    QVERIFY(closed);
    // Closing runs nothing else.
    QCOMPARE(toolTips(w), tipsBefore);
    QVERIFY(f.ends.isEmpty());
}

void TestAboutBox::keyCodesOfTheKeyBuffer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code"); // 0: a character that is no letter
    QTest::newRow("A") << int(Qt::Key_A) << 65;
    QTest::newRow("Z") << int(Qt::Key_Z) << 90;
    QTest::newRow("0") << int(Qt::Key_0) << 48;
    QTest::newRow("9") << int(Qt::Key_9) << 57;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 9;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << 16;
    QTest::newRow("Ctrl") << int(Qt::Key_Control) << 17;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << 18;
    QTest::newRow("Space") << int(Qt::Key_Space) << 32;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 33;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 34;
    QTest::newRow("End") << int(Qt::Key_End) << 35;
    QTest::newRow("Home") << int(Qt::Key_Home) << 36;
    QTest::newRow("Left") << int(Qt::Key_Left) << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << 40;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 45;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 46;
    QTest::newRow("F1") << int(Qt::Key_F1) << 112;
    QTest::newRow("F12") << int(Qt::Key_F12) << 123;
    QTest::newRow("F13") << int(Qt::Key_F13) << 0;
    QTest::newRow("Menu") << int(Qt::Key_Menu) << 0;
    QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << 0;
}

void TestAboutBox::keyCodesOfTheKeyBuffer()
{
    QFETCH(int, key);
    QFETCH(int, code);
    const QChar c = frm_About::keyCharacter(key);
    if (code)
        QCOMPARE(int(c.unicode()), code);
    else
        QVERIFY(!c.isLetter());
}

void TestAboutBox::keyWord_data()
{
    // The openings in turn, each a list of keys typed before Esc: a word is
    // typed letter by letter, "Shift" and "Space" are those keys, "upper"
    // types the next word with Shift held on each letter, "mark" sets every
    // tooltip to "mark" in between. The tooltips expected at the end:
    // "credits", "before" or "mark".
    QTest::addColumn<QList<QStringList>>("openings");
    QTest::addColumn<QString>("tips");
    QTest::newRow("lower case") << QList<QStringList> {{"pavrunt"}} << "credits";
    QTest::newRow("upper case") << QList<QStringList> {{"upper", "pavrunt"}} << "credits";
    QTest::newRow("Shift first") << QList<QStringList> {{"Shift", "pavrunt"}} << "before";
    QTest::newRow("another key first") << QList<QStringList> {{"Space", "pavrunt"}} << "before";
    QTest::newRow("a letter first") << QList<QStringList> {{"xpavrunt"}} << "before";
    QTest::newRow("a key without a code first")
        << QList<QStringList> {{"F13", "pavrunt"}} << "before";
    QTest::newRow("short of the word") << QList<QStringList> {{"pavrun"}} << "before";
    QTest::newRow("twice in one opening")
        << QList<QStringList> {{"pavrunt", "mark", "pavrunt"}} << "mark";
    QTest::newRow("spoilt, then opened again")
        << QList<QStringList> {{"Shift", "pavrunt"}, {"pavrunt"}} << "credits";
    QTest::newRow("again in a new opening")
        << QList<QStringList> {{"pavrunt", "mark"}, {"pavrunt"}} << "credits";
    QTest::newRow("credits stay after another opening")
        << QList<QStringList> {{"pavrunt"}, {"Space"}} << "credits";
}

void TestAboutBox::keyWord()
{
    QFETCH(QList<QStringList>, openings);
    QFETCH(QString, tips);
    frm_QuillmarEditor &w = openShown();
    const QMap<QString, QString> before = toolTips(w);
    QVERIFY(before != creditTips());

    for (const QStringList &typing : openings) {
        const bool closed = withAboutBox(w, [&](frm_About &box) {
            // Every showing starts with an empty buffer.
            QCOMPARE(box.keyBuffer(), QString());
            // The box sees the keys before its button.
            QWidget *target = box.pbOk();
            Qt::KeyboardModifiers modifiers;
            for (const QString &step : typing) {
                if (step == QLatin1String("Shift"))
                    QTest::keyClick(target, Qt::Key_Shift, Qt::ShiftModifier);
                else if (step == QLatin1String("Space"))
                    QTest::keyClick(target, Qt::Key_Space);
                else if (step == QLatin1String("F13"))
                    QTest::keyClick(target, Qt::Key_F13);
                else if (step == QLatin1String("upper"))
                    modifiers = Qt::ShiftModifier;
                else if (step == QLatin1String("mark")) {
                    for (const QString &key : before.keys())
                        w.toolbarButton(key)->setToolTip(QStringLiteral("mark"));
                } else {
                    // Letters with Shift held, without a press of Shift itself.
                    for (const QChar c : step) {
                        const int key = Qt::Key_A + (c.toUpper().unicode() - 'A');
                        QKeyEvent press(QEvent::KeyPress, key, modifiers,
                                        modifiers ? QString(c.toUpper()) : QString(c));
                        QApplication::sendEvent(target, &press);
                    }
                }
            }
            QTest::keyClick(target, Qt::Key_Escape);
        });
        QVERIFY(closed);
    }

    // The tooltips outlive the box.
    if (tips == QLatin1String("credits")) {
        QCOMPARE(toolTips(w), creditTips());
    } else if (tips == QLatin1String("mark")) {
        for (const QString &tip : toolTips(w))
            QCOMPARE(tip, QStringLiteral("mark"));
    } else {
        QCOMPARE(toolTips(w), before);
    }
}

void TestAboutBox::okCaptionUnderALock_data()
{
    QTest::addColumn<QString>("copy"); // the registry's copy of the caption; empty: none

    QTest::newRow("no copy") << QString();
    QTest::newRow("a copy") << QStringLiteral("Okay");
}

// Help > About while the dictionary is in use: the copy of the button's
// caption that an earlier run read stands in for it. With none, only its
// code could: no box shows it, the in-use answer is given once, and the
// next Help > About, the lock gone, asks the host again and shows its text.
void TestAboutBox::okCaptionUnderALock()
{
    QFETCH(QString, copy);
    frm_QuillmarEditor &w = openShown();
    QVERIFY(gbSaveRegString(gsLanguageKey(gsUserLanguage), QStringLiteral("qmcmd.Ok"), copy));
    f.host->injectHostError(kLibExtInt, QStringLiteral("get.label"), 1, kHostDictionaryInUse);
    if (copy.isEmpty())
        f.platform->prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);

    // A box that comes up is closed at once; what it showed is noted.
    auto shown = std::make_shared<QString>();
    QTimer::singleShot(0, &w, [shown] {
        if (auto *box = qobject_cast<frm_About *>(QApplication::activeModalWidget())) {
            *shown = box->pbOk()->text();
            box->mCloseAbout();
        }
    });
    w.menuItem(QStringLiteral("mnuHAbout"))->trigger();
    QCoreApplication::processEvents();

    QVERIFY(f.platform->prompts.verifyAllShown());
    QCOMPARE(f.platform->prompts.shown().size(), copy.isEmpty() ? 1 : 0);
    QCOMPARE(*shown, copy);

    QString caption;
    QVERIFY(withAboutBox(w, [&](frm_About &box) {
        caption = box.pbOk()->text();
        box.mCloseAbout();
    }));
    QCOMPARE(caption, QStringLiteral("OK"));
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
