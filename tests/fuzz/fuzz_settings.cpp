// The registry and settings files (platform/IniFile, IniRegistry,
// IniSettingsStore), read, written once and read again.
//
// Bytes: how many of the first bytes choose what is written (one byte),
// those choices (which store writes, the section, the name and the value;
// see writeOneValue), then the file's content. The file is read, one value
// is written through the registry or the settings store, and the file is
// read again. Then
//   - every section read the first time is there again with the same
//     entries in the same order (values and unreadable lines alike), but
//     for the value written, which holds its new value or was added at the
//     end of its section; no other section appeared;
//   - the value written reads back as written;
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

// Every name a header of the content gives.
QStringList headerNames(const QList<QByteArray> &lines)
{
    QStringList names;
    for (const QByteArray &raw : lines) {
        QString name;
        if (!looksLikeHeader(QString::fromUtf8(withoutCarriageReturns(raw)), &name))
            continue;
        bool known = false;
        for (const QString &n : std::as_const(names))
            known = known || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            names << name;
    }
    return names;
}

struct Snapshot
{
    // Section name as the file holds it -> its entries.
    QList<QPair<QString, QList<IniFile::Entry>>> sections;

    const QList<IniFile::Entry> *find(const QString &name) const
    {
        for (const auto &s : sections) {
            if (s.first.compare(name, Qt::CaseInsensitive) == 0)
                return &s.second;
        }
        return nullptr;
    }
};

Snapshot read(const QString &path, const QStringList &names)
{
    Snapshot snapshot;
    IniFile file(path);
    QME_FUZZ_CHECK(kTarget, file.load(), QStringLiteral("file not read"));
    for (const QString &name : names) {
        if (const IniFile::Section *s = file.section(name))
            snapshot.sections.append({s->name, s->entries});
    }
    return snapshot;
}

bool sameEntry(const IniFile::Entry &a, const IniFile::Entry &b)
{
    return a.name == b.name && a.value == b.value && a.verbatim == b.verbatim;
}

QString describeEntry(const IniFile::Entry &e)
{
    return e.verbatim ? QStringLiteral("line \"%1\"").arg(fuzz::printable(e.name))
                      : QStringLiteral("\"%1\"=\"%2\"").arg(fuzz::printable(e.name),
                                                          fuzz::printable(e.value));
}

// What was written, as the file names it.
struct Written
{
    QString section;
    QString name;
    QString storedValue; // as the line holds it, escaped
};

// Compares the entries of one section before and after; the written value
// may have changed or been added at the end.
void compareSection(const QString &section, const QList<IniFile::Entry> &before,
                    const QList<IniFile::Entry> &after, const Written *written)
{
    qsizetype changed = -1;
    if (written) {
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!before.at(i).verbatim
                && before.at(i).name.compare(written->name, Qt::CaseInsensitive) == 0) {
                changed = i;
                break;
            }
        }
    }
    const qsizetype expectedSize = before.size() + (written && changed < 0 ? 1 : 0);
    QME_FUZZ_CHECK(kTarget, after.size() == expectedSize,
                   QStringLiteral("section \"%1\": %2 entries before, %3 after")
                       .arg(fuzz::printable(section))
                       .arg(before.size())
                       .arg(after.size()));
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (i == changed) {
            QME_FUZZ_CHECK(kTarget, after.at(i).name == before.at(i).name && !after.at(i).verbatim
                               && after.at(i).value == written->storedValue,
                           QStringLiteral("section \"%1\": %2 written as %3")
                               .arg(fuzz::printable(section), describeEntry(after.at(i)),
                                    fuzz::printable(written->storedValue)));
            continue;
        }
        QME_FUZZ_CHECK(kTarget, sameEntry(before.at(i), after.at(i)),
                       QStringLiteral("section \"%1\", entry %2: %3 became %4")
                           .arg(fuzz::printable(section))
                           .arg(i)
                           .arg(describeEntry(before.at(i)), describeEntry(after.at(i))));
    }
    if (written && changed < 0) {
        const IniFile::Entry &added = after.last();
        QME_FUZZ_CHECK(kTarget, !added.verbatim && added.value == written->storedValue
                           && added.name.compare(written->name, Qt::CaseInsensitive) == 0,
                       QStringLiteral("section \"%1\": %2 added for \"%3\"")
                           .arg(fuzz::printable(section), describeEntry(added),
                                fuzz::printable(written->name)));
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
    const QStringList names = headerNames(lines);
    const Snapshot before = read(path, names);
    QStringList sections;
    for (const auto &s : before.sections)
        sections << s.first;

    const Written written = writeOneValue(choices, path, sections, lines);
    const bool wroteValue = !written.section.isEmpty();

    QStringList namesAfter = names;
    if (wroteValue)
        namesAfter << written.section;
    const Snapshot after = read(path, namesAfter);
    for (const auto &s : before.sections) {
        const QList<IniFile::Entry> *now = after.find(s.first);
        QME_FUZZ_CHECK(kTarget, now,
                       QStringLiteral("section \"%1\" lost").arg(fuzz::printable(s.first)));
        const bool target
            = wroteValue && s.first.compare(written.section, Qt::CaseInsensitive) == 0;
        compareSection(s.first, s.second, *now, target ? &written : nullptr);
    }
    if (wroteValue && !before.find(written.section)) {
        const QList<IniFile::Entry> *added = after.find(written.section);
        QME_FUZZ_CHECK(kTarget, added,
                       QStringLiteral("section \"%1\" not added")
                           .arg(fuzz::printable(written.section)));
        compareSection(written.section, {}, *added, &written);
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
