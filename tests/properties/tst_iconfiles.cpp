// The icon file cache against the simulated host: one get.picture per icon
// name and run, the picture's local path, names the host has no picture
// for, and file names from the host that could point outside the picture
// folder.

#include "SheetHostFixture.h"
#include "host/CallPath.h"
#include "model/ModelArrays.h"
#include "properties/IconFiles.h"
#include "vemosim/HostErrors.h"

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;
using sim::HandlerResult;

namespace {

// One name serves to filter the call log, to inject the error and to override the answer, so the
// three cannot drift apart.
const QString kGetPicture = QStringLiteral("get.picture");

// The expected log text has to match to the character: the last two arguments are passed filled
// with 768 and 256 blanks.
QString pictureCall(const QString &icon)
{
    return QStringLiteral("get.picture(\"form_dm\",\"%1\",\"%2\",\"%3\")")
        .arg(icon, QString(768, QLatin1Char(' ')), QString(256, QLatin1Char(' ')));
}

} // namespace

class TestIconFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(m.setUp(), qPrintable(m.reason())); }
    void cleanup() { m.tearDown(); }

    void fetchedOnceThenCached();
    void noPictureIsNotCached();
    void refusedOrFailedAnswers_data();
    void refusedOrFailedAnswers();
    void firstIconAfterAResetIsElementOne();

private:
    SheetHostFixture m;
};

void TestIconFiles::fetchedOnceThenCached()
{
    const QString expected = gsInstallPath + QStringLiteral("/tmp/ordlogo.png");

    QCOMPARE(msGetIconFile(QStringLiteral("ordlogo")), expected);
    QCOMPARE(m.calls(kGetPicture), QStringList {pictureCall(QStringLiteral("ordlogo"))});
    QVERIFY(QFile::exists(expected));
    // Element 0 stays unused, so one cached icon makes a size of 2 and stands in element 1.
    QCOMPARE(gaIconFiles.size(), size_t(2));
    QCOMPARE(gaIconFiles[1].sIconName, QStringLiteral("ordlogo"));
    QCOMPARE(gaIconFiles[1].sFolder, gsInstallPath + QStringLiteral("/tmp/"));
    QCOMPARE(gaIconFiles[1].sFileName, QStringLiteral("ordlogo.png"));

    // After this an empty log proves that the second answer came from gaIconFiles.
    m.host->clearCallLog();
    QCOMPARE(msGetIconFile(QStringLiteral("ordlogo")), expected);
    QVERIFY(m.calls().isEmpty());
}

void TestIconFiles::noPictureIsNotCached()
{
    // The lower-case name is cached first; a look-up ignoring case would wrongly find it for
    // ORDLOGO.
    msGetIconFile(QStringLiteral("ordlogo"));
    m.host->clearCallLog();

    // Case counts: another name, which the host has no picture for.
    QCOMPARE(msGetIconFile(QStringLiteral("ORDLOGO")), QString());
    QCOMPARE(gaIconFiles.size(), size_t(2));
    QCOMPARE(msGetIconFile(QStringLiteral("ORDLOGO")), QString());
    QCOMPARE(m.calls(kGetPicture),
             QStringList({pictureCall(QStringLiteral("ORDLOGO")),
                          pictureCall(QStringLiteral("ORDLOGO"))}));
    QCOMPARE(gaIconFiles.size(), size_t(2));
    // An icon without a picture is an ordinary answer and brings up no message.
    QVERIFY(m.messages->records.isEmpty());
}

void TestIconFiles::refusedOrFailedAnswers_data()
{
    QTest::addColumn<QString>("fileName"); // what the host answers with 0
    QTest::addColumn<bool>("hostError");

    // A file name from the host has to be a bare name. Slash, backslash and colon all lead to a
    // refusal, whatever the platform, and so does an empty name.
    QTest::newRow("a parent folder") << "../ordlogo.png" << false;
    QTest::newRow("a path") << "/etc/ordlogo.png" << false;
    QTest::newRow("a folder of the tmp folder") << "sub\\ordlogo.png" << false;
    QTest::newRow("a drive") << "c:ordlogo.png" << false;
    QTest::newRow("no name") << "" << false;
    QTest::newRow("a failed call") << "" << true;
}

void TestIconFiles::refusedOrFailedAnswers()
{
    QFETCH(QString, fileName);
    QFETCH(bool, hostError);

    if (hostError) {
        m.host->injectHostError(kLibExtInt, kGetPicture);
    } else {
        HandlerResult answer;
        // The return value 0 reports success, so the refusal can rest on the file name alone.
        answer.returnValue = QStringLiteral("0");
        answer.textOutputs.insert(3, fileName);
        // The override serves the first request; the second one below gets the host's own answer
        // again.
        m.answers->overrideAnswer(kLibExtInt, kGetPicture, 1, answer);
    }

    QCOMPARE(msGetIconFile(QStringLiteral("ordlogo")), QString());
    // Only the unused element 0 is there: a refused name must not enter the cache, or the later
    // request would return it.
    QCOMPARE(gaIconFiles.size(), size_t(1));

    // Nothing was kept: the next request asks again and gets the picture.
    QCOMPARE(msGetIconFile(QStringLiteral("ordlogo")),
             gsInstallPath + QStringLiteral("/tmp/ordlogo.png"));
    QCOMPARE(m.calls(kGetPicture).size(), 2);
    QCOMPARE(gaIconFiles.size(), size_t(2));
    m.messages->records.clear();
}

void TestIconFiles::firstIconAfterAResetIsElementOne()
{
    // A leftover entry that the reset has to remove; otherwise ordlogo would land in element 2.
    gaIconFiles.push_back({QStringLiteral("truck"), QStringLiteral("/x/"), QStringLiteral("t.png")});
    gResetModelArrays();

    msGetIconFile(QStringLiteral("ordlogo"));
    QCOMPARE(gaIconFiles.size(), size_t(2));
    QCOMPARE(gaIconFiles[1].sIconName, QStringLiteral("ordlogo"));

    // An array emptied without its element 0 still keeps element 0 unused.
    gaIconFiles.clear();
    // Appending to an empty array would put the icon in element 0. The cache first has to add the
    // unused element, which again gives a size of 2.
    msGetIconFile(QStringLiteral("ordlogo"));
    QCOMPARE(gaIconFiles.size(), size_t(2));
    QCOMPARE(gaIconFiles[1].sIconName, QStringLiteral("ordlogo"));
    QCOMPARE(gaIconFiles[0].sIconName, QString());
}

QTEST_GUILESS_MAIN(TestIconFiles)
#include "tst_iconfiles.moc"
