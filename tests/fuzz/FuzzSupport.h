#pragma once

// What the fuzz targets share: a reader that takes values off the input
// bytes, a prompts double that answers every box, the process set-up
// (offscreen application, private dictionary, no session dialogs, Qt's
// messages kept quiet) and the check that stops a run when an invariant
// breaks.
//
// Each target defines LLVMFuzzerInitialize (its set-up, once) and
// LLVMFuzzerTestOneInput. Under the fuzzing build libFuzzer calls them; in
// the normal build ReplayMain.cpp feeds them the files of the target's
// corpus.

#include "PlatformDoubles.h"
#include "platform/Prompts.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace qme::fuzz {

// Takes values off the front of the input. Once the bytes are used up every
// value is 0 and every text empty, so a short input is a valid one.
class FuzzBytes
{
public:
    FuzzBytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) { }

    bool empty() const { return m_pos >= m_size; }
    size_t remaining() const { return m_size - m_pos; }

    quint8 byte() { return empty() ? 0 : m_data[m_pos++]; }
    // Low byte first. The reads are sequenced one by one: the order of the
    // operands of one expression is the compiler's choice, and the replay
    // build must read an input as the fuzzing build did.
    quint16 word()
    {
        const quint16 low = byte();
        const quint16 high = byte();
        return quint16(low | (high << 8));
    }
    quint32 dword()
    {
        const quint32 low = word();
        const quint32 high = word();
        return low | (high << 16);
    }
    // A value from 0 to n - 1 (0 when n is 0).
    quint32 below(quint32 n) { return n == 0 ? 0 : (n <= 256 ? byte() : dword()) % n; }
    bool flag() { return (byte() & 1) != 0; }

    // A number as hosts like to send them: mostly one of the values at the
    // edges of the widths the program stores, sometimes any 32-bit value.
    qint32 edgyNumber();

    // At most maxBytes bytes, the count taken from one byte first.
    QByteArray bytes(size_t maxBytes);
    // The same read as UTF-8.
    QString text(size_t maxBytes) { return QString::fromUtf8(bytes(maxBytes)); }
    // Everything that is left.
    QByteArray restBytes();
    QString rest() { return QString::fromUtf8(restBytes()); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Answers every message box with a fixed button of its style: OK where there
// is one, No to a question, Abort or Cancel where the box offers to try
// again (a host that keeps failing would otherwise be asked forever); and
// every input box with its preset.
class AnsweringPrompts : public Prompts
{
public:
    int messageBox(const QString &text, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override;

    static int answerFor(int style);
};

// The platform doubles of the tests (every file in a temporary folder,
// nothing in the real home folder) with every box answered by an
// AnsweringPrompts instead of a script; logging off, its folder the
// temporary one.
class FuzzPlatform
{
public:
    FuzzPlatform();
    FuzzPlatform(const FuzzPlatform &) = delete;
    FuzzPlatform &operator=(const FuzzPlatform &) = delete;

    test::TestPlatform doubles;
    AnsweringPrompts prompts;
};

// Once per process: the offscreen platform, a private in-memory dictionary,
// the session script that expects no session, Qt's debug and warning
// messages dropped (fatal ones still end the run), and the application
// object, which lives until the process ends.
void setUpProcess();

// text with every character below 32, DEL and every C1 control written as
// \xNN and a backslash as two, so that reports show what the text holds.
QString printable(const QString &text);

// Stops the run with a report on the standard error output when an
// invariant of the code under test does not hold; libFuzzer keeps the input.
[[noreturn]] void invariantBroken(const char *target, const QString &what);

#define QME_FUZZ_CHECK(target, condition, what)                                                   \
    do {                                                                                          \
        if (!(condition))                                                                         \
            ::qme::fuzz::invariantBroken(target, what);                                           \
    } while (false)

} // namespace qme::fuzz
