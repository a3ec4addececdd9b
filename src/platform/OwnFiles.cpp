#include "platform/OwnFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qme {

namespace {

// A plain file of the user running the program, with no second name through
// which someone else could have it written.
bool isOwnPlainFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Opens an existing name without following a link and without waiting on a
// pipe, and keeps the descriptor only when it is a plain file of ours.
// -1 with errno ENOENT when the name is missing, -1 otherwise when refused.
int openExisting(const QByteArray &name, int flags)
{
    const int fd = ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !isOwnPlainFile(st)) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

// The descriptor of a file of ours opened for writing (see gbOpenOwnFile), or -1.
int openOwnForWriting(const QByteArray &name, OwnFileWrite mode)
{
    const int append = mode == OwnFileWrite::Append ? O_APPEND : 0;
    // A name that vanishes between the two opens is tried once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(name.constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | append, 0600);
        if (fd >= 0)
            return fd; // made just now by us: no link, no other owner
        if (errno != EEXIST)
            return -1;
        fd = openExisting(name, O_WRONLY | append);
        if (fd >= 0) {
            if (mode == OwnFileWrite::Truncate && ::ftruncate(fd, 0) != 0) {
                ::close(fd);
                return -1;
            }
            return fd;
        }
        if (errno != ENOENT)
            return -1;
    }
    return -1;
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyContent(int from, int to)
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer, got))
            return false;
    }
}

// Missing, or a plain file of ours; a link is looked at, never followed.
bool missingOrOwn(const QByteArray &name)
{
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    return isOwnPlainFile(st);
}

} // namespace

bool gbOpenOwnFile(const QString &path, OwnFileWrite mode, QFile &file)
{
    const int fd = openOwnForWriting(QFile::encodeName(path), mode);
    if (fd < 0)
        return false;
    QIODevice::OpenMode openMode = QIODevice::WriteOnly;
    if (mode == OwnFileWrite::Append)
        openMode |= QIODevice::Append;
    if (!file.open(fd, openMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool gbCopyOwnFile(const QString &source, const QString &target)
{
    const QByteArray targetName = QFile::encodeName(target);
    if (!missingOrOwn(targetName))
        return false;
    const int in = openExisting(QFile::encodeName(source), O_RDONLY);
    if (in < 0)
        return false;

    const QByteArray freshName = targetName + ".new";
    ::unlink(freshName.constData()); // a leftover of an earlier run; a link is removed, not followed
    const int out = openOwnForWriting(freshName, OwnFileWrite::Truncate);
    if (out < 0) {
        ::close(in);
        return false;
    }
    const bool copied = copyContent(in, out);
    ::close(in);
    const bool closed = ::close(out) == 0;
    // rename replaces whatever stands at the target by now, link or not,
    // without writing through it.
    if (!copied || !closed || ::rename(freshName.constData(), targetName.constData()) != 0) {
        ::unlink(freshName.constData());
        return false;
    }
    return true;
}

OwnAppendFile::~OwnAppendFile()
{
    close();
}

bool OwnAppendFile::open(const QString &path, OwnFileWrite mode)
{
    close();
    const int fd = openOwnForWriting(QFile::encodeName(path), mode);
    if (fd < 0)
        return false;
    // Every write goes to the end, also after an emptying open.
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status | O_APPEND) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void OwnAppendFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool OwnAppendFile::append(const QByteArray &bytes)
{
    return m_fd >= 0 && writeAll(m_fd, bytes.constData(), bytes.size());
}

} // namespace qme
