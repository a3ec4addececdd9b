// Names and texts that look like markup or carry "&", shown as they stand
// by the label, the tooltip and the caption the windows make them with;
// beside each, what the widget Qt makes by default does with the same
// text, so that the checks are seen to tell a text taken for markup.

#include "MarkupTexts.h"
#include "platform/PlainText.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QWidget>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelShowsTheCharacters_data();
    void labelShowsTheCharacters();
    void toolTipShowsTheCharacters_data();
    void toolTipShowsTheCharacters();
    void captionShowsTheCharacters_data();
    void captionShowsTheCharacters();
};

void TestPlainText::labelShowsTheCharacters_data()
{
    addMarkupRows();
}

// Made with the text, and given it again afterwards, as the sheet gives its
// labels the values of the design.
void TestPlainText::labelShowsTheCharacters()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    QWidget parent;

    QLabel *made = newPlainLabel(text, &parent);
    QCOMPARE(made->parent(), &parent);
    QCOMPARE(plainLabelFault(made, text), QString());
    // One line as wide as every character of the text.
    QVERIFY(made->sizeHint().width() >= made->fontMetrics().horizontalAdvance(text));
    QVERIFY(made->sizeHint().height() < 2 * made->fontMetrics().height());

    QLabel *given = newPlainLabel(QStringLiteral("caption"), &parent);
    given->setText(text);
    QCOMPARE(plainLabelFault(given, text), QString());

    // A label left to guess takes most of these texts for markup and lays
    // out other characters, or loads the picture.
    QLabel guessed(text);
    QVERIFY(!plainLabelFault(&guessed, text).isEmpty());
    const auto *document = guessed.findChild<QTextDocument *>();
    QCOMPARE(document != nullptr, Qt::mightBeRichText(text));
    if (document)
        QVERIFY(document->toPlainText() != text);
    if (text.contains(QLatin1String("<img")))
        QVERIFY(guessed.sizeHint().height() >= PictureInWorkingFolder::kHeight);
}

void TestPlainText::toolTipShowsTheCharacters_data()
{
    addMarkupRows();
    QTest::newRow("blanks kept") << QStringLiteral("<i>two  blanks</i>");
    QTest::newRow("plain") << QStringLiteral("&Insert &Group");
}

void TestPlainText::toolTipShowsTheCharacters()
{
    QFETCH(QString, text);
    const QString tip = plainToolTip(text);
    QCOMPARE(shownToolTip(tip), text);
    // A text Qt takes as it stands is given unchanged.
    QCOMPARE(tip == text, !Qt::mightBeRichText(text));
    if (Qt::mightBeRichText(text))
        QVERIFY(shownToolTip(text) != text);
}

void TestPlainText::captionShowsTheCharacters_data()
{
    addMarkupRows();
    QTest::newRow("doubled") << QStringLiteral("a&&b");
    QTest::newRow("last") << QStringLiteral("Save&");
}

void TestPlainText::captionShowsTheCharacters()
{
    QFETCH(QString, text);
    QPushButton button(literalCaption(text));
    QCOMPARE(shownCaption(button.text()), text);
    // No character became the button's mnemonic.
    QVERIFY(button.shortcut().isEmpty());
    // Given as it stands, the caption would lose its "&" as a mark.
    if (text.contains(QLatin1Char('&')))
        QVERIFY(shownCaption(text) != text);
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
