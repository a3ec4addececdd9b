/*
 * Checks the text that gLogModelDump() writes to the log for the model arrays. init() builds a
 * fresh platform double, resets the arrays and logs one opening line; a test then fills the
 * arrays, calls the dump and reads the log back through logEntries(), which cuts the file into
 * entries. The arrays, counters and logging flags are globals shared between the tests, so the
 * state has to be set before the dump runs.
 */
#include "PlatformDoubles.h"
#include "model/Log.h"
#include "model/ModelArrays.h"
#include "model/ModelDump.h"
#include "model/globals.h"

#include <QFile>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestModelDump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loggingOffWritesNothing();
    void onlyTheForm();
    void liveRecordsKeepTheirSlots();

private:
    QStringList logEntries() const;

    std::unique_ptr<TestPlatform> m_platform;
};

void TestModelDump::init()
{
    // The platform comes first because the log path is taken from its files object, and
    // logEntries() opens the log under that path.
    m_platform = std::make_unique<TestPlatform>();
    gsTempPath = m_platform->files->tempPath();
    gResetModelArrays();
    // The reset leaves Grpi at -1, which the dump passes over as a free slot; 1 makes group 0
    // live.
    gaGroups[0].Grpi = 1;
    gResetLogClock();
    gbLogging = true;
    // Raised for the opening message alone. logEntries() counts on that message being the first
    // entry and leaves it out.
    gbLogFirstWrite = true;
    gLogMessage("start");
    gbLogFirstWrite = false;
}

void TestModelDump::cleanup()
{
    gbLogging = false;
    gResetModelArrays();
    m_platform.reset();
}

// The entries after the first line, each without its time prefix.
QStringList TestModelDump::logEntries() const
{
    QFile log(gsTempPath + "/QuilmrEd.txt");
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(log.readAll());
    QStringList entries;
    // Matches a prefix such as "12:34:56 (0.123) - ". MultilineOption lets ^ match after a line
    // break too.
    const QRegularExpression prefix("^\\d\\d:\\d\\d:\\d\\d \\(\\d+\\.\\d{3}\\) - ",
                                    QRegularExpression::MultilineOption);
    qsizetype from = -1;
    auto it = prefix.globalMatch(text);
    // Prefixes, not line breaks, separate the entries, as one dumped record spans many lines. The
    // end of a prefix begins an entry and the start of the next prefix closes it.
    QList<QPair<qsizetype, qsizetype>> starts;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        starts.append({m.capturedStart(), m.capturedEnd()});
    }
    // Index 0 is the opening message. With prefixes at 0 to 19 and 26 to 45 in a text of 60
    // characters, the one entry is the 15 characters from 45 on.
    for (qsizetype i = 1; i < starts.size(); ++i) {
        from = starts[i].second;
        const qsizetype to = i + 1 < starts.size() ? starts[i + 1].first : text.size();
        entries.append(text.mid(from, to - from));
    }
    return entries;
}

void TestModelDump::loggingOffWritesNothing()
{
    gbLogging = false;
    gLogModelDump();
    gbLogging = true;
    QVERIFY(logEntries().isEmpty());
}

void TestModelDump::onlyTheForm()
{
    gaGroups[0].sLabelCode = "";
    gaGroups[0].lAlignmentGroupId = -2;
    gaGroups[0].bShowGroupBox = true;
    gaGroups[0].iGroupWidth = 80;
    gLogModelDump();
    const QStringList entries = logEntries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first(),
             QString("######################### Group  0\r\n"
                     "\tgaGroups(0).sLabelCode = \r\n"
                     "\tgaGroups(0).Grpi = 1\r\n"
                     "\tgaGroups(0).lGroupLevel = 0\r\n"
                     "\tgaGroups(0).lParentGroup = 0\r\n"
                     "\tgaGroups(0).lPreviousGroup = 0\r\n"
                     "\tgaGroups(0).lNextGroup = 0\r\n"
                     "\tgaGroups(0).lChildGroup = 0\r\n"
                     "\tgaGroups(0).lFirstField = 0\r\n"
                     "\tgaGroups(0).iNrOfSubGroups = 0\r\n"
                     "\tgaGroups(0).lAlignmentGroupId = -2\r\n"
                     "\tgaGroups(0).bVirtualGroup = False\r\n"
                     "\tgaGroups(0).bShowGroupBox = True\r\n"
                     "\tgaGroups(0).bRepeatingGroup = False\r\n"
                     "\tgaGroups(0).bGroupInSingleOcc = False\r\n"
                     "\tgaGroups(0).bGroupInMultiOcc = False\r\n"
                     "\tgaGroups(0).iGroupWidth = 80\r\n"
                     "\r\n"));
}

void TestModelDump::liveRecordsKeepTheirSlots()
{
    // groups 0 and 2 live, 1 free; fields 1 and 3 live, 2 free, 4 beyond the count
    gaGroups.resize(3);
    // The number in a header is the array slot and not the Grpi value, so slot 2 logs as Group 2
    // although its Grpi is 3.
    gaGroups[1].Grpi = -1;
    gaGroups[2].Grpi = 3;
    gaFields.resize(5);
    // Slot 4 has an id of its own too, so the counter alone keeps it out of the dump.
    giNrOfFields = 3;
    gaFields[1].lFieldId = 1;
    gaFields[1].sFieldName = "dmord100.orno";
    gaFields[1].lParentField = -1;
    gaFields[1].lFieldType = 3;
    gaFields[2].lFieldId = -1;
    gaFields[3].lFieldId = 3;
    gaFields[4].lFieldId = 4;
    gaDomains.resize(3);
    giNrOfDomains = 2;
    gaDomains[1].sDomain = "dmorno";
    gaDomains[2].sDomain = "kxyesno";
    gaSpecificCommands.resize(2);
    gaSpecificCommands[1].nSpecificCommandId = 5;
    gaSpecificCommands[1].sSpecificCommand = "print";

    gLogModelDump();
    QStringList headers;
    for (const QString &entry : logEntries())
        headers.append(entry.section("\r\n", 0, 0));
    QCOMPARE(headers, QStringList({"######################### Group  0",
                                   "######################### Group  2",
                                   "######################### Field  1",
                                   "######################### Field  3",
                                   "######################### Domain  1",
                                   "######################### Domain  2",
                                   "######################### Form Command  1"}));
    const QString field = logEntries().at(2);
    // One header line, 47 member lines and the closing blank line. A member added to or taken from
    // the field dump changes the 47.
    QCOMPARE(field.count("\r\n"), 1 + 47 + 1);
    QVERIFY(field.contains("\tgaFields(1).sFieldName = dmord100.orno\r\n"));
    QVERIFY(field.contains("\tgaFields(1).lParentField = -1\r\n"));
    QVERIFY(field.contains("\tgaFields(1).lFieldType = 3\r\n"));
    QVERIFY(field.endsWith("\tgaFields(1).bTableRef = False\r\n\r\n"));
    QVERIFY(logEntries().at(6).contains("\tgaSpecificCommands(1).sSpecificCommand = print\r\n"));
}

QTEST_GUILESS_MAIN(TestModelDump)
#include "tst_modeldump.moc"
