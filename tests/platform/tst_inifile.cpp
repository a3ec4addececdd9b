// The settings file through repeated writes: a damaged line keeps what it
// means, and every other value keeps its value and its section.

#include "platform/IniFile.h"
#include "platform/IniRegistry.h"

#include <cstdio>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using namespace qme;

namespace {

// Every value of the file as "section|name=value", in file order.
QStringList valuesOf(const IniFile &file)
{
    QStringList values;
    for (const IniFile::Section &s : file.sections()) {
        for (const IniFile::Entry &e : s.entries()) {
            if (!e.verbatim())
                values << s.name() + '|' + e.name() + '=' + e.value();
        }
    }
    return values;
}

// Everything read, values and kept lines with the section they belong to.
QStringList everythingIn(const IniFile &file)
{
    QStringList all;
    for (const QByteArray &line : file.preamble())
        all << "before any section: " + QString::fromLatin1(line.toHex());
    for (const IniFile::Section &s : file.sections()) {
        for (const IniFile::Entry &e : s.entries()) {
            all << s.name() + '|'
                    + (e.verbatim() ? "line " + QString::fromLatin1(e.raw().toHex())
                                    : e.name() + '=' + e.value());
        }
    }
    return all;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What the program writes to the standard error output while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        if (m_file.open())
            ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { release(); }

    QByteArray text()
    {
        release();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedFileThroughTwoWrites_data();
    void damagedFileThroughTwoWrites();
    void generatedFilesKeepTheirMeaning();
    void fileAfterRegistryWrites_data();
    void fileAfterRegistryWrites();
    void longLinesReadAsShortOnes_data();
    void longLinesReadAsShortOnes();
};

void TestIniFile::damagedFileThroughTwoWrites_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("values"); // every value read, "section|name=value"
    QTest::addColumn<QList<QByteArray>>("kept"); // lines that must stand in the file as they are

    const auto row = [](const char *name, const QByteArray &content, const QStringList &values,
                        const QList<QByteArray> &kept) {
        QTest::newRow(name) << content << values << kept;
    };
    row("CR CR LF after a value", QByteArray("[s]\r\nA=sz:1\r\r\nB=sz:2\r\n"),
        {"s|A=sz:1", "s|B=sz:2"}, {});
    row("CR CR LF after a header", QByteArray("[s]\r\r\nA=sz:1\n"), {"s|A=sz:1"}, {});
    row("header with a CR before its line end", QByteArray("[s]\nA=sz:1\n[a]\r\r\nB=sz:2\n"),
        {"s|A=sz:1", "a|B=sz:2"}, {});
    row("lone CR inside a value", QByteArray("[s]\nA=sz:1\rB=sz:2\n"), {"s|A=sz:1\rB=sz:2"}, {});
    row("lone CR inside an unreadable line", QByteArray("[s]\ngar\rbage\nA=sz:1\n"),
        {"s|A=sz:1"}, {"gar\rbage"});
    row("unreadable line ending in CRs", QByteArray("[s]\ngarbage\r\r\nA=sz:1\n"), {"s|A=sz:1"},
        {"garbage\r\r"});
    row("unreadable line before any section", QByteArray("junk\r\r\n[s]\nA=sz:1\n"),
        {"s|A=sz:1"}, {"junk\r\r"});
    row("bad escape, CR CR LF", QByteArray("[s]\nA=sz:bad\\q\r\r\nB=dword:2\n"),
        {"s|B=dword:2"}, {"A=sz:bad\\q\r\r"});
    row("unreadable line not UTF-8", QByteArray("[s]\ngar\xff" "bage\nA=sz:1\n"), {"s|A=sz:1"},
        {"gar\xff" "bage"});
    row("value line not UTF-8", QByteArray("[s]\nA=sz:caf\xe9\nB=sz:2\n"), {"s|B=sz:2"},
        {"A=sz:caf\xe9"});
    row("header not UTF-8", QByteArray("[s]\n[\xc3]\nA=sz:1\n"), {"s|A=sz:1"}, {"[\xc3]"});
    row("header with a bad escape", QByteArray("[s]\n[bad\\q]\nA=sz:1\n"), {"s|A=sz:1"},
        {"[bad\\q]"});
    row("NUL in an unreadable line", QByteArray("[s]\ngar\0bage\nA=sz:1\n", 19), {"s|A=sz:1"},
        {QByteArray("gar\0bage", 8)});
    row("NUL in a value", QByteArray("[s]\nA=sz:a\0b\n", 13), {QString("s|A=sz:a") + QChar(0) + 'b'},
        {});
    row("line of only CRs", QByteArray("[s]\nA=sz:1\n\r\r\r\nB=sz:2\n"), {"s|A=sz:1", "s|B=sz:2"},
        {"\r\r\r"});
    row("no final newline", QByteArray("[s]\nA=sz:1\ngarbage"), {"s|A=sz:1"}, {"garbage"});
    row("CR instead of the final newline", QByteArray("[s]\nA=sz:1\r"), {"s|A=sz:1"}, {});
    row("final newline then a CR", QByteArray("[s]\nA=sz:1\n\r"), {"s|A=sz:1"}, {"\r"});
}

// Load, write one value, save, load, write another in a new section, save,
// load: every value read at first is still there in its section, the two
// written read back, and every unreadable line stands in the file unchanged.
void TestIniFile::damagedFileThroughTwoWrites()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, values);
    QFETCH(QList<QByteArray>, kept);

    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    IniFile file(path);
    QVERIFY(file.load());
    QCOMPARE(valuesOf(file), values);

    IniFile::setEntry(file.ensureSection("s"), "WindowTop", "sz:10");
    QVERIFY(file.save());
    QVERIFY(file.load());
    IniFile::setEntry(file.ensureSection("Window"), "WindowLeft", "sz:20");
    QVERIFY(file.save());
    QVERIFY(file.load());

    QStringList after = valuesOf(file);
    QStringList expected = values + QStringList {"s|WindowTop=sz:10", "Window|WindowLeft=sz:20"};
    after.sort();
    expected.sort();
    QCOMPARE(after, expected);
    const QList<QByteArray> lines = fileBytes(path).split('\n');
    qsizetype from = 0;
    for (const QByteArray &line : kept) {
        const qsizetype at = lines.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable("not kept: " + line.toHex()));
        from = at + 1;
    }
}

// Files mixed at random from well-formed and damaged lines (a fixed seed, so
// every run checks the same files): reading what a write made gives what was
// read, a second write changes no byte, and a value written changes no other.
void TestIniFile::generatedFilesKeepTheirMeaning()
{
    static const QList<QByteArray> kPieces = {
        "[s]", "[S]", "[t]", "[Software/Vemo/Quillmar Editor]", "[a\\x5d]", "[bad\\q]", "[\xff]",
        "[]", "[", "A=sz:1", "a=dword:2", "B=sz:x\\x3dy", "\\x5bC=sz:3", "D=", "=x", "E=sz:bad\\",
        "no equals", "; comment", "", "   ", "\t", QByteArray("N\0L=sz:1", 8),
        QByteArray("gar\0bage", 8), "caf\xc3\xa9=sz:\xc3\xa9", "caf\xe9=sz:1", "\xef\xbb\xbf[s]",
        "F=sz:a\rb", "[s]\r[t]", "G=sz:1 ", " H=sz:2",
    };
    static const QList<QByteArray> kLineEnds = {"", "", "", "\r", "\r\r", "\r\r\r"};

    QRandomGenerator random(20260314);
    for (int round = 0; round < 400; ++round) {
        QByteArray content;
        const int count = random.bounded(1, 14);
        for (int i = 0; i < count; ++i) {
            QByteArray line = kPieces.at(random.bounded(kPieces.size()));
            if (random.bounded(8) == 0) // a CR inside the line
                line.insert(random.bounded(line.size() + 1), '\r');
            content += line + kLineEnds.at(random.bounded(kLineEnds.size()));
            if (i < count - 1 || random.bounded(2) == 0)
                content += '\n';
        }
        const QString what = "content " + QString::fromLatin1(content.toHex());

        IniFile read(QString {});
        read.parse(content);
        const QByteArray written = read.toBytes();
        IniFile again(QString {});
        again.parse(written);
        QVERIFY2(everythingIn(again) == everythingIn(read), qPrintable(what));
        QVERIFY2(again.toBytes() == written, qPrintable(what));

        // One value written into a section the file may or may not have.
        const QString section = random.bounded(2) ? QStringLiteral("s") : QStringLiteral("new");
        IniFile::setEntry(again.ensureSection(section), "WindowTop", "sz:10");
        IniFile changed(QString {});
        changed.parse(again.toBytes());
        IniFile::setEntry(read.ensureSection(section), "WindowTop", "sz:10");
        QVERIFY2(everythingIn(changed) == everythingIn(read), qPrintable(what));
    }
}

void TestIniFile::fileAfterRegistryWrites_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("writes"); // "name=text", each a string value of the key "s"
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("reports"); // reports of unreadable lines in the whole run

    QTest::newRow("repeated section, values of both parts and a new one")
        << QByteArray("[s]\nA=sz:1\n; first\n[t]\nB=sz:2\n[s]\n; second\nC=sz:3\n")
        << QStringList {"A=9", "C=8", "D=7"}
        << QByteArray("[s]\nA=sz:9\n; first\nD=sz:7\n[t]\nB=sz:2\n[s]\n; second\nC=sz:8\n") << 0;
    QTest::newRow("repeated section: the first value of a name is the one written")
        << QByteArray("[s]\nA=sz:1\n[S]\r\nA=sz:2\r\n") << QStringList {"A=9"}
        << QByteArray("[s]\nA=sz:9\n[S]\r\nA=sz:2\r\n") << 0;
    QTest::newRow("CR CR LF value lines keep their line ends")
        << QByteArray("[s]\r\nA=sz:1\r\r\nB=sz:2\r\r\n") << QStringList {"A=9", "E=6"}
        << QByteArray("[s]\r\nA=sz:9\r\r\nB=sz:2\r\r\nE=sz:6\n") << 0;
    QTest::newRow("lines not written stay as they were written")
        << QByteArray("[s]\na=sz:1\nB\\x3Dc=sz:2\n C=dword:3\n") << QStringList {"A=9"}
        << QByteArray("[s]\na=sz:9\nB\\x3Dc=sz:2\n C=dword:3\n") << 0;
    QTest::newRow("a name written with a plain [ and a value ending in ]")
        << QByteArray("[s]\n[a=sz:1\r\n[b]=sz:2\n") << QStringList {"[a=x]", "[b]=y]", "[b]=z"}
        << QByteArray("[s]\n\\x5ba=sz:x]\r\n\\x5bb]=sz:z\n") << 0;
    QTest::newRow("two unreadable lines, read many times, reported once")
        << QByteArray("[s]\ngarbage\r\nA=sz:1\n[s]\nB=sz:bad\\q\n") << QStringList {"A=9", "B=8"}
        << QByteArray("[s]\ngarbage\r\nA=sz:9\nB=sz:8\n[s]\nB=sz:bad\\q\n") << 1;
}

// The registry writes its values one save at a time and reads the file
// again between them; the file ends as it was, but for the values written.
void TestIniFile::fileAfterRegistryWrites()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, after);
    QFETCH(int, reports);

    QTemporaryDir dir;
    const QString path = dir.filePath("registry.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    StderrCapture capture;
    IniRegistry registry(path);
    for (const QString &write : writes) {
        const qsizetype eq = write.indexOf('=');
        Registry::Handle handle = 0;
        QVERIFY(registry.createKey("s", handle));
        Registry::Value value;
        value.type = Registry::ValueType::String;
        value.text = write.mid(eq + 1);
        QVERIFY(registry.setValue(handle, write.left(eq), value));
        Registry::Value back;
        QVERIFY(registry.queryValue(handle, write.left(eq), back));
        QCOMPARE(back.text, value.text);
        registry.closeKey(handle);
        // Another reader of the same file in the same run.
        IniFile other(path);
        QVERIFY(other.load());
    }
    const QByteArray said = capture.text();

    QCOMPARE(fileBytes(path), after);
    QCOMPARE(int(said.count("could not be read")), reports);
}

void TestIniFile::longLinesReadAsShortOnes_data()
{
    QTest::addColumn<int>("length");
    // Short, longer than a name is decoded at once, longer than the pieces
    // a file is read in.
    QTest::newRow("10") << 10;
    QTest::newRow("5,000") << 5000;
    QTest::newRow("70,000") << 70000;
}

// Every kind of line reads the same whatever its length, and a file written
// again holds every line read byte for byte; a value written beside the
// long lines changes only its own line.
void TestIniFile::longLinesReadAsShortOnes()
{
    QFETCH(int, length);
    const QByteArray x(length, 'x');
    const QString X = QString(length, 'X');
    const QString filler = QString::fromLatin1(x);
    // Spaces as QString::trimmed takes them, ASCII and beyond.
    const QByteArray spaces = QByteArray(" \t\xc2\xa0\xe3\x80\x80").repeated(length / 8 + 1);

    const QByteArray content = "; " + x + "\r\n"
        + spaces + "\n"
        + "[Software/" + x + "]\r\n"
        + x + "=sz:name\n"
        + "A=sz:" + x + "\r\r\n"
        + "\\x5b" + x + "=sz:escaped\n"
        + "caf\xc3\xa9" + x + "=sz:\xc3\xa9\n"
        + "no equals " + x + "\n"
        + "B=sz:" + x + "\\q\n"
        + "C=sz:" + x + "\xff\n"
        + "[" + x + "\\x]\n"
        + "[" + x + "\\x3d]\n"
        + "D=sz:last";

    IniFile file(QString {});
    QCOMPARE(file.parse(content), 4); // the three bad lines and the bad header
    QCOMPARE(file.toBytes(), content + '\n');
    QCOMPARE(file.preamble(), QList<QByteArray>({"; " + x + "\r", spaces}));
    QCOMPARE(file.sections().size(), 2);

    const QString section = "Software/" + filler;
    const IniFile::Section &first = file.sections().at(0);
    QCOMPARE(first.name(), section);
    QVERIFY(first.hasName(section.toUpper()));
    QVERIFY(!first.hasName(section + 'x'));
    QVERIFY(!first.hasName(section.chopped(1)));
    QVERIFY(first.isOrIsBelow("software"));
    QVERIFY(!first.isOrIsBelow("Software/x"));
    QVERIFY(file.sectionOrChildExists("SOFTWARE"));
    QCOMPARE(file.sections().at(1).name(), filler + '=');

    QCOMPARE(valuesOf(file),
             QStringList({section + '|' + filler + "=sz:name", section + "|A=sz:" + filler,
                          section + "|[" + filler + "=sz:escaped",
                          section + QString::fromUtf8("|caf\xc3\xa9") + filler
                              + QString::fromUtf8("=sz:\xc3\xa9"),
                          filler + "=|D=sz:last"}));
    QVERIFY(file.value(section, X));
    QCOMPARE(file.value(section.toUpper(), X)->value(), QString("sz:name"));
    QCOMPARE(file.value(section, "[" + X)->value(), QString("sz:escaped"));
    QCOMPARE(file.value(section, QString::fromUtf8("CAF\xc3\x89") + X)->value(),
             QString::fromUtf8("sz:\xc3\xa9"));
    QVERIFY(!file.value(section, X + 'X'));
    QVERIFY(!file.value(section, filler.chopped(1)));

    // A value changed beside them and one added: every other line as read.
    file.setValue(section, "a", "sz:changed");
    file.setValue(filler + '=', "E", "sz:new");
    QByteArray expected = content + "\nE=sz:new\n";
    expected.replace("A=sz:" + x + "\r\r\n", "A=sz:changed\r\r\n");
    QCOMPARE(file.toBytes(), expected);
    IniFile again(QString {});
    QCOMPARE(again.parse(file.toBytes()), 4);
    QCOMPARE(again.toBytes(), expected);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
