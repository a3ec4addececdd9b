#pragma once

// What the tests of the property sheet in the running editor share: the
// sheet opened on a node the way Edit > Properties opens it, and the
// program's own property checks installed for one test.

#include "editor/MainWindow.h"
#include "model/SheetChecks.h"
#include "platform/NodeTree.h"
#include "properties/PropertySheetDialog.h"
#include "validation/PropertyChecks.h"

#include <QString>

namespace qme::test {

// Selects the node with this key and runs Properties; the sheet's window.
inline PropertySheetDialog &openSheetDialog(frm_QuillmarEditor &w, const QString &key)
{
    w.tvwGroups().setSelectedItem(w.tvwGroups().node(key));
    w.mShowProperties();
    auto *dialog = w.findChild<PropertySheetDialog *>(QStringLiteral("frm_Properties"));
    if (!dialog)
        qFatal("no property sheet after Properties");
    return *dialog;
}

inline PropertySheet &openSheet(frm_QuillmarEditor &w, const QString &key)
{
    return openSheetDialog(w, key).sheet();
}

// The program's property checks, installed while this lives; the checks
// installed before come back afterwards.
class InstalledPropertyChecks
{
public:
    InstalledPropertyChecks() : m_previous(installSheetChecks(&m_checks)) { }
    ~InstalledPropertyChecks() { installSheetChecks(m_previous); }

    InstalledPropertyChecks(const InstalledPropertyChecks &) = delete;
    InstalledPropertyChecks &operator=(const InstalledPropertyChecks &) = delete;

private:
    PropertyChecks m_checks;
    SheetChecks *m_previous;
};

} // namespace qme::test
