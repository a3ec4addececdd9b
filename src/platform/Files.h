#pragma once

#include <QString>

namespace qme {

// Folders and files of the system.
class Files
{
public:
    virtual ~Files() = default;

    // The user's temporary folder, without a trailing separator.
    virtual QString tempPath() = 0;
    // The folder the program is installed in (the one above its executable).
    virtual QString installPath() = 0;
    // The folder where system-wide libraries lie.
    virtual QString systemPath() = 0;

    virtual bool exists(const QString &path) = 0;
    virtual bool remove(const QString &path) = 0;

    // Hands a file to the desktop's viewer for its type. No command line is
    // ever built from the path.
    virtual bool openWithViewer(const QString &path) = 0;
};

} // namespace qme
