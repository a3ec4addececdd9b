/*
 * Backs the fuzz targets with input decoding, automatic box answers, process set-up and failure
 * reports. A target first calls setUpProcess, because the application object must exist before
 * Qt-dependent code runs, then builds a FuzzPlatform that routes prompts to itself. During a run,
 * FuzzBytes moves one read position forward, so the order of reads decides what an input means.
 */
#include "FuzzSupport.h"

#include "model/globals.h"
#include "platform/Platform.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace qme::fuzz {

namespace {

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
    std::abort();
}

} // namespace

qint32 FuzzBytes::edgyNumber()
{
    static constexpr qint32 kEdges[] = {0,     1,      -1,    2,      9,     10,    99,
                                        127,   128,    255,   256,    999,   1000,  9999,
                                        32767, 32768,  -32768, -32769, 65535, 65536, 2147483647,
                                        -2147483647 - 1};
    // One byte picks the path: 0 to 223 index the 22 edges by remainder (25 gives index 3, the
    // value 2), while 224 to 255 consume four more bytes. Exhausted input yields 0.
    const quint8 choice = byte();
    if (choice < 224)
        return kEdges[choice % (sizeof kEdges / sizeof kEdges[0])];
    return qint32(dword());
}

QByteArray FuzzBytes::bytes(size_t maxBytes)
{
    const size_t wanted = qMin<size_t>(byte(), maxBytes);
    // Must follow the count byte's read, which itself shortens what remains: a count of 200 with
    // maxBytes 48 and 10 bytes left gives 10.
    const size_t count = qMin(wanted, remaining());
    QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(count));
    m_pos += count;
    return out;
}

QByteArray FuzzBytes::restBytes()
{
    QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(remaining()));
    m_pos = m_size;
    return out;
}

int AnsweringPrompts::answerFor(int style)
{
    // The low three bits hold the button set; icon and default-button flags lie above. 36 (vbYesNo
    // + vbQuestion) masks to 4, so No.
    switch (style & 7) {
    case vbOKCancel:
        return vbOK;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbYesNoCancel:
    case vbYesNo:
        return vbNo;
    case vbRetryCancel:
        return vbCancel;
    default:
        return vbOK;
    }
}

int AnsweringPrompts::messageBox(const QString &, int style, const QString &)
{
    return answerFor(style);
}

QString AnsweringPrompts::inputBox(const QString &, const QString &, const QString &preset)
{
    return preset;
}

FuzzPlatform::FuzzPlatform()
{
    PlatformServices services = installedPlatform();
    // The installed services point into this object, so it must outlive their use.
    services.prompts = &prompts;
    installPlatform(services);
    gsTempPath = doubles.files->tempPath();
    gbLogging = false;
}

void setUpProcess()
{
    static QApplication *application = nullptr;
    if (application)
        return;
    // Qt reads this while constructing QApplication, so it is set beforehand.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VEMO_DICTIONARY", ":memory:");
    qputenv("VEMO_SESSION_SCRIPT", QME_NO_SESSIONS_SCRIPT);
    qunsetenv("VEMO_CALL_LOG");
    qInstallMessageHandler(quietMessages);
    // The fuzzer's own options are not the application's.
    static int count = 1;
    // QApplication keeps referring to argc and argv, hence static storage.
    static char name[] = "fuzz";
    static char *values[] = {name, nullptr};
    application = new QApplication(count, values);
}

QString printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

void invariantBroken(const char *target, const QString &what)
{
    std::fprintf(stderr, "fuzz_%s: invariant broken: %s\n", target, qPrintable(what));
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

} // namespace qme::fuzz
