#include "platform/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>

namespace qme {

namespace {

// How close to the present a file's time must be for another write within
// the same tick of the file system's clock to be possible: a few ticks of
// the kernel's coarse clock, and two seconds where times carry no fraction
// of a second (file systems that keep whole or even seconds).
constexpr qint64 kFineTickNs = 50'000'000;
constexpr qint64 kCoarseTickNs = 2'000'000'000;

qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A damaged file is reported once per run: the cached files are read
// again whenever another write may have changed them.
bool firstReportOf(const QString &path)
{
    static QMutex mutex;
    static QSet<QString> reported;
    const QMutexLocker lock(&mutex);
    if (reported.contains(path))
        return false;
    reported.insert(path);
    return true;
}

FileStamp stampOf(const struct stat &st)
{
    FileStamp stamp;
    stamp.valid = true;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.changedNs = nanoseconds(st.st_ctim);
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 latest = qMax(stamp.modifiedNs, stamp.changedNs);
    const bool wholeSeconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    stamp.unsettled = nanoseconds(now) - latest < (wholeSeconds ? kCoarseTickNs : kFineTickNs);
    return stamp;
}

} // namespace

FileStamp FileStamp::ofDescriptor(int fd)
{
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return stampOf(st);
}

FileStamp FileStamp::ofPath(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return stampOf(st);
    FileStamp missing;
    if (errno == ENOENT || errno == ENOTDIR) {
        missing.valid = true;
        missing.unsettled = false;
    }
    return missing;
}

bool FileStamp::vouchesFor(const FileStamp &current) const
{
    if (!valid || !current.valid || unsettled || exists != current.exists)
        return false;
    if (!exists)
        return true;
    return device == current.device && inode == current.inode && size == current.size
        && modifiedNs == current.modifiedNs && changedNs == current.changedNs;
}

IniFile::IniFile(QString path) : m_path(std::move(path)) { }

bool IniFile::load(FileStamp *read)
{
    m_preamble.clear();
    m_sections.clear();
    QFile file(m_path);
    if (!file.exists()) {
        if (read)
            *read = FileStamp::ofPath(m_path);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The stamp of the file opened, taken before reading it: a write after
    // it changes the stamp, so the next look sees it.
    if (read)
        *read = FileStamp::ofDescriptor(file.handle());
    reportDamagedLines(parse(file.readAll()));
    return true;
}

void IniFile::reportDamagedLines(int damaged) const
{
    if (damaged > 0 && firstReportOf(m_path)) {
        std::fprintf(stderr,
                     "%s: %d line(s) could not be read; they are ignored and kept as they stand\n",
                     qPrintable(QDir::toNativeSeparators(m_path)), damaged);
    }
}

int IniFile::parse(const QByteArray &content)
{
    m_preamble.clear();
    m_sections.clear();
    const QList<QByteArray> lines = content.split('\n');
    int damaged = 0;
    Section *current = nullptr;
    const auto keep = [&](const QByteArray &raw, const QString &text) {
        if (current)
            current->entries.append({text, QString(), true, raw});
        else
            m_preamble.append(raw);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &raw = lines.at(i);
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the newline that ends the last line
        QByteArray bytes = raw;
        while (bytes.endsWith('\r'))
            bytes.chop(1);
        const bool utf8 = bytes.isValidUtf8();
        const QString line = QString::fromUtf8(bytes);
        if (utf8 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            bool ok = true;
            const QString name = unescape(line.mid(1, line.size() - 2), &ok);
            if (ok) {
                // A header met again starts a part of its own, where it stands.
                m_sections.append({name, {}, raw});
                current = &m_sections.last();
                continue;
            }
        }
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) {
            keep(raw, line);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool ok = utf8 && eq > 0 && current;
        QString name;
        if (ok)
            name = unescape(line.left(eq), &ok);
        if (ok)
            unescape(line.mid(eq + 1), &ok);
        if (!ok) {
            ++damaged;
            keep(raw, line);
            continue;
        }
        current->entries.append({name, line.mid(eq + 1), false, raw});
    }
    return damaged;
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const QByteArray &line : m_preamble)
        out += line + '\n';
    for (const Section &s : m_sections) {
        if (s.rawHeader.isEmpty())
            out += '[' + escape(s.name).toUtf8() + "]\n";
        else
            out += s.rawHeader + '\n';
        for (const Entry &e : s.entries) {
            if (e.verbatim || !e.raw.isEmpty())
                out += e.raw + '\n';
            else
                out += escape(e.name).toUtf8() + '=' + e.value.toUtf8() + '\n';
        }
    }
    return out;
}

bool IniFile::save(FileStamp *written) const
{
    if (written)
        *written = FileStamp();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray out = toBytes();
    if (file.write(out) != out.size())
        return false;
    // The new file's identity, known before it takes the old one's place.
    FileStamp before;
    if (written && file.flush())
        before = FileStamp::ofDescriptor(file.handle());
    if (!file.commit())
        return false;
    if (written && before.valid) {
        // Taken again after the rename, which may set the change time; a
        // file that is not the one written was put there by someone else.
        const FileStamp after = FileStamp::ofPath(m_path);
        if (after.exists && after.device == before.device && after.inode == before.inode)
            *written = after;
    }
    return true;
}

IniFile::Section *IniFile::section(const QString &name)
{
    for (Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

IniFile::Section &IniFile::ensureSection(const QString &name)
{
    if (Section *s = section(name))
        return *s;
    m_sections.append({name, {}, {}});
    return m_sections.last();
}

bool IniFile::sectionOrChildExists(const QString &name) const
{
    const QString prefix = name + QLatin1Char('/');
    for (const Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0
            || s.name.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const IniFile::Entry *IniFile::entry(const Section &section, const QString &name)
{
    for (const Entry &e : section.entries) {
        if (!e.verbatim && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

void IniFile::setEntry(Section &section, const QString &name, const QString &value)
{
    for (Entry &e : section.entries) {
        if (!e.verbatim && e.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (e.value == value)
                return;
            e.value = value;
            // The line keeps its place, its name as it was written and its
            // line end; only the text after "=" is new.
            if (!e.raw.isEmpty()) {
                qsizetype crs = 0;
                while (crs < e.raw.size() && e.raw.at(e.raw.size() - 1 - crs) == '\r')
                    ++crs;
                e.raw = e.raw.left(e.raw.indexOf('=') + 1) + value.toUtf8() + e.raw.right(crs);
            }
            return;
        }
    }
    section.entries.append({name, value, false, {}});
}

const IniFile::Entry *IniFile::value(const QString &section, const QString &name) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (const Entry *e = entry(s, name))
            return e;
    }
    return nullptr;
}

void IniFile::setValue(const QString &section, const QString &name, const QString &value)
{
    for (Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0 && entry(s, name)) {
            setEntry(s, name, value);
            return;
        }
    }
    setEntry(ensureSection(section), name, value);
}

QList<const IniFile::Entry *> IniFile::values(const QString &section) const
{
    QList<const Entry *> found;
    for (const Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry &e : s.entries) {
            if (!e.verbatim)
                found.append(&e);
        }
    }
    return found;
}

QString IniFile::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('='))
            out += QLatin1String("\\x3d");
        else if (c == QLatin1Char('[') && i == 0)
            out += QLatin1String("\\x5b");
        else if (c == QLatin1Char(';') && i == 0)
            out += QLatin1String("\\x3b");
        else if (c.unicode() < 32 || c.unicode() == 127)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString IniFile::unescape(const QString &text, bool *ok)
{
    QString out;
    out.reserve(text.size());
    bool good = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            ++i;
        } else if (i + 3 < text.size() && text.at(i + 1) == QLatin1Char('x')) {
            bool hexOk = false;
            const ushort code = text.mid(i + 2, 2).toUShort(&hexOk, 16);
            if (!hexOk) {
                good = false;
                break;
            }
            out += QChar(code);
            i += 3;
        } else {
            good = false;
            break;
        }
    }
    if (ok)
        *ok = good;
    return good ? out : QString();
}

} // namespace qme
