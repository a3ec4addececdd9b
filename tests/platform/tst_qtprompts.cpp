// The message box as the user sees it: a host call's long output
// placeholder does not turn the box into a page of empty lines.

#include "platform/QtPlatform.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace qme;

class TestQtPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longBlankRunsAreCounted_data();
    void longBlankRunsAreCounted();
};

void TestQtPrompts::longBlankRunsAreCounted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no blanks") << "no.such.function(1)" << "no.such.function(1)";
    const QString keys = QStringLiteral("f(\"dm ord   2 \",\"") + QString(16, ' ') + QStringLiteral("\")");
    QTest::newRow("key blanks and 16 in a row") << keys << keys;
    QTest::newRow("17 in a row") << "f(\"" + QString(17, ' ') + "\",3)" << "f(\"<17 blanks>\",3)";
    QTest::newRow("fetch buffer")
        << "am_query_fetch(1,1,1,208,0,\"" + QString(32656, ' ') + "\")"
        << "am_query_fetch(1,1,1,208,0,\"<32656 blanks>\")";
    QTest::newRow("two runs and a trailing one")
        << "f(\"" + QString(576, ' ') + "\",\"ab  c\",\"" + QString(40, ' ') + "\")" + QString(20, ' ')
        << "f(\"<576 blanks>\",\"ab  c\",\"<40 blanks>\")<20 blanks>";
}

void TestQtPrompts::longBlankRunsAreCounted()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QString seenText;
    int seenHeight = -1;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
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

QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
