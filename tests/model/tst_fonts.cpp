/*
 * Checks font sizes, the localizer's file name, the default font with its log entry and its spread
 * over a window's controls, and a few helpers for numbers and text selection. Pure functions are
 * called with literal values, while the tests that make a Fonts object first set up a
 * TestPlatform. Some tests write globals of the model, and there is no cleanup() here, so they
 * turn logging off and release goFonts themselves.
 */
#include "PlatformDoubles.h"
#include "model/Fonts.h"
#include "model/Log.h"
#include "model/TextValue.h"
#include "model/globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeFromMetrics_data();
    void sizeFromMetrics();
    void localizerStem_data();
    void localizerStem();
    void localizerFileIsLookedForInTheSystemFolder();
    void defaultFontIsMeasuredAndLogged();
    void defaultFontReachesExactlyTheListedControls();
    void arithmeticHelpers();
    void selectAllText();
};

void TestFonts::sizeFromMetrics_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<double>("size");
    // The leading is taken off the height and the rest turned from pixels into points, 72 to the
    // inch: (13 - 2) * 72 / 96 = 8.25, and in the next row (16 - 3) * 72 / 120 = 7.8.
    QTest::newRow("13/2 at 96") << 13 << 2 << 96 << 8.25;
    QTest::newRow("16/3 at 120") << 16 << 3 << 120 << 7.8;
    // A resolution of 0 has to give 0 instead of a division by zero.
    QTest::newRow("no inch") << 16 << 3 << 0 << 0.0;
}

void TestFonts::sizeFromMetrics()
{
    QFETCH(int, height);
    QFETCH(int, leading);
    QFETCH(int, ppi);
    QFETCH(double, size);
    QCOMPARE(gdFontSizeFromMetrics(height, leading, ppi), size);
}

void TestFonts::localizerStem_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<quint32>("lcid");
    QTest::addColumn<QString>("stem");
    // The stem is the program name in upper case, an "L" and the language id in hexadecimal: 1033
    // is 409.
    QTest::newRow("qme 1033") << "qme" << 1033u << "QMEL409";
    QTest::newRow("qme 1043") << "qme" << 1043u << "QMEL413";
    // The name is cut to four letters, so that with "L" and three digits the stem has eight
    // characters: QUIL, L, 407.
    QTest::newRow("long name cut") << "quillmar" << 1031u << "QUILL407";
    QTest::newRow("hex upper") << "ab" << 0xC0Au << "ABLC0A";
}

void TestFonts::localizerStem()
{
    QFETCH(QString, program);
    QFETCH(quint32, lcid);
    QFETCH(QString, stem);
    QCOMPARE(gsLocalizerStem(program, lcid), stem);
}

// The file is looked for when a Fonts is constructed, so a second object is needed once the file
// exists.
void TestFonts::localizerFileIsLookedForInTheSystemFolder()
{
    TestPlatform platform;
    Fonts plain;
    QCOMPARE(plain.LangDLL, static_cast<Localizer *>(&plain));
    QVERIFY(plain.localizerFile.isEmpty());

    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString file = platform.files->systemPath() + "/"
            + gsLocalizerStem(program, glSystemLcid()) + ".DLL";
    QFile dll(file);
    // Opening for writing creates the file; an empty one is enough to be found.
    QVERIFY(dll.open(QIODevice::WriteOnly));
    dll.close();
    Fonts withFile;
    QCOMPARE(withFile.localizerFile, file);
    // Finding the file shows in localizerFile alone; LangDLL points to the object itself in both
    // cases.
    QCOMPARE(withFile.LangDLL, static_cast<Localizer *>(&withFile));
}

void TestFonts::defaultFontIsMeasuredAndLogged()
{
    TestPlatform platform;
    gsTempPath = platform.files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = true;
    gResetLogClock();
    // Cleared so that the check below proves a measurement in this test and not a value left from
    // before.
    glCharWidth = 0;
    Fonts fonts;
    const FontSpec spec = fonts.DefaultFont();
    // Logging ends before the first check, since a failing one returns at once and would leave it
    // on for later tests.
    gbLogging = false;
    gbLogFirstWrite = false;
    QVERIFY(!spec.Name.isEmpty());
    QVERIFY(spec.Size > 0);
    QCOMPARE(spec.Weight, qint16(400));
    QVERIFY(glCharWidth > 0);

    QFile log(gsTempPath + "/QuilmrEd.txt");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // gsNumberText() puts a blank where a minus would stand, so 8.25 gives two blanks after
    // "size:" and the charset reads ' 0'.
    QVERIFY2(text.contains("Font used: '" + spec.Name + "' ;size: " + gsNumberText(spec.Size)
                           + " charset: ' 0'"),
             qPrintable(text));
    QCOMPARE(gsNumberText(8.25), QString(" 8.25"));
    QCOMPARE(gsNumberText(0), QString(" 0"));
    QCOMPARE(gsNumberText(-1.5), QString("-1.5"));
}

void TestFonts::defaultFontReachesExactlyTheListedControls()
{
    TestPlatform platform;
    // gApplyDefaultFont() gets nothing but the window, so the font has to be available in the
    // global before the call.
    goFonts = std::make_shared<Fonts>();
    const FontSpec spec = goFonts->DefaultFont();

    QWidget window;
    // Children inherit the window's font, so a control that still has 31 points and bold
    // afterwards was left alone.
    QFont odd("Courier", 31);
    odd.setWeight(QFont::Bold);
    window.setFont(odd);
    QList<QWidget *> taking {new QRadioButton(&window), new QCheckBox(&window),
                             new QComboBox(&window),    new QLabel("text", &window),
                             new QLineEdit(&window),    new QPushButton(&window),
                             new QGroupBox(&window),    new QListWidget(&window)};
    // A label is judged by its content: the one with text takes the font, this one with a pixmap
    // keeps its own.
    auto *image = new QLabel(&window);
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    image->setPixmap(pixmap);
    QList<QWidget *> keeping {image, new QTreeWidget(&window), new QStatusBar(&window)};

    gApplyDefaultFont(&window);
    for (QWidget *w : taking) {
        // The margin takes up rounding of a fractional size; the 31 below is a whole number and
        // compared exactly.
        QVERIFY2(qAbs(w->font().pointSizeF() - spec.Size) < 0.01, w->metaObject()->className());
        QCOMPARE(w->font().weight(), QFont::Normal);
    }
    for (QWidget *w : keeping) {
        QVERIFY2(w->font().pointSizeF() == 31.0, w->metaObject()->className());
        QCOMPARE(w->font().weight(), QFont::Bold);
    }
    // Released while the platform still exists, as that is a local of this test.
    goFonts.reset();
}

void TestFonts::arithmeticHelpers()
{
    qint16 i = 5;
    gIncrement(i);
    QCOMPARE(i, qint16(6));
    gDecrementBy(i, 10);
    QCOMPARE(i, qint16(-4));
    // From -4, plus 2 and minus 1 gives -3.
    gIncrementBy(i, 2);
    gDecrement(i);
    QCOMPARE(i, qint16(-3));
    double d = 1.5;
    gIncrementBy(d, 0.25);
    QCOMPARE(d, 1.75);

    // equal values give the first argument
    struct Tagged
    {
        int v;
        int tag;
        // Only >= and <= exist here, so the helpers must manage with these two. The tag takes no
        // part in them and tells which argument came back.
        bool operator>=(const Tagged &o) const { return v >= o.v; }
        bool operator<=(const Tagged &o) const { return v <= o.v; }
    };
    QCOMPARE(gvMax(Tagged {3, 1}, Tagged {3, 2}).tag, 1);
    QCOMPARE(gvMin(Tagged {3, 1}, Tagged {3, 2}).tag, 1);
    QCOMPARE(gvMax(2, 7), 7);
    QCOMPARE(gvMin(2, 7), 2);
}

void TestFonts::selectAllText()
{
    QLineEdit edit("hello");
    edit.setSelection(1, 1);
    gSelectAllText(&edit);
    QCOMPARE(edit.selectionStart(), 0);
    QCOMPARE(edit.selectedText(), QString("hello"));

    QLineEdit disabled("hello");
    disabled.setEnabled(false);
    // A disabled edit must keep its selection, so these two letters have to survive the call.
    disabled.setSelection(1, 2);
    gSelectAllText(&disabled);
    QCOMPARE(disabled.selectedText(), QString("el"));

    QLineEdit empty;
    gSelectAllText(&empty);
    QVERIFY(!empty.hasSelectedText());
}

// Widgets and font measuring need a full QApplication, unlike tests of the bare model.
QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
