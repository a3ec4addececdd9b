// The start-up of the main window: the Load event, which connects to the
// host, reads the design and fills the tree, and its steps (settings and
// globals of the run, the help file, the overlay images of the tree).

#include "editor/MainWindow.h"

#include "clipboard/globals.h"
#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/CommandLine.h"
#include "host/FormData.h"
#include "host/FormVersionCheck.h"
#include "host/HostTables.h"
#include "host/HostTexts.h"
#include "host/UnattendedPrompts.h"
#include "host/Kirv.h"
#include "host/globals.h"
#include "model/CommandScope.h"
#include "model/Fonts.h"
#include "model/Log.h"
#include "model/MessageService.h"
#include "model/Messages.h"
#include "model/ModelArrays.h"
#include "model/RegistrySettings.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/Environment.h"
#include "platform/NodeTreeView.h"
#include "platform/Platform.h"
#include "platform/TreeImages.h"
#include "platform/WindowFrame.h"
#include "properties/globals.h"
#include "store/DesignLoad.h"
#include "store/DesignUpgrade.h"
#include "store/DomainFetchers.h"
#include "store/EnumCache.h"
#include "store/LabelFetchers.h"
#include "store/globals.h"

#include <QFile>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <limits>

namespace qme {

namespace {

const QString kReadOnlyLabel = QStringLiteral("qmfrm.readonly");
const QString kDeveloperInstallPath = QStringLiteral("/opt/vemo");
const QString kDeveloperHelpFile = QStringLiteral("/opt/vemo/Vemo Windows/help/hlpqme20.chm");

// A placement value: the numeric value of the stored text, held in 32 bits
// so that a window far out on a second screen keeps its place.
qint32 placementValue(const QString &text)
{
    const qint64 value = glRoundHalfAway(gdValueOfText(text));
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), value,
                         qint64(std::numeric_limits<qint32>::max())));
}

// Half the room the screen leaves beside a window, the default of a
// position that was never stored.
qint32 centredPosition(int screenPixels, qint32 windowTwips)
{
    const qint64 room = qint64(pixelsToTwips(screenPixels)) - windowTwips;
    return qint32(qBound(qint64(std::numeric_limits<qint32>::min()), room,
                         qint64(std::numeric_limits<qint32>::max()))
                  / 2);
}

} // namespace

void frm_QuillmarEditor::Form_Load()
{
    // Start-up is one command, from the first text to the ready line.
    const CommandScope command;
    // From here on a box of a run with no one at the screen goes to the
    // log, whatever road it comes by.
    gInstallUnattendedPrompts();
    const QStringList topMenus = {QStringLiteral("mnuFile"),   QStringLiteral("mnuEdit"),
                                  QStringLiteral("mnuOptions"), QStringLiteral("mnuInsert"),
                                  QStringLiteral("mnuTools"),  QStringLiteral("mnuHelp")};
    // 1.
    m_treeView->setEnabled(false);
    for (const QString &name : topMenus)
        menuItem(name)->setEnabled(false);
    m_toolbar->setEnabled(false);
    // 2.
    const quint32 started = systemClock().tickCount();
    // 3. The toolbar and the status bar take the default font.
    goFonts = std::make_shared<Fonts>();
    goFonts->SetDefaultFont(m_toolbar);
    goFonts->SetDefaultFont(statusBar());
    // 4.
    mInitializeQME();
    if (m_programEnded)
        return;
    // 5.
    if (gsCaller == QLatin1String("vornakite"))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // 6.
    gLogMessage(QStringLiteral("Loading form frm_QuillmarEditor"));
    // 7. Placement; a missing one centres the default size on the screen.
    const QString windowKey = kWindowPlacementKey;
    // A state other than 0, 1 or 2 counts as normal.
    const qint32 storedState = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowState"), QStringLiteral("0")));
    const qint16 state = storedState == 1 || storedState == 2 ? qint16(storedState) : qint16(0);
    const qint32 height = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowHeight"), QStringLiteral("7110")));
    const qint32 width = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowWidth"), QStringLiteral("9555")));
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 800, 800);
    const qint32 top = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowTop"),
                       QString::number(centredPosition(screen.height(), height))));
    const qint32 left = placementValue(
        gsGetRegString(windowKey, QStringLiteral("WindowLeft"),
                       QString::number(centredPosition(screen.width(), width))));
    // The placement is that of the frame: the platform window must exist
    // for its frame margins to be known.
    winId();
    // Whether the window manager announces its frames (platform/WindowFrame.h).
    m_frameAnnounced = windowManagerAnnouncesFrames();
    const QSize frameExtra = mOuterRect().size() - size();
    const QSize outer(twipsToPixels(qMax(width, kMinimumWidthTwips + kTwipsPerPixel - 1)),
                      twipsToPixels(qMax(height, kMinimumHeightTwips + kTwipsPerPixel - 1)));
    resize(outer - frameExtra);
    move(twipsToPixels(left), twipsToPixels(top));
    miNormalTop = top;
    miNormalLeft = left;
    miNormalWidth = width;
    miNormalHeight = height;
    miLastWindowState = state;
    gLogMessage(QStringLiteral("Values read from registry"));
    // 8.
    busyPointer().setBusy(true);
    // 9.
    if (!gbCheckBackendVersion()) {
        gQuitHostUnloadAndEnd();
        return;
    }
    // 10.
    glObjectSet = glKirvOpenObjectSet(QStringLiteral("kxadv301"));
    gLogMessage(QStringLiteral("Object set opened"));
    // 11.
    gInitFormTableDescriptions();
    gLoadFormData();
    if (m_programEnded)
        return;
    gDetermineFormVersion();
    gbDesignChanged = false;
    gInitTableDescriptions();
    gbHelpTableFilled = false;
    // 12.
    if (!gsMainTable.isEmpty()) {
        gFormContext.sMainTablePackage = gsMainTable.mid(0, 2);
        gFormContext.sMainTableModule = gsMainTable.mid(2, 3);
        gFormContext.sMainTableNumber = gsMainTable.mid(5, 3);
    } else {
        menuItem(QStringLiteral("mnuOOneTableField"))->setEnabled(false);
    }
    if (gbMainTableUnavailable()) {
        menuItem(QStringLiteral("mnuOOneTableField"))->setEnabled(false);
        menuItem(QStringLiteral("mnuOMO"))->setEnabled(false);
    }
    // 13.
    mInitializeLablesQME();
    // 14.
    if (editMode(QLatin1Char('i'))) {
        hide();
    } else {
        if (state == 2)
            showMaximized();
        else if (state == 1)
            showMinimized();
        else
            show();
        // The outer rectangle restored, placed again once the window
        // manager has framed the window.
        if (state == 0)
            mWaitForFrame(QRect(QPoint(twipsToPixels(left), twipsToPixels(top)), outer));
    }
    // 15., 16.
    gENUM_FillEnums();
    glStoredFormVersion = 13;
    if (!gLoadDesignDefinitions())
        gbDesignIncomplete = true;
    // 17.
    if (glStoredFormVersion > 13) {
        gLogMessage(QStringLiteral("Newer version of Form Editor needed"));
        glShowMessage(2, 35, 48);
        gQuitHostUnloadAndEnd();
        return;
    }
    // 18. The constants count with the design: an upgrade writes them.
    if (!gFetchEnumConstants())
        gbDesignIncomplete = true;
    // A design the host gave only in part is never stored: what is missing
    // would be deleted, and the links of what is there rewritten. The
    // automatic modes end; otherwise the design is shown read-only.
    if (gbDesignIncomplete) {
        if (mbEditModeAutomatic()) {
            gLogMessage(kDesignIncompleteLog);
            gQuitHostUnloadAndEnd();
            return;
        }
        mShowDesignIncomplete();
        gFormContext.sEditMode = QStringLiteral("r");
    }
    gSyncFieldsWithDomains();
    if (glStoredFormVersion < glFormVersion) {
        gUpgradeGroups();
        gUpgradeFields();
    } else if (glStoredFormVersion > glFormVersion && !gaGroups.empty()) {
        gaGroups[0].bChanged = true;
        gbDesignChanged = true;
    }
    // 19.
    m_commands.msNewFieldName = QStringLiteral("label.only");
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + gFormContext.sFormDescription);
    mAddOverlayImages();
    busyPointer().setBusy(false);
    // 20. Automatic modes save and leave.
    if (mbEditModeAutomatic()) {
        mFillTree();
        mnuFSaveExit_Click();
        if (m_programEnded)
            return;
        // No one is there to go on with the design: leave unsaved. The
        // boxes and findings that stopped the save are in the log.
        gLogMessage(QStringLiteral("Automatic save not completed"));
        gQuitHostUnloadAndEnd();
        if (!m_programEnded)
            endProgram(1);
        return;
    }
    // 21. - 23.
    gFetchFieldLabels(1, true);
    glShowMessage(4, 5, -1, QStringLiteral("95%"));
    busyPointer().setBusy(true);
    gFetchGroupLabels();
    // 24. The tree is filled once.
    gbTreeVisible = false;
    m_treeView->setTreeVisible(false);
    if (m_groups.count() == 0)
        mFillTree();
    gbTreeVisible = true;
    m_toolbar->update();
    m_treeView->setTreeVisible(gbTreeVisible);
    // 25.
    mShowPropertyView(true, true);
    mShowPropertyView(false, false);
    // 26.
    mSetMenuAvailability();
    if (gFormContext.bFormTypeOk)
        menuItem(QStringLiteral("mnu_Tfrm"))->setVisible(false);
    // 27.
    m_treeView->setEnabled(true);
    for (const QString &name : topMenus)
        menuItem(name)->setEnabled(true);
    m_toolbar->setEnabled(true);
    // 28.
    if (glToolsRelease < 1800)
        menuItem(QStringLiteral("mnuInsertWorkflow"))->setVisible(false);
    else if (gbMainTableUnavailable())
        menuItem(QStringLiteral("mnuInsertWorkflow"))->setEnabled(false);
    // 29.
    m_treeView->setFocus();
    mResetControlPositions();
    // 30.
    if (!mbEditModeAutomatic() && !editMode(QLatin1Char('r')) && glStoredFormVersion <= 3) {
        if (glShowMessage(0, 10, 52) == vbNo)
            gFormContext.sEditMode = QStringLiteral("r");
    }
    // 31.
    if (editMode(QLatin1Char('r'))) {
        mDisableEditCommands();
        mInitializeLablesQME();
        setWindowTitle(windowTitle() + QStringLiteral(" ") + gsGetLabel(kReadOnlyLabel, 11));
    }
    // 32. - 34.
    mSetHelpFile();
    glShowMessage(4, 1, -1);
    busyPointer().setBusy(false);
    const double seconds = double(systemClock().tickCount() - started) / 1000.0;
    gLogMessage(QStringLiteral("Load Time: ") + QString::number(seconds, 'f', 3));
}

void frm_QuillmarEditor::mInitializeQME()
{
    // 1.
    const QString commandLine = gsCommandLine();
    if (!gbCheckCommandLine(commandLine))
        return;
    m_developerMode = commandLine == kDeveloperSwitch;
    // 2.
    mInitializeGlobalVariables();
    // 3.
    if (glGetRegDword(kRegistryKey, QStringLiteral("LOGGING"), QStringLiteral("0")) != 0) {
        gbLogFirstWrite = true;
        gbLogging = true;
        gLogMessage(QStringLiteral("Quillmar Editor, Version: B%1.%2.%3")
                        .arg(QME_VERSION_MAJOR)
                        .arg(QME_VERSION_MINOR)
                        .arg(QME_VERSION_PATCH));
        gbLogFirstWrite = false;
        gLogMessage(QStringLiteral("Log File Opened on ")
                    + systemClock().now().toString(QStringLiteral("MM-dd-yyyy")));
        if (!m_developerMode)
            gLogMessage(QStringLiteral("Command Line arguments: ") + commandLine);
    } else {
        gbLogging = false;
    }
    // 4.
    giShowProp = qint16(glGetRegDword(kRegistryKey, QStringLiteral("SHOWPROP"), QStringLiteral("0")));
    giShowGrpProp
        = qint16(glGetRegDword(kRegistryKey, QStringLiteral("SHOWGRPPROP"), QStringLiteral("0")));
    // 5.
    gbOutOfResources = false;
    gbOmodOverflow = false;
    gbPropertiesLoaded = false;
    gbPreviewOpen = false;
    gbMessageBoxOpen = false;
    gbStylesheetWritten = false;
    gFormContext.sFormLanguage = QStringLiteral("2");
    gbTreeVisible = true;
    // 6.
    busyPointer().setBusy(true);
    gResetModelArrays();
    // 8.
    goVemoApplication.reset();
    if (!gbConnectHost()) {
        if (!m_programEnded)
            endProgram(1);
        return;
    }
    // 9.
    busyPointer().setBusy(true);
    const bool development
        = gbIsDevelopmentVrc(gFormContext.sPackage.text(), gFormContext.sVrcVersion.text(),
                             gFormContext.sVrcRelease.text(), gFormContext.sVrcCustomer.text());
    if (gsGetRegString(kRegistryKey, QStringLiteral("Mode"), QStringLiteral("0"))
            == QLatin1String("Hidden")
        && development)
        gFormContext.sEditMode = QStringLiteral("w");
}

void frm_QuillmarEditor::mInitializeGlobalVariables()
{
    gsInstallPath = m_developerMode ? kDeveloperInstallPath : files().installPath();
    QString temp = files().tempPath();
    if (temp.endsWith(QLatin1Char('/')))
        temp.chop(1);
    gsTempPath = temp;
}

void frm_QuillmarEditor::mSetHelpFile()
{
    if (m_developerMode) {
        gsHelpFile = kDeveloperHelpFile;
        return;
    }
    if (gsUserLanguage == QLatin1String("j")) {
        gsHelpFile = gsInstallPath + QStringLiteral("/HELP/hlpqmej0.chm");
        if (mvFileExists(gsHelpFile))
            return;
    }
    gsHelpFile = gsInstallPath + QStringLiteral("/HELP/hlpqme20.chm");
    gLogMessage(QStringLiteral("Path to help file: '") + gsHelpFile + QStringLiteral("'"));
    if (!mvFileExists(gsHelpFile)) {
        gLogMessage(QStringLiteral("Help file doesn't exist"));
        gsHelpFile.clear();
    }
}

bool frm_QuillmarEditor::mvFileExists(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

void frm_QuillmarEditor::mAddOverlayImages()
{
    addTreeOverlayImages(m_images);
}

} // namespace qme
