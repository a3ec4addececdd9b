#include "platform/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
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

// The pieces a file is read and written in.
constexpr qsizetype kPiece = 64 * 1024;
// A name longer than this (in bytes as it stands) is not decoded when it is
// read, only as far as a look-up needs it.
constexpr qsizetype kLongName = 4096;
// Tells two contents apart: equal digests, equal bytes.
constexpr QCryptographicHash::Algorithm kDigest = QCryptographicHash::Blake2b_256;

qsizetype trailingCarriageReturns(QByteArrayView bytes)
{
    qsizetype crs = 0;
    while (crs < bytes.size() && bytes.at(bytes.size() - 1 - crs) == '\r')
        ++crs;
    return crs;
}

// A line without the CRs of its line end.
QByteArrayView withoutLineEnd(QByteArrayView raw)
{
    return raw.first(raw.size() - trailingCarriageReturns(raw));
}

char16_t unitOf(QChar c)
{
    return c.unicode();
}

char16_t unitOf(char c)
{
    return char16_t(uchar(c));
}

int hexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// The length of the escape sequence at text[i] (a backslash): 2 for "\\",
// 4 for "\x" with two hexadecimal digits, 0 for anything else. The code of
// the character it stands for goes to code.
template<typename Text> qsizetype escapeAt(const Text &text, qsizetype i, char16_t *code)
{
    if (i + 1 < text.size() && unitOf(text.at(i + 1)) == u'\\') {
        *code = u'\\';
        return 2;
    }
    if (i + 3 < text.size() && unitOf(text.at(i + 1)) == u'x') {
        const int high = hexDigit(unitOf(text.at(i + 2)));
        const int low = hexDigit(unitOf(text.at(i + 3)));
        if (high >= 0 && low >= 0) {
            *code = char16_t(high * 16 + low);
            return 4;
        }
    }
    return 0;
}

// Whether every backslash of the bytes starts an escape sequence, as
// unescape reads them.
bool escapesValid(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const void *slash = std::memchr(data + i, '\\', size_t(size - i));
        if (!slash)
            return true;
        i = static_cast<const char *>(slash) - data;
        char16_t code = 0;
        const qsizetype length = escapeAt(bytes, i, &code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The length of the UTF-8 sequence its first byte starts.
qsizetype sequenceLength(uchar first)
{
    return first < 0x80 ? 1 : first < 0xe0 ? 2 : first < 0xf0 ? 3 : 4;
}

// Whether valid UTF-8 holds nothing but white space, as QString::trimmed
// takes it.
bool onlySpace(QByteArrayView utf8)
{
    for (qsizetype i = 0; i < utf8.size();) {
        const uchar first = uchar(utf8.at(i));
        const qsizetype length = sequenceLength(first);
        char32_t c = length == 1 ? first : first & (0x7f >> length);
        for (qsizetype k = 1; k < length; ++k)
            c = (c << 6) | (uchar(utf8.at(i + k)) & 0x3f);
        if (!QChar::isSpace(c))
            return false;
        i += length;
    }
    return true;
}

// The first characters of an escaped name (valid UTF-8 whose escapes are
// valid), at least count of them while there are so many.
QString unescapedHead(QByteArrayView escaped, qsizetype count)
{
    QString out;
    for (qsizetype i = 0; i < escaped.size() && out.size() < count;) {
        char16_t code = 0;
        const qsizetype escape = escaped.at(i) == '\\' ? escapeAt(escaped, i, &code) : 0;
        if (escape > 0) {
            out += QChar(code);
            i += escape;
            continue;
        }
        const qsizetype length = sequenceLength(uchar(escaped.at(i)));
        out += QString::fromUtf8(escaped.sliced(i, qMin(length, escaped.size() - i)));
        i += length;
    }
    return out;
}

IniFile::Name nameOf(QByteArrayView escaped)
{
    if (escaped.size() > kLongName)
        return {QString(), true};
    return {IniFile::unescape(QString::fromUtf8(escaped)), false};
}

QString textOf(const IniFile::Name &name, QByteArrayView escaped)
{
    return name.isLong ? IniFile::unescape(QString::fromUtf8(escaped)) : name.text;
}

bool nameIs(const IniFile::Name &name, QByteArrayView escaped, const QString &other)
{
    if (!name.isLong)
        return name.text.compare(other, Qt::CaseInsensitive) == 0;
    // Every character of a name takes at most four bytes in the file (an
    // escape sequence), so a name much longer in bytes cannot be equal.
    if (escaped.size() > 4 * other.size())
        return false;
    return textOf(name, escaped).compare(other, Qt::CaseInsensitive) == 0;
}

bool nameStartsWith(const IniFile::Name &name, QByteArrayView escaped, const QString &prefix)
{
    if (!name.isLong)
        return name.text.startsWith(prefix, Qt::CaseInsensitive);
    return unescapedHead(escaped, prefix.size()).startsWith(prefix, Qt::CaseInsensitive);
}

// Writes pieces to a device, small ones gathered into one write.
class PieceWriter
{
public:
    PieceWriter(QIODevice &device, QCryptographicHash *digest) : m_device(device), m_digest(digest)
    {
        m_gathered.reserve(kPiece);
    }

    void put(QByteArrayView bytes)
    {
        if (m_digest)
            m_digest->addData(bytes);
        if (m_gathered.size() + bytes.size() <= kPiece) {
            m_gathered.append(bytes);
            return;
        }
        flush();
        if (bytes.size() < kPiece)
            m_gathered.append(bytes);
        else
            writeOut(bytes);
    }

    // Writes what is gathered; false when some piece was not written.
    bool flush()
    {
        writeOut(m_gathered);
        m_gathered.resize(0); // keeps its room
        return m_good;
    }

private:
    void writeOut(QByteArrayView bytes)
    {
        if (m_good && !bytes.isEmpty())
            m_good = m_device.write(bytes.data(), bytes.size()) == bytes.size();
    }

    QIODevice &m_device;
    QCryptographicHash *m_digest;
    QByteArray m_gathered;
    bool m_good = true;
};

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

// ---- lines ----------------------------------------------------------------------

IniFile::Entry::Entry(const QString &name, const QString &value)
{
    const QByteArray escapedName = escape(name).toUtf8();
    m_raw = escapedName + '=' + value.toUtf8();
    m_eq = escapedName.size();
    m_name = nameOf(nameBytes());
}

IniFile::Entry::Entry(QByteArray raw, qsizetype eq) : m_raw(std::move(raw)), m_eq(eq)
{
    if (m_eq >= 0)
        m_name = nameOf(nameBytes());
}

QByteArrayView IniFile::Entry::nameBytes() const
{
    return QByteArrayView(m_raw).first(m_eq);
}

QString IniFile::Entry::name() const
{
    return verbatim() ? QString() : textOf(m_name, nameBytes());
}

bool IniFile::Entry::hasName(const QString &name) const
{
    return !verbatim() && nameIs(m_name, nameBytes(), name);
}

QString IniFile::Entry::value() const
{
    if (verbatim())
        return QString();
    return QString::fromUtf8(withoutLineEnd(m_raw).sliced(m_eq + 1));
}

void IniFile::Entry::setValue(const QString &value)
{
    const QByteArray bytes = value.toUtf8();
    const QByteArrayView text = withoutLineEnd(m_raw);
    if (text.sliced(m_eq + 1) == bytes)
        return;
    // The line keeps its place, its name as it was written and its line
    // end; only the text after "=" is new.
    const qsizetype crs = m_raw.size() - text.size();
    QByteArray line = m_raw.left(m_eq + 1) + bytes;
    // A name written with a plain "[" at its start and a new value ending in
    // "]" would make the line read as a section header: the "[" is then
    // written as its escape sequence, which reads as the same name.
    if (line.startsWith('[') && line.endsWith(']')) {
        line.replace(0, 1, "\\x5b");
        m_eq += 3;
    }
    m_raw = line + m_raw.right(crs);
    m_name = nameOf(nameBytes());
}

IniFile::Section::Section(const QString &name) : m_rawHeader('[' + escape(name).toUtf8() + ']')
{
    m_name = nameOf(nameBytes());
}

IniFile::Section::Section(QByteArray rawHeader) : m_rawHeader(std::move(rawHeader))
{
    m_name = nameOf(nameBytes());
}

QByteArrayView IniFile::Section::nameBytes() const
{
    const QByteArrayView text = withoutLineEnd(m_rawHeader);
    return text.sliced(1, text.size() - 2);
}

QString IniFile::Section::name() const
{
    return textOf(m_name, nameBytes());
}

bool IniFile::Section::hasName(const QString &name) const
{
    return nameIs(m_name, nameBytes(), name);
}

bool IniFile::Section::isOrIsBelow(const QString &name) const
{
    return hasName(name) || nameStartsWith(m_name, nameBytes(), name + QLatin1Char('/'));
}

// ---- the file ---------------------------------------------------------------------

IniFile::IniFile(QString path) : m_path(std::move(path)) { }

void IniFile::clear()
{
    m_preamble.clear();
    m_sections.clear();
}

bool IniFile::load(FileStamp *read)
{
    clear();
    QFile file(m_path);
    if (!file.exists()) {
        if (read)
            *read = FileStamp::ofPath(m_path);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // The stamp of the file opened, taken before reading it: a write after
    // it changes the stamp, so the next look sees it.
    if (read)
        *read = FileStamp::ofDescriptor(file.handle());
    const int damaged = this->read(file);
    if (damaged < 0)
        return false;
    reportDamagedLines(damaged);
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
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

int IniFile::read(QIODevice &device, QByteArray *digest)
{
    clear();
    QCryptographicHash hash(kDigest);
    QByteArray piece(kPiece, Qt::Uninitialized);
    QByteArray begun; // a line begun in an earlier piece
    int damaged = 0;
    const auto take = [&](QByteArray line) {
        if (!addLine(std::move(line)))
            ++damaged;
    };
    for (;;) {
        const qint64 got = device.read(piece.data(), piece.size());
        if (got < 0) {
            clear();
            return -1;
        }
        if (got == 0)
            break;
        const QByteArrayView bytes(piece.constData(), got);
        if (digest)
            hash.addData(bytes);
        qsizetype from = 0;
        for (;;) {
            const qsizetype lf = bytes.indexOf('\n', from);
            if (lf < 0) {
                begun.append(bytes.sliced(from));
                break;
            }
            if (begun.isEmpty()) {
                take(bytes.sliced(from, lf - from).toByteArray());
            } else {
                begun.append(bytes.sliced(from, lf - from));
                begun.squeeze();
                take(std::exchange(begun, QByteArray()));
            }
            from = lf + 1;
        }
    }
    // A last line without its LF.
    if (!begun.isEmpty()) {
        begun.squeeze();
        take(std::exchange(begun, QByteArray()));
    }
    if (digest)
        *digest = hash.result();
    return damaged;
}

bool IniFile::addLine(QByteArray raw)
{
    const QByteArrayView text = withoutLineEnd(raw);
    const bool utf8 = text.isValidUtf8();
    if (utf8 && text.startsWith('[') && text.endsWith(']')
        && escapesValid(text.sliced(1, text.size() - 2))) {
        // A header met again starts a part of its own, where it stands.
        m_sections.append(Section(std::move(raw)));
        return true;
    }
    const auto keep = [&] {
        if (m_sections.isEmpty())
            m_preamble.append(std::move(raw));
        else
            m_sections.last().m_entries.append(Entry(std::move(raw), -1));
    };
    if ((utf8 && onlySpace(text)) || text.startsWith(';')) {
        keep();
        return true;
    }
    const qsizetype eq = text.indexOf('=');
    if (!utf8 || eq <= 0 || m_sections.isEmpty() || !escapesValid(text.first(eq))
        || !escapesValid(text.sliced(eq + 1))) {
        keep();
        return false;
    }
    m_sections.last().m_entries.append(Entry(std::move(raw), eq));
    return true;
}

QByteArray IniFile::digestOf(QIODevice &device)
{
    QCryptographicHash hash(kDigest);
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 got = device.read(piece.data(), piece.size());
        if (got < 0)
            return QByteArray();
        if (got == 0)
            return hash.result();
        hash.addData(QByteArrayView(piece.constData(), got));
    }
}

bool IniFile::write(QIODevice &device, QByteArray *digest) const
{
    QCryptographicHash hash(kDigest);
    PieceWriter out(device, digest ? &hash : nullptr);
    for (const QByteArray &line : m_preamble) {
        out.put(line);
        out.put("\n");
    }
    for (const Section &s : m_sections) {
        out.put(s.m_rawHeader);
        out.put("\n");
        for (const Entry &e : s.m_entries) {
            out.put(e.m_raw);
            out.put("\n");
        }
    }
    if (!out.flush())
        return false;
    if (digest)
        *digest = hash.result();
    return true;
}

QByteArray IniFile::toBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

bool IniFile::save(FileStamp *written, QByteArray *digest) const
{
    if (written)
        *written = FileStamp();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A save that fails leaves the old file as it was: the new one is
    // thrown away unless committed.
    if (!write(file, digest))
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
        if (s.hasName(name))
            return &s;
    }
    return nullptr;
}

IniFile::Section &IniFile::ensureSection(const QString &name)
{
    if (Section *s = section(name))
        return *s;
    m_sections.append(Section(name));
    return m_sections.last();
}

bool IniFile::sectionOrChildExists(const QString &name) const
{
    for (const Section &s : m_sections) {
        if (s.isOrIsBelow(name))
            return true;
    }
    return false;
}

const IniFile::Entry *IniFile::entry(const Section &section, const QString &name)
{
    for (const Entry &e : section.m_entries) {
        if (e.hasName(name))
            return &e;
    }
    return nullptr;
}

void IniFile::setEntry(Section &section, const QString &name, const QString &value)
{
    for (Entry &e : section.m_entries) {
        if (e.hasName(name)) {
            e.setValue(value);
            return;
        }
    }
    section.m_entries.append(Entry(name, value));
}

const IniFile::Entry *IniFile::value(const QString &section, const QString &name) const
{
    for (const Section &s : m_sections) {
        if (!s.hasName(section))
            continue;
        if (const Entry *e = entry(s, name))
            return e;
    }
    return nullptr;
}

void IniFile::setValue(const QString &section, const QString &name, const QString &value)
{
    for (Section &s : m_sections) {
        if (s.hasName(section) && entry(s, name)) {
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
        if (!s.hasName(section))
            continue;
        for (const Entry &e : s.m_entries) {
            if (!e.verbatim())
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
    if (!text.contains(QLatin1Char('\\'))) {
        if (ok)
            *ok = true;
        return text;
    }
    QString out;
    out.reserve(text.size());
    bool good = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        char16_t code = 0;
        const qsizetype length = escapeAt(text, i, &code);
        if (length == 0) {
            good = false;
            break;
        }
        out += QChar(code);
        i += length - 1;
    }
    if (ok)
        *ok = good;
    return good ? out : QString();
}

} // namespace qme
