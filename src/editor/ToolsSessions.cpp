// The Tools menu of the main window: the host's own maintenance sessions
// on the objects around the form (its session, the session's script, the
// form record, the main table, the form's standard and specific commands),
// each started synchronously and positioned by a start key built from the
// form context. Nothing is saved before and nothing is read back from a
// session, except that the form commands are read again after their session:
// at once while the tree shows them, else before their next use.

#include "editor/MainWindow.h"

#include "editor/NodeTexts.h"

#include "host/Catalogue.h"
#include "host/StartKeys.h"
#include "host/globals.h"
#include "model/RegistrySettings.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "store/DesignLoad.h"

#include <QAction>

namespace qme {

namespace {

// A session item: the host session, the table it maintains, the start key
// that positions it (a key name of mSetKeyInBuf), and whether the main
// window stays disabled while it runs.
struct ToolsSession
{
    const char *session;
    const char *table;
    const char *startKey;
    bool bLock;
};

constexpr ToolsSession kProgramScript {"kxadv2530m000", "kxadv200", "kxadv200_1", false};
constexpr ToolsSession kDataAccessLayer {"kxadv2530m000", "kxadv420", "kxadv420_1", false};
constexpr ToolsSession kStandardCommands {"kxadv3110s000", "kxadv300", "kxadv300_1", true};
constexpr ToolsSession kFormCommands {"kxadv3518m000", "kxadv300", "kxadv300_1", false};
constexpr ToolsSession kSessionData {"kxadv2100s000", "kxadv200", "kxadv200_1", false};
constexpr ToolsSession kFormData {"kxadv3100s000", "kxadv300", "kxadv300_1", true};
constexpr ToolsSession kIndices {"kxadv2101s000", "kxadv200", "kxadv200_1", true};

// Starts the session of an item with both buffers emptied first, so that
// nothing of an earlier start reaches this one. The host logs a session
// that could not run; the handlers show nothing of it.
void startToolsSession(QString &keyBuffer, QString &sessionReturn, const ToolsSession &item,
                       const QString &sExtra = QString())
{
    keyBuffer.clear();
    sessionReturn.clear();
    mSetKeyInBuf(QString::fromLatin1(item.startKey), keyBuffer, false);
    gbStartVemoSession(QString::fromLatin1(item.session), QString::fromLatin1(item.table),
                       keyBuffer, sessionReturn, 0, QString(), item.bLock, sExtra);
}

// The handler of each item, by menu item name.
struct ToolsItem
{
    const char *name;
    void (frm_QuillmarEditor::*click)();
};

const ToolsItem kToolsItems[] = {
    {"mnu_Tprs", &frm_QuillmarEditor::mnu_Tprs_Click},
    {"mnu_Tscr", &frm_QuillmarEditor::mnu_Tscr_Click},
    {"mnu_Tdal", &frm_QuillmarEditor::mnu_Tdal_Click},
    {"mnu_Tstc", &frm_QuillmarEditor::mnu_Tstc_Click},
    {"mnu_Tcmd", &frm_QuillmarEditor::mnu_Tcmd_Click},
    {"mnu_Tses", &frm_QuillmarEditor::mnu_Tses_Click},
    {"mnu_Tfrm", &frm_QuillmarEditor::mnu_Tfrm_Click},
    {"mnu_Tind", &frm_QuillmarEditor::mnu_Tind_Click},
};

bool isReachable(const QAction *action)
{
    return action && action->isEnabled() && action->isVisible();
}

} // namespace

void frm_QuillmarEditor::mToolsItemClicked(const QString &name)
{
    // An item runs only while the user can reach it: the Tools menu is
    // disabled under the editor lock and hidden for the development
    // environment, and then none of its items runs, whatever route
    // triggered it.
    if (!isReachable(menuItem(QStringLiteral("mnuTools"))) || !isReachable(menuItem(name)))
        return;
    for (const ToolsItem &item : kToolsItems) {
        if (name == QLatin1String(item.name)) {
            (this->*item.click)();
            return;
        }
    }
}

void frm_QuillmarEditor::mnu_Tprs_Click()
{
    startToolsSession(msKeyBuffer, msSessionReturn, kProgramScript);
}

void frm_QuillmarEditor::mnu_Tscr_Click()
{
    // The host opens the session's script in its own editor.
    gbExtEditScript();
}

void frm_QuillmarEditor::mnu_Tdal_Click()
{
    // The main table's VRC is asked for only while it is unknown, that is
    // blank (a real VRC version never is): a load of the table-field picker
    // or an earlier click has stored it. The start key itself carries the
    // form's VRC; the table's is only kept.
    if (gsCutAtNul(gFormContext.sTableVrcVersion.text()).trimmed().isEmpty()) {
        QString version;
        QString release;
        QString customer;
        if (gbGetTableVrc(gFormContext.sMainTablePackage.text(),
                          gFormContext.sMainTableModule.text(),
                          gFormContext.sMainTableNumber.text(), 0, version, release, customer)) {
            gFormContext.sTableVrcVersion = version;
            gFormContext.sTableVrcRelease = release;
            gFormContext.sTableVrcCustomer = customer;
        }
    }
    startToolsSession(msKeyBuffer, msSessionReturn, kDataAccessLayer);
}

void frm_QuillmarEditor::mnu_Tstc_Click()
{
    startToolsSession(msKeyBuffer, msSessionReturn, kStandardCommands);
}

void frm_QuillmarEditor::mnu_Tcmd_Click()
{
    startToolsSession(msKeyBuffer, msSessionReturn, kFormCommands);
    // The user may have changed the commands in the host: they are read
    // again before their next use, the save preparation's included. What
    // was decided here on commands and not yet stored gives way to the
    // host's rows.
    gbCommandsNotLoaded = true;
    // A tree that shows the fields' form commands uses the list at once:
    // it is read now, and shows what the session left. A read that is not
    // answered leaves the list due and says so: the session has run, so
    // its box does not say that nothing was changed.
    if (giShowProp == kFieldViewGeneral) {
        (void)gLoadSpecificCommands(kFormCommandsNotReadAfterSessionText);
        busyPointer().setBusy(false);
    }
}

void frm_QuillmarEditor::mnu_Tses_Click()
{
    startToolsSession(msKeyBuffer, msSessionReturn, kSessionData,
                      gFormContext.sFormLanguage.text());
}

void frm_QuillmarEditor::mnu_Tfrm_Click()
{
    startToolsSession(msKeyBuffer, msSessionReturn, kFormData);
}

void frm_QuillmarEditor::mnu_Tind_Click()
{
    startToolsSession(msKeyBuffer, msSessionReturn, kIndices);
}

} // namespace qme
