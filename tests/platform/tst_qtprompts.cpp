// The message box as the user sees it: a host call's long output
// placeholder does not turn the box into a page of empty lines; the texts
// of boxes and input boxes, which name fields, labels and host answers,
// are shown as they stand even where they look like markup.

#include "MarkupTexts.h"
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;

namespace {

// Runs act on the first modal window once it shows.
class ModalPoll
{
public:
    // Has to be made before the call that opens the box: that call returns only when the box ends,
    // and the timer fires from the box's own event loop. It must also live until then, since the
    // timer goes with it.
    explicit ModalPoll(std::function<void(QWidget *)> act)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // Stopped before act runs, so that events handled while act closes the window
                // can't run it a second time.
                m_timer.stop();
                act(modal);
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

class TestQtPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longBlankRunsAreCounted_data();
    void longBlankRunsAreCounted();
    void messageShownAsItStands_data();
    void messageShownAsItStands();
    void promptShownAsItStands_data();
    void promptShownAsItStands();
    void cancelledPromptGivesNothing();
};

void TestQtPrompts::longBlankRunsAreCounted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no blanks") << "no.such.function(1)" << "no.such.function(1)";
    // The longest run that stays as it is: 16 blanks are shown unchanged, 17 in the next row
    // become "<17 blanks>". The shorter runs inside the key stay too.
    const QString keys = QStringLiteral("f(\"dm ord   2 \",\"") + QString(16, ' ') + QStringLiteral("\")");
    QTest::newRow("key blanks and 16 in a row") << keys << keys;
    QTest::newRow("17 in a row") << "f(\"" + QString(17, ' ') + "\",3)" << "f(\"<17 blanks>\",3)";
    QTest::newRow("fetch buffer")
        << "am_query_fetch(1,1,1,208,0,\"" + QString(32656, ' ') + "\")"
        << "am_query_fetch(1,1,1,208,0,\"<32656 blanks>\")";
    // Each run is judged by itself: 576, 40 and the 20 at the very end are counted, the two blanks
    // in "ab  c" stay.
    QTest::newRow("two runs and a trailing one")
        << "f(\"" + QString(576, ' ') + "\",\"ab  c\",\"" + QString(40, ' ') + "\")" + QString(20, ' ')
        << "f(\"<576 blanks>\",\"ab  c\",\"<40 blanks>\")<20 blanks>";
}

void TestQtPrompts::longBlankRunsAreCounted()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QString seenText;
    // Stays -1 if no box was seen, which the height check at the end refuses.
    int seenHeight = -1;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        // Read while the box is open, as the pointer is of no use once messageBox() has returned.
        seenText = box->text();
        seenHeight = box->height();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    QtPrompts prompts;
    QCOMPARE(prompts.messageBox(text, vbCritical, QString()), int(vbOK));
    QCOMPARE(seenText, shown);
    // A box of a line or two of text and its button, not a screen of blanks.
    QVERIFY2(seenHeight > 0 && seenHeight < 300, qPrintable(QString::number(seenHeight)));
}

void TestQtPrompts::messageShownAsItStands_data()
{
    addMarkupRows();
}

void TestQtPrompts::messageShownAsItStands()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    const QString message = QStringLiteral("The field name %1 is not valid.").arg(text);
    bool shown = false;
    // These starting values differ from what the checks below want, so a box or label that was
    // never found can't pass.
    Qt::TextFormat format = Qt::AutoText;
    QString fault = QStringLiteral("no label");
    // Returning modal->close() makes this lambda give a bool, hence the "return true" at its end;
    // ModalPoll takes a function without result and drops the value. A modal window of another
    // kind is closed so that the test fails instead of waiting.
    const ModalPoll poll([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return modal->close();
        shown = true;
        format = box->textFormat();
        fault = plainLabelFault(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), message);
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    QtPrompts prompts;
    QCOMPARE(prompts.messageBox(message, vbYesNo + vbQuestion, text), int(vbYes));
    QVERIFY(shown);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(fault, QString());
}

void TestQtPrompts::promptShownAsItStands_data()
{
    addMarkupRows();
}

void TestQtPrompts::promptShownAsItStands()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    bool shown = false;
    QString fault = QStringLiteral("no label");
    QString preset;
    const ModalPoll poll([&](QWidget *modal) {
        auto *box = qobject_cast<QInputDialog *>(modal);
        if (!box)
            return modal->close();
        shown = true;
        // The dialog's label is found by its text, so if the prompt had been altered on the way
        // none would match and fault would stay "no label".
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text() == text)
                fault = plainLabelFault(label, text);
        }
        auto *line = box->findChild<QLineEdit *>();
        preset = line ? line->text() : QString();
        // The added "!" tells the text in the line at the end from the preset: inputBox() has to
        // return what was entered, not what it was given.
        if (line)
            line->setText(text + QStringLiteral("!"));
        box->accept();
        return true;
    });
    QtPrompts prompts;
    QCOMPARE(prompts.inputBox(text, QString(), text), text + QStringLiteral("!"));
    QVERIFY(shown);
    QCOMPARE(fault, QString());
    QCOMPARE(preset, text);
}

// Cancelling gives an empty text even though a preset stood in the line. The empty title passed in
// is replaced by the application's own.
void TestQtPrompts::cancelledPromptGivesNothing()
{
    QString title;
    const ModalPoll poll([&](QWidget *modal) {
        title = modal->windowTitle();
        if (auto *box = qobject_cast<QInputDialog *>(modal))
            box->reject();
        else
            modal->close();
    });
    QtPrompts prompts;
    QCOMPARE(prompts.inputBox(QStringLiteral("Class"), QString(), QStringLiteral("preset")), QString());
    QCOMPARE(title, kApplicationTitle);
}

QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
