// Opening a file of ours for writing in a folder others may write to: what
// someone may have planted under the name is refused and left as it was.

#include "platform/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace qme;

namespace {

// Reads through symbolic links. "<missing>" stands for whatever can't be opened for reading, so a
// dangling link gives it as well as an absent file, while an empty file gives an empty array and
// can be told apart.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// The QFile closes as it goes out of scope, so the content is in place before the caller goes on
// to give the file away or link to it.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(content) == content.size();
}

} // namespace

class TestOwnFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openForWriting_data();
    void openForWriting();
};

void TestOwnFiles::openForWriting_data()
{
    // The texts in this column choose what openForWriting() plants by plain comparison; a text
    // that matches no branch there plants nothing, as the row "nothing" does.
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("nameHolds");   // read through the name afterwards
    QTest::addColumn<QByteArray>("otherHolds");  // the file a link or second name leads to

    QTest::newRow("nothing") << "nothing" << false << true << QByteArray("new") << QByteArray("<missing>");
    QTest::newRow("own file, emptied") << "own file" << false << true << QByteArray("new") << QByteArray("<missing>");
    QTest::newRow("own file, appended") << "own file" << true << true << QByteArray("oldnew") << QByteArray("<missing>");
    QTest::newRow("link to a file of ours") << "link" << false << false << QByteArray("old") << QByteArray("old");
    QTest::newRow("link to a file of ours, append") << "link" << true << false << QByteArray("old") << QByteArray("old");
    QTest::newRow("dangling link") << "dangling link" << false << false << QByteArray("<missing>") << QByteArray("<missing>");
    // Seen by itself, a second hard link is a regular file of the user's; only its link count of
    // two sets it apart. Both names lead to the same data, so an append let through would show
    // "oldnew" under each.
    QTest::newRow("second name of a file of ours") << "hard link" << true << false << QByteArray("old") << QByteArray("old");
    QTest::newRow("folder") << "folder" << false << false << QByteArray("<missing>") << QByteArray("<missing>");
    QTest::newRow("pipe") << "pipe" << false << false << QByteArray("<missing>") << QByteArray("<missing>");
    QTest::newRow("file of another user") << "foreign file" << false << false << QByteArray("old") << QByteArray("<missing>");
}

void TestOwnFiles::openForWriting()
{
    QFETCH(QString, planted);
    QFETCH(bool, append);
    QFETCH(bool, opens);
    QFETCH(QByteArray, nameHolds);
    QFETCH(QByteArray, otherHolds);

    if (planted == "foreign file" && ::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    QTemporaryDir dir;
    const QString path = dir.filePath("QuilmrEd.txt");
    const QString other = dir.filePath("elsewhere.txt");
    const QByteArray name = QFile::encodeName(path);

    if (planted == "own file" || planted == "foreign file")
        QVERIFY(writeFile(path, "old"));
    if (planted == "foreign file")
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    if (planted == "link" || planted == "hard link")
        QVERIFY(writeFile(other, "old"));
    // Makes a symbolic link at path that leads to other. For the dangling link, other was not
    // written above, so opening through the link with creation allowed would make that file.
    if (planted == "link" || planted == "dangling link")
        QVERIFY(QFile::link(other, path));
    if (planted == "hard link")
        QCOMPARE(::link(QFile::encodeName(other).constData(), name.constData()), 0);
    if (planted == "folder")
        QVERIFY(QDir().mkdir(path));
    if (planted == "pipe")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0); // opening it for writing must not wait

    QFile file;
    const bool opened = gbOpenOwnFile(path, append ? OwnFileWrite::Append : OwnFileWrite::Truncate, file);
    QCOMPARE(opened, opens);
    QCOMPARE(file.isOpen(), opens);
    if (opened) {
        QCOMPARE(file.write("new"), qint64(3));
        file.close();
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        // Looked at only where the call itself made the file; the mode of a file made by
        // writeFile() depends on the umask.
        if (planted == "nothing")
            QCOMPARE(st.st_mode & 0777, mode_t(0600)); // for the user alone
    }
    // Reading the pipe would wait for a writer that never comes.
    if (planted != "folder" && planted != "pipe")
        QCOMPARE(contentOf(path), nameHolds);
    // For the dangling link this shows that no file came into being at the far end.
    QCOMPARE(contentOf(other), otherHolds);
    if (planted == "link" || planted == "dangling link")
        QVERIFY(QFileInfo(path).isSymLink());
}

QTEST_GUILESS_MAIN(TestOwnFiles)
#include "tst_ownfiles.moc"
