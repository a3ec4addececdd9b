#pragma once

// What the tests of Exit share: the demo form opened and stored once by the
// editor, the calls with which the program lets go of the host, and the
// window placement values Exit writes.

#include "EditorRunFixture.h"

#include "model/RegistrySettings.h"
#include "platform/IniFile.h"

#include <QtTest>

namespace qme::test {

inline const QString kWindowKey = kRegistryKey + QStringLiteral("\\Window");
inline const QString kWindowSection = QStringLiteral("Software/Vemo/Quillmar Editor/Window");

inline const QStringList kLeavingCalls
    = {QStringLiteral("remove.file.from.server"), QStringLiteral("am_close_object_set"),
       QStringLiteral("LinkState"), QStringLiteral("Quit")};

// The end of the call log when the program let go of the host.
inline const QStringList kReleased = {QStringLiteral("am_close_object_set(1)"),
                               QStringLiteral("LinkState 10"), QStringLiteral("Quit")};

// The demo form opened in mode and, unless read-only, stored once by the
// editor, with the call log cleared.
inline frm_QuillmarEditor &openStoredDemo(EditorRunFixture &f, const QString &mode = QStringLiteral(" "))
{
    frm_QuillmarEditor &w = f.open(mode);
    [&] { QVERIFY2(!w.programEnded(), "the demo form did not open"); }();
    if (mode != QLatin1String("r")) {
        w.mnuFSave_Click();
        [&] { QVERIFY(!gbDesignChanged); }();
    }
    f.host->clearCallLog();
    return w;
}

// The names of the window placement values in the registry file.
inline QStringList storedWindowValueNames(const EditorRunFixture &f)
{
    IniFile file(f.platform->registry->filePath());
    file.load();
    QStringList names;
    if (const IniFile::Section *section = file.section(kWindowSection)) {
        for (const IniFile::Entry &entry : section->entries())
            names << entry.name();
    }
    return names;
}

// The roads out of the editor that read the form commands when they are due.
enum class Road { Exit, CloseBox, SaveAndExit, StartSession };

inline void take(frm_QuillmarEditor &w, Road road)
{
    switch (road) {
    case Road::Exit:
        w.menuItem(QStringLiteral("mnuFExit"))->trigger();
        break;
    case Road::CloseBox:
        // The window system's close, as the close box and Alt+F4 give it.
        w.close();
        break;
    case Road::SaveAndExit:
        w.menuItem(QStringLiteral("mnuFSaveExit"))->trigger();
        break;
    case Road::StartSession:
        w.menuItem(QStringLiteral("mnuOSO"))->trigger();
        break;
    }
}

} // namespace qme::test
