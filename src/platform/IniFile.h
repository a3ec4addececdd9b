#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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
// parts in file order, so the first value of a name counts. The file is replaced as a whole on save (new file
// renamed over the old), so a crash in the middle of a write leaves the
// previous file intact.
class IniFile
{
public:
    struct Entry
    {
        QString name;
        QString value; // escaped text as it stands in the file
        bool verbatim = false; // no value: the line's text is in name
        QByteArray raw; // the line as read, line-end CRs included; empty for a new value
    };

    struct Section
    {
        QString name;
        QList<Entry> entries;
        QByteArray rawHeader; // the header line as read; empty for a new section
    };

    explicit IniFile(QString path);

    // Reads the file; a missing file is an empty one. A file with lines that
    // cannot be read is reported on the standard error output, once per run
    // and file, however often it is read.
    // When read is given, it receives the stamp of the file read (of a missing
    // file when there was none); when written is given, the stamp of the
    // file the save put in place (not valid when it cannot be told).
    bool load(FileStamp *read = nullptr);
    bool save(FileStamp *written = nullptr) const;

    // The content of a file, read as load reads it and made as save writes
    // it; neither touches the file. parse replaces what the object holds and
    // answers the number of lines that could not be read.
    int parse(const QByteArray &content);
    // Writes the count of lines parse could not read to the standard error
    // output, the first time in the run for this file only.
    void reportDamagedLines(int damaged) const;
    QByteArray toBytes() const;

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

    // The escaping of names and values: backslash, "=", "[" at the start,
    // NUL and every other character below code 32 become escape sequences.
    static QString escape(const QString &text);
    static QString unescape(const QString &text, bool *ok = nullptr);

private:
    QString m_path;
    QList<QByteArray> m_preamble; // lines before the first section, as read
    QList<Section> m_sections;
};

} // namespace qme
