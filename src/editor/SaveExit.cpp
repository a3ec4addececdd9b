// The commands of the main window that end an editing session or hand the
// design to the host: Save, Save and exit, Exit, Start session in either
// view, and the clean-up of the temporary files of the run.

#include "editor/MainWindow.h"

#include "clipboard/Export.h"
#include "clipboard/globals.h"
#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "layout/DesignChecks.h"
#include "layout/ModelessErrors.h"
#include "model/CommandScope.h"
#include "model/DesignSnapshot.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/RegistrySettings.h"
#include "model/SavePreparation.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/Platform.h"
#include "store/DesignStore.h"
#include "store/globals.h"

#include <QDir>
#include <QListWidget>
#include <QScopeGuard>

namespace qme {

namespace {


// Message numbers of this file.
constexpr qint32 kStatusReady = 1;       // qmrs0401
constexpr qint32 kStatusPreparing = 8;   // qmrs0408
constexpr qint32 kStatusDumping = 11;    // qmrs0411
constexpr qint32 kQuestionSave = 3;      // qmrs0003
constexpr qint32 kQuestionStoreAnyway = 11; // qmrs0013
constexpr qint32 kWarningDumpFailed = 4; // qmrs0202
constexpr qint32 kWarningNotStored = 15; // qmrs0217
constexpr qint32 kErrorNoRuntimeForm = 31; // qmrs0130

const QString kDesignIncompleteText
    = QStringLiteral("The design could not be loaded completely and will not be stored.");
const QString kStoredElsewhereText
    = QStringLiteral("The form was stored by another editor after it was opened here; nothing "
                     "was stored. Close the editor and open the form again.");
// The check's read got no answer this time: nothing was written, and what
// this run read before still stands, so the next Save checks again.
const QString kStoredRowsNotReadText
    = QStringLiteral("The form's stored design could not be read again to compare it with the "
                     "design opened here; nothing was stored. Try again.");
// The store's read of its own rows, before the commit, got no answer: the
// transaction was rolled back, and the next Save stores the same change.
const QString kStoredRowsNotReadBackText
    = QStringLiteral("The design could not be read back from the host before it was committed; "
                     "nothing was stored. Try again.");

void showStatus(qint32 number)
{
    glShowMessage(kMsgStatus, number, -1);
}

QString tooManyFieldsText(qint32 count)
{
    return QStringLiteral("Form contains too many fields (") + QString::number(count)
        + QStringLiteral("); Maximum allowed ") + QString::number(kMostFieldsStored);
}

// A name that stays inside the folder it is joined to: no separator of
// either kind, not "." or "..", nothing empty.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The folder the icon previews are copied into: "tmp" in the install
// folder. A file is deleted only there.
bool isIconFolder(const QString &folder)
{
    return !gsInstallPath.isEmpty()
        && QDir::cleanPath(folder) == QDir::cleanPath(gsInstallPath + QStringLiteral("/tmp"));
}

// The answers of the three-button questions: anything but Yes and No,
// a question that could not be asked included, counts as Cancel.
enum class Answer { Yes, No, Cancel };

Answer askQuestion(qint32 number)
{
    const qint32 answer = glShowMessage(kMsgQuestion, number, vbYesNoCancel + vbExclamation);
    if (answer == vbYes)
        return Answer::Yes;
    if (answer == vbNo)
        return Answer::No;
    return Answer::Cancel;
}

} // namespace

// ---- Save ------------------------------------------------------------------------------

void frm_QuillmarEditor::mShowDesignIncomplete()
{
    gLogMessage(kDesignIncompleteLog);
    prompts().messageBox(kDesignIncompleteText, vbExclamation | vbOKOnly, kApplicationTitle);
}

void frm_QuillmarEditor::mFormCommandsNotRead()
{
    // The load has told any other failure; a lock is the Save's own answer.
    if (gbDictionaryInUseInCommand())
        gTellDictionaryInUse(kDictionaryInUseText);
    mbSaveCancelled = true;
}

void frm_QuillmarEditor::mnuFSave_Click()
{
    // Save is a command of its own on every road: the menu, Exit's
    // question, the automatic modes.
    const CommandScope command;
    // A dictionary in use is answered once, as the Save's own outcome; the
    // calls on the way (texts, the store's sends) show no box of their own
    // for it.
    const DictionaryInUseQuiet inUseAnsweredHere;
    mbSaveCancelled = false;
    gbPreviewLayout = false;
    // Every road into the store comes through here: a design that was not
    // loaded completely is never stored, whatever the user answered before.
    if (gbDesignIncomplete) {
        mShowDesignIncomplete();
        mbSaveCancelled = true;
        return;
    }
    if (!mbSaveAndExit)
        showStatus(kStatusPreparing);

    // The limit holds on every road into the store, also when the caller
    // has already run the layout and the preparation.
    const qint32 activeFields = glActiveFieldCount();
    if (!gbFieldCountStored(activeFields)) {
        prompts().messageBox(tooManyFieldsText(activeFields), vbOKOnly, kApplicationTitle);
        gbDesignChanged = false;
        return;
    }

    // A transaction an earlier Save could not abort still holds the rows it
    // wrote, and every read on this connection sees them: it is ended
    // before the preparation reads anything (the form commands due among
    // them). Not answered, it is sent again by the store, which then
    // stores nothing.
    (void)gbKirvOwedAbortSent();

    // The layout, the preparation and the store renumber the fields and
    // groups, make the form commands follow them and set change marks
    // before it is known whether anything is stored. A Save that stores
    // nothing gives the design back as it stood, so that its numbers and
    // links stay those of the design the host holds and of the design as
    // the user left it. What the Save found stays: the design differs from
    // what the host holds (or not), whatever the numbers say.
    const DesignSnapshot beforeSave;
    bool storedNothing = true;
    const auto giveBackUnlessStored = qScopeGuard([&beforeSave, &storedNothing] {
        if (!storedNothing)
            return;
        const bool changed = gbDesignChanged;
        beforeSave.restore();
        gbDesignChanged = changed;
    });

    if (!mbSaveAndExit) {
        const bool laidOut = gCalculateAlignment();
        if (laidOut)
            mNormalizeFieldFlags(m_groups.node(kRootKey));
        const bool prepared = laidOut && gPrepareSave();
        showStatus(kStatusReady);
        if (!prepared) {
            mFormCommandsNotRead();
            return;
        }
    }
    // Nothing is stored over form commands that are due to be read again.
    if (gbCommandsNotLoaded) {
        mFormCommandsNotRead();
        return;
    }

    if (!editMode(QLatin1Char('a'))) {
        if (mbErrorsShown)
            clearModelessErrors();
        // The findings go to the message list, which the first one loads;
        // with no one at the screen, to the log.
        ModelessMessages *previous = installModelessMessages(
            gbUnattendedRun() ? &modelessMessageLog() : &modelessMessageList());
        const bool passed = mbValidateDesign(m_groups.node(kRootKey));
        installModelessMessages(previous);
        if (passed) {
            mbErrorsShown = false;
            unloadModelessErrors();
        } else {
            mbErrorsShown = true;
            if (modelessErrorsLoaded() && modelessErrors().isVisible()) {
                modelessErrors().activateWindow();
                modelessErrors().lstErrors()->setFocus();
            }
            switch (askQuestion(kQuestionStoreAnyway)) {
            case Answer::Yes:
                break;
            case Answer::No:
                // With no one at the screen the question had no answer:
                // the run must not end as if the design were saved.
                if (gbUnattendedRun())
                    mbSaveCancelled = true;
                return;
            case Answer::Cancel:
                mbSaveCancelled = true;
                return;
            }
        }
    }

    busyPointer().setBusy(true);
    if (gbCheckFieldColumns()) {
        // Nothing changed: nothing is stored, but the host dumps the stored
        // form again.
        if (!gbDesignChanged) {
            // The preparation found the design as the host holds it.
            storedNothing = false;
            mDumpForm();
        } else {
            bool stored = false;
            {
                // No box is shown while the store's transaction may be open:
                // the boxes of its refusals wait until it has been committed
                // or rolled back, so that no lock is held while someone
                // reads them.
                const InformingBoxesHeld held;
                stored = gbStoreDesignDefinitions();
                if (!stored && !gbDesignStoredElsewhere && !gbStoredRowsUnreadable) {
                    // The records this store inserted or deleted are turned
                    // back only when the host has really rolled the
                    // transaction back. When the dictionary was in use the
                    // host has done so already, and the abort finds nothing
                    // to abort.
                    if (glKirvAbortTransaction() == 0) {
                        gRollBackStoredFlags();
                    } else {
                        // The host did not roll the transaction back: the
                        // rows this store wrote may stand, and the design
                        // keeps what the store made of it.
                        storedNothing = false;
                    }
                }
            }
            if (stored) {
                storedNothing = false;
                mDumpForm();
                gbDesignChanged = false;
            } else if (gbDesignStoredElsewhere) {
                // Nothing was written; the design stays changed. With no one
                // at the screen the store's log line says it, and the run
                // ends unsaved.
                if (!gbUnattendedRun())
                    prompts().messageBox(kStoredElsewhereText, vbExclamation | vbOKOnly,
                                         kApplicationTitle);
            } else if (gbDictionaryInUseInCommand()) {
                // Another editor or program held the dictionary longer than
                // the host waits: nothing was stored, and a later Save may
                // store. One box says so, however many calls met the lock.
                gTellDictionaryInUse(kDictionaryInUseText);
            } else if (gbStoredRowsUnreadable || gbStoredRowsNotReadBack) {
                // A read that was not answered leaves the rows it compares
                // with as they were: the next Save checks and stores again.
                // With no one at the screen the store's log line says it.
                if (!gbUnattendedRun())
                    prompts().messageBox(gbStoredRowsNotReadBack ? kStoredRowsNotReadBackText
                                                                 : kStoredRowsNotReadText,
                                         vbExclamation | vbOKOnly, kApplicationTitle);
            } else {
                glShowMessage(kMsgWarning, kWarningNotStored, vbExclamation);
            }
        }
    }
    showStatus(kStatusReady);
    busyPointer().setBusy(false);
}

void frm_QuillmarEditor::mDumpForm()
{
    if (editMode(QLatin1Char('i')) || m_developerMode)
        return;
    showStatus(kStatusDumping);
    const DictionaryInUseWatch inUse;
    if (gbExtDumpForm())
        return;
    // Another editor or program held the dictionary past the host's wait:
    // the design is stored, only its runtime form is missing. One answer
    // says so, in place of the failed dump's warning.
    // When the program ends after this Save, no Save of this run is left
    // to dump it: the next one does.
    if (inUse.met()) {
        gTellDictionaryInUse(mbSaveEndsRun ? kDictionaryInUseDumpAtExitText
                                           : kDictionaryInUseDumpText);
        return;
    }
    glShowMessage(kMsgWarning, kWarningDumpFailed, vbCritical);
}

// ---- Save and exit -----------------------------------------------------------------

void frm_QuillmarEditor::mnuFSaveExit_Click()
{
    mbSaveAndExit = false;
    mbSaveEndsRun = true;
    mnuFSave_Click();
    mbSaveEndsRun = false;
    if (gbDesignChanged || mbSaveCancelled)
        return;
    mbSaveAndExit = true;
    mnuFExit_Click();
    mbSaveAndExit = false;
}

// ---- Exit --------------------------------------------------------------------------

frm_QuillmarEditor::Leaving frm_QuillmarEditor::mPrepareForLeaving(bool bLockStops)
{
    busyPointer().setBusy(true);
    showStatus(kStatusPreparing);
    if (bLockStops && gbDictionaryInUseInCommand()) {
        showStatus(kStatusReady);
        busyPointer().setBusy(false);
        return Leaving::NotRead;
    }
    const bool prepared = gCalculateAlignment() && gPrepareSave();
    showStatus(kStatusReady);
    busyPointer().setBusy(false);
    // The form commands that were due could not be read: their load has
    // said why, and no Save can store until they are.
    if (!prepared)
        return Leaving::NotRead;
    if (gbCheckFieldColumns())
        return Leaving::Prepared;
    gbDesignChanged = true;
    return Leaving::NotStorable;
}

bool frm_QuillmarEditor::mbSaveBeforeLeaving(bool bNoKeepsChanges)
{
    if (!gbDesignChanged)
        return true;
    switch (askQuestion(kQuestionSave)) {
    case Answer::Yes:
        mbSaveAndExit = true;
        // Exit ends the program once the design is stored; Start session
        // leaves the editor open.
        mbSaveEndsRun = !bNoKeepsChanges;
        mnuFSave_Click();
        mbSaveEndsRun = false;
        mbSaveAndExit = false;
        return !gbDesignChanged;
    case Answer::No:
        // Exit leaves the changes behind; Start session runs the stored form
        // and keeps them.
        if (bNoKeepsChanges)
            return true;
        gbDesignChanged = false;
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

void frm_QuillmarEditor::mnuFExit_Click()
{
    if (!editMode(QLatin1Char('r'))) {
        const qint32 activeFields = glActiveFieldCount();
        if (!gbFieldCountStored(activeFields)) {
            const int answer = prompts().messageBox(
                tooManyFieldsText(activeFields) + QStringLiteral("; Changes will be lost"),
                vbOKCancel, kApplicationTitle);
            if (answer != vbOK) {
                gbDesignChanged = true;
                return;
            }
            gbDesignChanged = false;
        } else if (const Leaving prepared = mbSaveAndExit ? Leaving::Prepared
                                                           : mPrepareForLeaving();
                   prepared != Leaving::Prepared) {
            // A read on the way met the dictionary in use: the editor stays
            // with the work, and the lock is the one answer (the load of
            // the form commands has given it, or it is given here).
            if (gbDictionaryInUseInCommand()) {
                gTellDictionaryInUse(kDictionaryInUseReadText);
                return;
            }
            // The form commands that were due could not be read: the editor
            // stays with the work, and their load's box was the answer, as
            // it is for Save and exit and Start session.
            if (prepared == Leaving::NotRead)
                return;
            // No Save can store the design as it stands (the column check
            // has said why): Yes and Cancel keep the editor open, No leaves
            // without storing.
            if (askQuestion(kQuestionSave) != Answer::No)
                return;
            gbDesignChanged = false;
        } else if (!mbSaveBeforeLeaving(false)) {
            return;
        }
    }

    mCleanUpTempFiles();
    {
        // The host closes what the program left open when it ends: a close
        // that met the dictionary in use says nothing after the Save has
        // given its answer.
        const DictionaryInUseQuiet closedWithTheHost;
        glKirvCloseObjectSet(glObjectSet);
    }

    // The other windows go first.
    if (m_picker) {
        m_picker->setVisible(false);
        m_picker = nullptr;
    }
    mUnloadTableFieldPicker();
    if (m_sheet) {
        m_sheet->unload();
        m_sheet = nullptr;
    }
    unloadModelessErrors();

    if (!mbEditModeAutomatic())
        mSavePlacement();
    mUnload(1);
}

void frm_QuillmarEditor::mSavePlacement()
{
    const Qt::WindowStates states = windowState();
    const int state = states & Qt::WindowMinimized ? 0 : states & Qt::WindowMaximized ? 2 : 0;
    // A maximised window keeps the placement it had when it was last normal.
    if (!(states & (Qt::WindowMinimized | Qt::WindowMaximized)))
        mNoteNormalPlacement();
    // The five values in one write of the settings file.
    gbSaveRegStrings(kWindowPlacementKey,
                     {{QStringLiteral("WindowState"), QString::number(state)},
                      {QStringLiteral("WindowLeft"), QString::number(miNormalLeft)},
                      {QStringLiteral("WindowHeight"), QString::number(miNormalHeight)},
                      {QStringLiteral("WindowTop"), QString::number(miNormalTop)},
                      {QStringLiteral("WindowWidth"), QString::number(miNormalWidth)}});
}

// ---- Start session -------------------------------------------------------------------

void frm_QuillmarEditor::mnuOSO_Click()
{
    mStartSession(false);
}

void frm_QuillmarEditor::mnuOMO_Click()
{
    mStartSession(true);
}

void frm_QuillmarEditor::mStartSession(bool bMultiOcc)
{
    // A call of this command that found the dictionary in use stops it: the
    // user is told once that the host could not answer (a Save from the
    // question has said what it stored), and no session is started. A check
    // the host refused starts the session all the same.
    const auto stoppedByLock = [] {
        if (!gbDictionaryInUseInCommand())
            return false;
        gTellDictionaryInUse(kDictionaryInUseReadText);
        return true;
    };
    if (!editMode(QLatin1Char('r'))) {
        if (!mbSaveAndExit && mPrepareForLeaving(true) != Leaving::Prepared) {
            stoppedByLock();
            return;
        }
        // No starts the form as it was last stored.
        if (!mbSaveBeforeLeaving(true) || stoppedByLock())
            return;
    }

    // The session code is the form code without its last character.
    const QString session = gFormContext.sPackage.text() + gFormContext.sModule.text()
        + gFormContext.sFormCode.left(qMax<qsizetype>(gFormContext.sFormCode.size() - 1, 0));
    const bool checked
        = gbCheckRuntimeFormVrc(session, gFormContext.sVrcVersion.text(),
                                gFormContext.sVrcRelease.text(), gFormContext.sVrcCustomer.text());
    if (stoppedByLock())
        return;
    if (!checked)
        glShowMessage(kMsgError, kErrorNoRuntimeForm, vbExclamation);

    msSessionReturn.clear();
    gbStartVemoSession(session, QString(), QString(), msSessionReturn, bMultiOcc ? 0 : 1,
                       QString(), false, QString());
}

// ---- Temporary files -------------------------------------------------------------------

void frm_QuillmarEditor::mCleanUpTempFiles()
{
    // The icon previews fetched in this run. The name comes from the host:
    // only a plain file name is deleted locally, so that nothing outside
    // the folder can be reached. The host forgets every one of them.
    for (size_t row = 1; row < gaIconFiles.size(); ++row) {
        const tIconFile &icon = gaIconFiles[row];
        if (isPlainFileName(icon.sFileName) && isIconFolder(icon.sFolder)) {
            const QString path = icon.sFolder + icon.sFileName;
            // One already gone is passed over.
            if (files().exists(path))
                files().remove(path);
        }
        const QString baseName = icon.sFileName.left(qMax<qsizetype>(icon.sFileName.size() - 4, 0));
        glRemoveFileFromServer(QStringLiteral(" "), baseName);
    }

    // The debug view's files: its stylesheet and its numbered documents,
    // those of earlier runs included, and nothing else of the shared folder.
    gDeleteDebugFiles();
}

// ---- What the message list asks of the main window --------------------------------

TwipsRect frm_QuillmarEditor::mainWindowGeometry() const
{
    const QRect frame = mOuterRect();
    return {pixelsToTwips(frame.left()), pixelsToTwips(frame.top()),
            pixelsToTwips(frame.width()), pixelsToTwips(frame.height())};
}

void frm_QuillmarEditor::setMainWindowGeometry(const TwipsRect &geometry)
{
    // The outer rectangle: the frame is what the window adds to its client area.
    const QSize frameExtra = mOuterRect().size() - size();
    resize(QSize(twipsToPixels(geometry.width), twipsToPixels(geometry.height)) - frameExtra);
    move(twipsToPixels(geometry.left), twipsToPixels(geometry.top));
    // A window still waiting for its frame takes this rectangle instead.
    if (m_framePending)
        m_pendingFrame = QRect(twipsToPixels(geometry.left), twipsToPixels(geometry.top),
                               twipsToPixels(geometry.width), twipsToPixels(geometry.height));
}

qint16 frm_QuillmarEditor::mainWindowState() const
{
    const Qt::WindowStates states = windowState();
    if (states & Qt::WindowMinimized)
        return kWindowMinimized;
    if (states & Qt::WindowMaximized)
        return kWindowMaximized;
    return kWindowNormal;
}

void frm_QuillmarEditor::setMainWindowState(qint16 state)
{
    Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == kWindowMinimized)
        states |= Qt::WindowMinimized;
    else if (state == kWindowMaximized)
        states |= Qt::WindowMaximized;
    setWindowState(states);
}

} // namespace qme
