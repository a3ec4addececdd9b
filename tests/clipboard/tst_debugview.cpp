// The debug view's files without a window: the numbered documents with
// their stylesheet reference, the stylesheet written once per run, both
// compared byte for byte with golden files, what a file that cannot be
// written and the last number do, and the deletion at exit.

#include "ClipboardTestSupport.h"

#include <QDir>
#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The form g_0 holds g_1 with f_1 "dm.one" (omod 10) and its child f_2
// "dm.two" (20), then g_2 with the picture p_3 (30).
void buildDebugDesign(NodeTree &tree)
{
    DesignBuilder b(tree);
    Node *g1 = b.group(b.form(), 1);
    Node *one = b.field(g1, 1, 10, 5, QStringLiteral("dm.one"));
    b.field(one, 2, 20, 5, QStringLiteral("dm.two"));
    gaFields[1].iFieldXPos = 18;
    gaFields[1].iFieldYPos = 1;
    gaFields[1].nLabelXPos = 1;
    gaFields[1].nFieldEndPos = 26;
    gaFields[1].iColumnId = 1;
    // The label holds characters that XML text must escape, so a document that carries it shows
    // whether they were.
    gaFields[1].sLabelDescSO = QStringLiteral("One & <1>");
    b.picture(b.group(b.form(), 2), 3, 30);
    // A failed QVERIFY returns from this helper only: the test counts as failed, but its body
    // still runs on.
    QVERIFY(gRebuildPointers());
}

QByteArray golden(const QString &name)
{
    // QME_GOLDEN_DIR has to be a string literal, as it is joined to the slash at compile time.
    return fileBytes(QStringLiteral(QME_GOLDEN_DIR "/") + name);
}

QString tempFile(const QString &name)
{
    return gsTempPath + QLatin1Char('/') + name;
}

// A file of an earlier run: size bytes of filler.
bool leaveFile(const QString &name, qsizetype size, char filler)
{
    QFile file(tempFile(name));
    // Opening with WriteOnly empties or creates the file. A size of 0 writes nothing and still
    // returns true, leaving an empty file.
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, filler)) == size;
}

} // namespace

// Several tests, and each row of goldenDocuments, expect their first debug file to be qme1.xml, so
// the counter must start from 0 with every ClipboardEnvironment.
class TestDebugView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numberedFilesAndStylesheetOnce();
    void goldenDocuments_data();
    void goldenDocuments();
    void stylesheetLines();
    void earlierFileOverwritten();
    void unwritableFile();
    void lastNumber();
    void deletedAtExit();
};

void TestDebugView::numberedFilesAndStylesheetOnce()
{
    ClipboardEnvironment env;
    buildDebugDesign(env.tree());
    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("f_1")), true));
    const QString clipboardText = env.platform.clipboard.content;

    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("f_1")), false));
    // The copy to the clipboard above took no number: only the call with false counts.
    QCOMPARE(giDebugXmlCount, qint16(1));
    QVERIFY(gbStylesheetWritten);
    QVERIFY(QFile::exists(tempFile(QStringLiteral("qme.xsl"))));
    QVERIFY(QFile::exists(tempFile(QStringLiteral("qme1.xml"))));
    // The debug view leaves the clipboard alone.
    QCOMPARE(env.platform.clipboard.content, clipboardText);

    // With the stylesheet gone, the second view would write it again if it looked for the file.
    // That it stays away shows that the flag decides.
    QVERIFY(QFile::remove(tempFile(QStringLiteral("qme.xsl"))));
    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("g_2")), false));
    QCOMPARE(giDebugXmlCount, qint16(2));
    QVERIFY(QFile::exists(tempFile(QStringLiteral("qme2.xml"))));
    QVERIFY(!QFile::exists(tempFile(QStringLiteral("qme.xsl"))));
}

void TestDebugView::goldenDocuments_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("golden");
    QTest::newRow("field with a child") << "f_1" << "debug-field.xml";
    QTest::newRow("picture") << "p_3" << "debug-picture.xml";
    QTest::newRow("group") << "g_1" << "debug-group.xml";
    QTest::newRow("form") << "g_0" << "debug-form.xml";
}

void TestDebugView::goldenDocuments()
{
    QFETCH(QString, key);
    QFETCH(QString, golden);
    ClipboardEnvironment env;
    buildDebugDesign(env.tree());
    QVERIFY(gExportNodeToXml(env.node(key), false));
    const QByteArray written = fileBytes(tempFile(QStringLiteral("qme1.xml")));
    // The column variable golden hides the helper of that name, hence the leading colons.
    const QByteArray expected = ::golden(golden);
    // An empty expected text would equal an empty output, so it is ruled out first.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(written, expected);
}

void TestDebugView::stylesheetLines()
{
    const QByteArray expected = golden(QStringLiteral("qme.xsl"));
    QCOMPARE(expected.count("\r\n"), 292);
    QVERIFY(!expected.contains('\t'));
    QVERIFY(!expected.contains(" \r\n"));
    // join sets CR LF between the lines only, so the last line's end is added by hand to reach the
    // 292 counted above.
    QCOMPARE(QByteArray((gDebugStylesheetLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
                            .toLatin1()),
             expected);

    ClipboardEnvironment env;
    buildDebugDesign(env.tree());
    // A stylesheet left by an earlier run is replaced.
    QVERIFY(leaveFile(QStringLiteral("qme.xsl"), 20000, 'x'));
    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("f_1")), false));
    QCOMPARE(fileBytes(tempFile(QStringLiteral("qme.xsl"))), expected);
}

void TestDebugView::earlierFileOverwritten()
{
    ClipboardEnvironment env;
    buildDebugDesign(env.tree());
    QVERIFY(leaveFile(QStringLiteral("qme1.xml"), 50000, 'y'));
    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("g_1")), false));
    const QByteArray written = fileBytes(tempFile(QStringLiteral("qme1.xml")));
    // Together the two checks cover both ends: the document begins at the first byte, and no
    // filler is left behind it. Two letters are looked for because a single y may occur in
    // ordinary text.
    QVERIFY(written.startsWith("<?xml version=\"1.0\"?>\r\n"));
    QVERIFY(!written.contains("yy"));
}

// A folder cannot be opened as a file for writing, whatever rights the test runs with, so the
// failure does not depend on permissions.
void TestDebugView::unwritableFile()
{
    ClipboardEnvironment env;
    buildDebugDesign(env.tree());
    // A folder stands where the debug file would be written.
    QVERIFY(QDir(gsTempPath).mkdir(QStringLiteral("qme1.xml")));
    env.platform.prompts.expectMessage(
        QStringLiteral("The debug file could not be written: ") + tempFile(QStringLiteral("qme1.xml")),
        vbExclamation);
    QVERIFY(!gExportNodeToXml(env.node(QStringLiteral("f_1")), false));
    QVERIFY(env.platform.prompts.verifyAllShown());
    // The next view takes the next number.
    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("f_1")), false));
    // The failed view used up number 1. The folder still stands there, so trying the same number
    // again would fail again.
    QVERIFY(QFile::exists(tempFile(QStringLiteral("qme2.xml"))));
}

void TestDebugView::lastNumber()
{
    ClipboardEnvironment env;
    buildDebugDesign(env.tree());
    // One below the largest qint16: the next view gets 32767, and the one after it has no number
    // left.
    giDebugXmlCount = 32766;
    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("f_1")), false));
    QVERIFY(QFile::exists(tempFile(QStringLiteral("qme32767.xml"))));
    QVERIFY(!gExportNodeToXml(env.node(QStringLiteral("f_1")), false));
    QCOMPARE(giDebugXmlCount, qint16(32767));
    // The name a counter wrapping round from 32767 would give.
    QVERIFY(!QFile::exists(tempFile(QStringLiteral("qme-32768.xml"))));
}

void TestDebugView::deletedAtExit()
{
    ClipboardEnvironment env;
    buildDebugDesign(env.tree());
    // Both names start with qme and end in .xml, but only the first has just digits between.
    for (const char *name : {"qme12.xml", "qmeeting.xml"})
        QVERIFY(leaveFile(QLatin1String(name), 0, ' '));
    // Without a debug view nothing is deleted.
    gDeleteDebugFiles();
    QVERIFY(QFile::exists(tempFile(QStringLiteral("qme12.xml"))));

    QVERIFY(gExportNodeToXml(env.node(QStringLiteral("f_1")), false));
    gDeleteDebugFiles();
    // With the flag cleared, a later view would write the stylesheet anew.
    QVERIFY(!gbStylesheetWritten);
    // This run wrote only qme.xsl and qme1.xml; qme12.xml goes too, so the deletion works by the
    // form of the name and not by the numbers given out.
    for (const char *gone : {"qme.xsl", "qme1.xml", "qme12.xml"})
        QVERIFY2(!QFile::exists(tempFile(QLatin1String(gone))), gone);
    QVERIFY(QFile::exists(tempFile(QStringLiteral("qmeeting.xml"))));
}

// The guiless main makes a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDebugView)
#include "tst_debugview.moc"
