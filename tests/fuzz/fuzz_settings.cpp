// The registry and settings files (platform/IniFile, IniRegistry,
// IniSettingsStore), read, written once and read again.
//
// Bytes: how many of the first bytes choose what is written (one byte),
// those choices (which store writes, the section, the name and the value;
// see writeOneValue), then the file's content. The file is read, one value
// is written through the registry or the settings store, and the file is
// read again. Then
//   - every part of a section read the first time (a header that stands
//     twice starts a second part) is there again, in the same order, with
//     the same lines in the same order, byte for byte (values and
//     unreadable lines alike), but for the value written: the first value
//     of its name in the parts of its section holds the new value with its
//     name and line end as they stood, or, when no part has the name, it was
//     added at the end of the section's first part; no part appeared but a
//     new section at the end when the file had none of that name;
//   - the file has one part for every line that reads as a header;
//   - the value written reads back as written, in the program that wrote
//     it and in a new reader of the file;
//   - every line of the file that is neither a section header nor a value
//     line (a line that is not UTF-8 is neither) stands in the new file
//     byte for byte, CRs before its LF included.

#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "platform/IniRegistry.h"
#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

using namespace qme;
using qme::fuzz::FuzzBytes;

namespace {

constexpr const char *kTarget = "settings";

QTemporaryDir *folder = nullptr;

// The lines of a file's content, split at LF; the empty piece after a
// final LF is no line.
QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A line without the CRs at its end, as a reader of the file takes it.
QByteArray withoutCarriageReturns(QByteArray line)
{
    while (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool unescapes(const QString &text)
{
    bool ok = false;
    IniFile::unescape(text, &ok);
    return ok;
}

// A section header as a reader of the file would take it.
bool looksLikeHeader(const QString &line, QString *name = nullptr)
{
    if (!line.startsWith(u'[') || !line.endsWith(u']') || line.size() < 2)
        return false;
    bool ok = false;
    const QString unescaped = IniFile::unescape(line.mid(1, line.size() - 2), &ok);
    if (ok && name)
        *name = unescaped;
    return ok;
}

bool looksLikeValue(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq > 0 && unescapes(line.left(eq)) && unescapes(line.mid(eq + 1));
}

// How many lines of the content read as section headers.
qsizetype headerCount(const QList<QByteArray> &lines)
{
    qsizetype count = 0;
    for (const QByteArray &raw : lines) {
        const QByteArray line = withoutCarriageReturns(raw);
        if (line.isValidUtf8() && looksLikeHeader(QString::fromUtf8(line)))
            ++count;
    }
    return count;
}

// Every part of every section, in file order.
using Parts = QList<IniFile::Section>;

Parts read(const QString &path)
{
    IniFile file(path);
    QME_FUZZ_CHECK(kTarget, file.load(), QStringLiteral("file not read"));
    return file.sections();
}

QString describeEntry(const IniFile::Entry &e)
{
    return e.verbatim()
        ? QStringLiteral("line \"%1\"").arg(fuzz::printable(QString::fromUtf8(e.raw())))
        : QStringLiteral("\"%1\"=\"%2\"")
              .arg(fuzz::printable(e.name()), fuzz::printable(e.value()));
}

// The CRs that end a line.
QByteArray lineEnd(const QByteArray &raw)
{
    return raw.mid(withoutCarriageReturns(raw).size());
}

// What was written, as the file names it.
struct Written
{
    QString section;
    QString name;
    QString storedValue; // as the line holds it, escaped
};

// Where the value written must stand after the write, as parts before it
// tell: the part and the line it replaced, or the part it was added to
// (line -1), or no part (a new section at the end).
struct Target
{
    qsizetype part = -1;
    qsizetype line = -1;
};

Target targetOf(const Parts &before, const Written &written)
{
    for (qsizetype p = 0; p < before.size(); ++p) {
        if (!before.at(p).hasName(written.section))
            continue;
        const QList<IniFile::Entry> &entries = before.at(p).entries();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).hasName(written.name))
                return {p, i};
        }
    }
    for (qsizetype p = 0; p < before.size(); ++p) {
        if (before.at(p).hasName(written.section))
            return {p, -1};
    }
    return {};
}

// Compares the lines of one part before and after; the value written may
// have replaced one line or been added at the end (added).
void comparePart(const IniFile::Section &before, const IniFile::Section &after, qsizetype replaced,
                 bool added, const Written *written)
{
    const QString section = fuzz::printable(before.name());
    QME_FUZZ_CHECK(kTarget, after.rawHeader() == before.rawHeader(),
                   QStringLiteral("section \"%1\": header \"%2\" became \"%3\"")
                       .arg(section, fuzz::printable(QString::fromUtf8(before.rawHeader())),
                            fuzz::printable(QString::fromUtf8(after.rawHeader()))));
    const QList<IniFile::Entry> &was = before.entries();
    const QList<IniFile::Entry> &now = after.entries();
    QME_FUZZ_CHECK(kTarget, now.size() == was.size() + (added ? 1 : 0),
                   QStringLiteral("section \"%1\": %2 entries before, %3 after")
                       .arg(section)
                       .arg(was.size())
                       .arg(now.size()));
    for (qsizetype i = 0; i < was.size(); ++i) {
        if (i == replaced) {
            const IniFile::Entry &e = now.at(i);
            const QByteArray &old = was.at(i).raw();
            const QByteArray oldName = old.left(old.indexOf('='));
            const QByteArray newName = e.raw().left(e.raw().indexOf('='));
            // The name stands as it was written, but for a plain "[" at its
            // start, escaped where the line would otherwise read as a header.
            const bool nameKept = newName == oldName
                || (oldName.startsWith('[') && newName == "\\x5b" + oldName.mid(1)
                    && withoutCarriageReturns(e.raw()).endsWith(']'));
            QME_FUZZ_CHECK(
                kTarget,
                !e.verbatim() && e.value() == written->storedValue && e.name() == was.at(i).name()
                    && nameKept && lineEnd(e.raw()) == lineEnd(old),
                QStringLiteral("section \"%1\": %2 written as %3")
                    .arg(section, describeEntry(e), fuzz::printable(written->storedValue)));
            continue;
        }
        QME_FUZZ_CHECK(kTarget, now.at(i).raw() == was.at(i).raw(),
                       QStringLiteral("section \"%1\", entry %2: %3 became %4")
                           .arg(section)
                           .arg(i)
                           .arg(describeEntry(was.at(i)), describeEntry(now.at(i))));
    }
    if (added) {
        const IniFile::Entry &e = now.last();
        QME_FUZZ_CHECK(kTarget,
                       !e.verbatim() && e.value() == written->storedValue
                           && e.hasName(written->name) && e.name() == written->name,
                       QStringLiteral("section \"%1\": %2 added for \"%3\"")
                           .arg(section, describeEntry(e), fuzz::printable(written->name)));
    }
}

// A name for the value: one the file has (so that it is replaced), or a
// new one from the input.
QString pickName(FuzzBytes &in, const QStringList &known)
{
    const quint8 choice = in.byte();
    QString name = in.text(24);
    if (!known.isEmpty() && (choice & 1))
        name = known.at(qsizetype(choice / 2) % known.size());
    // The program names every value it writes.
    if (name.isEmpty())
        name = QStringLiteral("Value");
    return name;
}

// Writes one value through the registry or the settings store and checks
// that it reads back; returns where it went (nothing when the store
// refused to write, as it must for an empty key path).
Written writeOneValue(FuzzBytes &in, const QString &path, const QStringList &sections,
                      const QList<QByteArray> &lines)
{
    QStringList valueNames;
    for (const QByteArray &line : lines) {
        const QString text = QString::fromUtf8(withoutCarriageReturns(line));
        const qsizetype eq = text.indexOf(u'=');
        if (eq > 0 && unescapes(text.left(eq)))
            valueNames << IniFile::unescape(text.left(eq));
    }
    const quint8 how = in.byte();
    QString section = sections.isEmpty() || (how & 2)
        ? in.text(40)
        : sections.at(qsizetype(how / 4) % sections.size());
    const QString name = pickName(in, valueNames);
    Written written;
    written.name = name;

    if ((how & 1) == 0) {
        // The registry: key paths with "\", as the program asks for them.
        section.replace(u'/', u'\\');
        IniRegistry registry(path);
        Registry::Handle handle = 0;
        if (!registry.createKey(section, handle)) {
            QME_FUZZ_CHECK(kTarget, IniRegistry::sectionName(section).isEmpty(),
                           QStringLiteral("key \"%1\" not created").arg(fuzz::printable(section)));
            return {};
        }
        Registry::Value value;
        if (in.flag()) {
            value.type = Registry::ValueType::Dword;
            value.dword = in.dword();
        } else {
            value.type = Registry::ValueType::String;
            value.text = in.text(64);
        }
        QME_FUZZ_CHECK(kTarget, registry.setValue(handle, name, value),
                       QStringLiteral("value \"%1\" not written").arg(fuzz::printable(name)));
        Registry::Value back;
        QME_FUZZ_CHECK(kTarget,
                       registry.queryValue(handle, name, back) && back.type == value.type
                           && back.dword == value.dword && back.text == value.text,
                       QStringLiteral("value \"%1\" in \"%2\" does not read back")
                           .arg(fuzz::printable(name), fuzz::printable(section)));
        registry.closeKey(handle);
        IniRegistry reader(path);
        Registry::Handle opened = 0;
        QME_FUZZ_CHECK(kTarget,
                       reader.openKey(section, opened) && reader.queryValue(opened, name, back)
                           && back.type == value.type && back.dword == value.dword
                           && back.text == value.text,
                       QStringLiteral("value \"%1\" in \"%2\" does not read back from the file")
                           .arg(fuzz::printable(name), fuzz::printable(section)));
        written.section = IniRegistry::sectionName(section);
        written.storedValue = IniRegistry::encodeValue(value);
        return written;
    }

    // The settings store: the section splits into application and section.
    const qsizetype cut = section.indexOf(u'/');
    const QString application = cut < 0 ? section : section.left(cut);
    const QString inner = cut < 0 ? QString() : section.mid(cut + 1);
    const QString text = in.text(64);
    IniSettingsStore store(path);
    const QString target = IniRegistry::sectionName(application + u'\\' + inner);
    if (!store.setValue(application, inner, name, text)) {
        QME_FUZZ_CHECK(kTarget, target.isEmpty(),
                       QStringLiteral("setting \"%1\" not written").arg(fuzz::printable(name)));
        return {};
    }
    QME_FUZZ_CHECK(kTarget,
                   store.value(application, inner, name, QStringLiteral("\x01missing")) == text,
                   QStringLiteral("setting \"%1\" in \"%2\" does not read back")
                       .arg(fuzz::printable(name), fuzz::printable(target)));
    QME_FUZZ_CHECK(
        kTarget,
        IniSettingsStore(path).value(application, inner, name, QStringLiteral("\x01missing"))
            == text,
        QStringLiteral("setting \"%1\" in \"%2\" does not read back from the file")
            .arg(fuzz::printable(name), fuzz::printable(target)));
    written.section = target;
    written.storedValue = IniFile::escape(text);
    return written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    // In memory where the system has such a folder: every write of the
    // file is synced to its disk.
    folder = QDir(QStringLiteral("/dev/shm")).exists()
        ? new QTemporaryDir(QStringLiteral("/dev/shm/qme-fuzz-settings-XXXXXX"))
        : new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The choices come first, at most a few dozen bytes; the file is what
    // is left.
    FuzzBytes in(data, size);
    const size_t choiceBytes = qMin<size_t>(size, size_t(in.byte() % 48));
    const QByteArray content(reinterpret_cast<const char *>(data) + choiceBytes,
                             qsizetype(size - choiceBytes));
    FuzzBytes choices(data + (choiceBytes > 0 ? 1 : 0), choiceBytes > 0 ? choiceBytes - 1 : 0);

    const QString path = folder->path() + QStringLiteral("/registry.ini");
    {
        QFile file(path);
        QME_FUZZ_CHECK(kTarget, file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                       QStringLiteral("file not made"));
        file.write(content);
    }
    const QList<QByteArray> lines = linesOf(content);
    const Parts before = read(path);
    QME_FUZZ_CHECK(kTarget, before.size() == headerCount(lines),
                   QStringLiteral("%1 header lines read as %2 parts")
                       .arg(headerCount(lines))
                       .arg(before.size()));
    QStringList sections;
    for (const IniFile::Section &part : before) {
        bool known = false;
        for (const QString &name : std::as_const(sections))
            known = known || part.hasName(name);
        if (!known)
            sections << part.name();
    }

    const Written written = writeOneValue(choices, path, sections, lines);
    const bool wroteValue = !written.section.isEmpty();
    const Target target = wroteValue ? targetOf(before, written) : Target();
    const bool newSection = wroteValue && target.part < 0;

    const Parts after = read(path);
    QME_FUZZ_CHECK(
        kTarget, after.size() == before.size() + (newSection ? 1 : 0),
        QStringLiteral("%1 parts before, %2 after").arg(before.size()).arg(after.size()));
    for (qsizetype p = 0; p < before.size(); ++p) {
        const bool inTarget = wroteValue && p == target.part;
        comparePart(before.at(p), after.at(p), inTarget ? target.line : -1,
                    inTarget && target.line < 0, inTarget ? &written : nullptr);
    }
    if (newSection) {
        const IniFile::Section &added = after.last();
        QME_FUZZ_CHECK(kTarget, added.hasName(written.section) && added.name() == written.section,
                       QStringLiteral("section \"%1\" added as \"%2\"")
                           .arg(fuzz::printable(written.section), fuzz::printable(added.name())));
        comparePart(IniFile::Section(written.section), added, -1, true, &written);
    }

    // The lines that are neither headers nor values stand in the new file
    // byte for byte.
    QFile file(path);
    QME_FUZZ_CHECK(kTarget, file.open(QIODevice::ReadOnly), QStringLiteral("file gone"));
    QHash<QByteArray, int> out;
    for (const QByteArray &line : linesOf(file.readAll()))
        ++out[line];
    for (const QByteArray &raw : lines) {
        const QByteArray line = withoutCarriageReturns(raw);
        const QString text = QString::fromUtf8(line);
        if (line.isValidUtf8() && (looksLikeHeader(text) || looksLikeValue(text)))
            continue;
        QME_FUZZ_CHECK(kTarget, out.value(raw) > 0,
                       QStringLiteral("line \"%1\" not kept")
                           .arg(fuzz::printable(QString::fromUtf8(raw))));
        --out[raw];
    }
    return 0;
}
