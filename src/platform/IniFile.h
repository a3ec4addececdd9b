#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

namespace qme {

// What tells one version of a file from another without reading it: the
// file itself (device and inode: an atomic save puts another file in the
// old one's place), its size, and its modification and change times in
// nanoseconds. File systems take these times from a clock that moves in
// ticks (a few milliseconds, a whole second on some), so a file written
// twice within one tick can keep its size and its times: a stamp taken
// while the file's times were that close to the present is unsettled and
// never vouches for the content read with it.
struct FileStamp
{
    bool valid = false;
    bool exists = false;
    bool unsettled = true;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // The stamp of an open file, and of the file a path names (a missing
    // file gives a valid stamp that does not exist).
    static FileStamp ofDescriptor(int fd);
    static FileStamp ofPath(const QString &path);

    // True when the content read with this stamp is still the file's
    // content, now that the file's stamp is current.
    bool vouchesFor(const FileStamp &current) const;
};

// A small INI file of named sections with ordered "name=value" lines, read
// and written as UTF-8. Section and value names compare without regard to
// case and keep the case they were first written with. Lines are separated
// by LF; every CR at the end of a line belongs to its line end. Every line
// read stays where it stood and is written back byte for byte with its line
// end unless the program changes it: section headers, values, blank lines,
// comments and lines that cannot be read, also those that are not UTF-8. A
// value the program changes keeps its place and its line end. A section
// whose header stands more than once keeps each of its parts where it
// stood; the look-ups by section name (value, setValue, values) read the
// parts in file order, so the first value of a name counts. The file is
// replaced as a whole on save (new file renamed over the old), so a crash in
// the middle of a write leaves the previous file intact.
//
// Each line is held once, as its bytes: the file is read and written a
// piece at a time, a value is decoded only when it is asked for, and a name
// longer than a few kilobytes only as far as a look-up needs it, so that a
// file with a very long line costs about its own size in memory.
class IniFile
{
public:
    // A name as it stands in a line (escaped UTF-8): decoded once when it
    // is short; a long one is decoded from its line only as far as a
    // look-up needs it.
    struct Name
    {
        QString text; // empty while the name is long
        bool isLong = false;
    };

    // One line of a section: a value ("name=value") or a line kept as it
    // stands (blank, comment, or one that cannot be read).
    class Entry
    {
    public:
        // A new value line, "escaped name=value".
        Entry(const QString &name, const QString &value);
        // A line read; eq is the position of its "=" for a value, -1 otherwise.
        Entry(QByteArray raw, qsizetype eq);

        bool verbatim() const { return m_eq < 0; }
        // The value's name, unescaped; empty for a line kept as it stands.
        QString name() const;
        // Without regard to case, as names compare; false for a kept line.
        bool hasName(const QString &name) const;
        // The escaped text after "=", as the line holds it without its line
        // end; empty for a line kept as it stands.
        QString value() const;
        // The line as read or as it is written, line-end CRs included.
        const QByteArray &raw() const { return m_raw; }

    private:
        friend class IniFile;
        void setValue(const QString &value);
        QByteArrayView nameBytes() const;

        QByteArray m_raw;
        qsizetype m_eq = -1;
        Name m_name;
    };

    class Section
    {
    public:
        // A new section, whose header is made from its name.
        explicit Section(const QString &name);
        // A header read, whose name (between the brackets) unescapes.
        explicit Section(QByteArray rawHeader);

        QString name() const;
        bool hasName(const QString &name) const;
        // True for the name itself and for the names below it ("name/...").
        bool isOrIsBelow(const QString &name) const;
        const QList<Entry> &entries() const { return m_entries; }
        // The header line as read or as it is written, line-end CRs included.
        const QByteArray &rawHeader() const { return m_rawHeader; }

    private:
        friend class IniFile;
        QByteArrayView nameBytes() const;

        Name m_name;
        QByteArray m_rawHeader;
        QList<Entry> m_entries;
    };

    explicit IniFile(QString path);

    // Reads the file; a missing file is an empty one. A file with lines that
    // cannot be read is reported on the standard error output, once per run
    // and file, however often it is read.
    // When read is given, it receives the stamp of the file read (of a missing
    // file when there was none); when written is given, the stamp of the
    // file the save put in place (not valid when it cannot be told); when
    // digest is given, it receives the digest of the bytes written (see
    // digestOf).
    bool load(FileStamp *read = nullptr);
    bool save(FileStamp *written = nullptr, QByteArray *digest = nullptr) const;

    // Reads the rest of an open file as load reads it, a piece at a time;
    // when digest is given, it receives the digest of the bytes read.
    // Answers the number of lines that could not be read, -1 when the file
    // could not be read (the content is then empty).
    int read(QIODevice &device, QByteArray *digest = nullptr);
    // The digest of the rest of an open file, read a piece at a time (empty
    // when it could not be read): two files with the same digest hold the
    // same bytes.
    static QByteArray digestOf(QIODevice &device);
    // Writes the content as save writes it, a piece at a time.
    bool write(QIODevice &device, QByteArray *digest = nullptr) const;

    // The content of a file, read as load reads it and made as save writes
    // it; neither touches the file. parse replaces what the object holds and
    // answers the number of lines that could not be read.
    int parse(const QByteArray &content);
    // Writes the count of lines parse could not read to the standard error
    // output, the first time in the run for this file only.
    void reportDamagedLines(int damaged) const;
    QByteArray toBytes() const;
    void clear();

    // The lines before the first section, as read; the sections in file
    // order, a header met again starting a part of its own.
    const QList<QByteArray> &preamble() const { return m_preamble; }
    const QList<Section> &sections() const { return m_sections; }

    const QString &path() const { return m_path; }

    // The first part of the section of that name; ensureSection adds an
    // empty section at the end when there is none.
    Section *section(const QString &name);
    Section &ensureSection(const QString &name);
    // True when a section of that name, or one below it ("name/..."), exists.
    bool sectionOrChildExists(const QString &name) const;

    // Within one part of a section: the first value of the name, and
    // writing it (a new value goes to the end of the part).
    static const Entry *entry(const Section &section, const QString &name);
    static void setEntry(Section &section, const QString &name, const QString &value);

    // By section name, over every part of the section in file order: the
    // first value of the name (null when none); writing it where it stands,
    // or at the end of the first part (a new section at the end of the file
    // when there is none); every value of the section in order.
    const Entry *value(const QString &section, const QString &name) const;
    void setValue(const QString &section, const QString &name, const QString &value);
    QList<const Entry *> values(const QString &section) const;

    // The escaping of names and values: backslash, "=", "[" and ";" at the
    // start, NUL and every other character below code 32, and DEL become
    // escape sequences: "\\" and "\x" with two hexadecimal digits.
    static QString escape(const QString &text);
    static QString unescape(const QString &text, bool *ok = nullptr);

private:
    // Takes one line read (without its LF); answers false when it cannot be read.
    bool addLine(QByteArray raw);

    QString m_path;
    QList<QByteArray> m_preamble; // lines before the first section, as read
    QList<Section> m_sections;
};

} // namespace qme
