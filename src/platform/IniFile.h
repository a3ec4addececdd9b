#pragma once

#include <QList>
#include <QString>

namespace qme {

// A small INI file of named sections with ordered "name=value" lines, read
// and written as UTF-8. Section and value names compare without regard to
// case and keep the case they were first written with. Lines that cannot be
// read are kept as they stand, so that writing the file never loses them.
// The file is replaced as a whole on save (new file renamed over the old),
// so a crash in the middle of a write leaves the previous file intact.
class IniFile
{
public:
    struct Entry
    {
        QString name;
        QString value;      // escaped text as it stands in the file
        bool verbatim = false; // a line that could not be read: kept in name
    };

    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    explicit IniFile(QString path);

    // Reads the file; a missing file is an empty one. Lines that cannot be
    // read are reported on the standard error output once per load.
    bool load();
    bool save() const;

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
    QList<QString> m_preamble; // lines before the first section
    QList<Section> m_sections;
};

} // namespace qme
