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
// by LF; every CR at the end of a line belongs to its line end. Lines that
// are neither a section header nor a value - blank lines, comments and lines
// that cannot be read, also those that are not UTF-8 - are kept byte for
// byte with their line end, so that writing the file never loses them or
// changes what they mean. The file is replaced as a whole on save (new file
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
        QByteArray raw; // a verbatim line as read, line-end CRs included
    };

    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    explicit IniFile(QString path);

    // Reads the file; a missing file is an empty one. Lines that cannot be
    // read are reported on the standard error output once per load.
    // When read is given, it receives the stamp of the file read (of a missing
    // file when there was none); when written is given, the stamp of the
    // file the save put in place (not valid when it cannot be told).
    bool load(FileStamp *read = nullptr);
    bool save(FileStamp *written = nullptr) const;

    // The content of a file, read as load reads it and made as save writes
    // it; neither touches the file. parse replaces what the object holds and
    // answers the number of lines that could not be read.
    int parse(const QByteArray &content);
    QByteArray toBytes() const;

    // The lines before the first section, as read; the sections in the
    // order they first appear (a header met again adds to its section).
    const QList<QByteArray> &preamble() const { return m_preamble; }
    const QList<Section> &sections() const { return m_sections; }

    const QString &path() const { return m_path; }

    Section *section(const QString &name);
    Section &ensureSection(const QString &name);
    // True when a section of that name, or one below it ("name/..."), exists.
    bool sectionOrChildExists(const QString &name) const;

    static const Entry *entry(const Section &section, const QString &name);
    static void setEntry(Section &section, const QString &name, const QString &value);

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
