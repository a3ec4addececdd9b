/*
 * Hosts the property sheet in a non-modal Qt dialog: it builds the widget controls, then the rules
 * object that works on them, and forwards window events and calls to those rules. While loaded,
 * the rules and controls are also installed as the program-wide services, controls and callbacks.
 * One flag, m_installed, records that state, so the rules' unload runs once whether teardown
 * starts in unload() or in the destructor.
 */
#include "properties/PropertySheetDialog.h"

#include "model/Fonts.h"
#include "model/PropertySheetServices.h"
#include "platform/Environment.h"
#include "properties/PropertySheet.h"
#include "properties/SheetHelpFilter.h"
#include "validation/SheetInventory.h"
#include "properties/WidgetSheetControls.h"
#include "validation/SheetCallbacks.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace qme {

namespace {

QSize screenTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the result is an invalid QSize (-1 by -1), not zero by zero.
    if (!screen)
        return {};
    const QSize pixels = screen->geometry().size();
    return {pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height())};
}

} // namespace

PropertySheetDialog::PropertySheetDialog(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromLatin1(kSheetWindowName));
    setModal(false);
    m_controls = std::make_unique<WidgetSheetControls>(this, sheetInventory());
    m_sheet = std::make_unique<PropertySheet>(*m_controls, screenTwips);
    // All three are installed before Form_Load, so whatever the load reaches through them finds
    // this sheet.
    installPropertySheetServices(m_sheet.get());
    installSheetControls(m_controls.get());
    installSheetCallbacks(m_sheet.get());
    m_installed = true;
    gApplyDefaultFont(this);
    m_sheet->Form_Load();
    // The load has listed the input controls to watch for help.
    m_helpFilter = std::make_unique<SheetHelpFilter>(*m_controls, this);
}

PropertySheetDialog::~PropertySheetDialog()
{
    m_helpFilter.reset();
    // After unload() the flag is already false, so the deferred delete skips a second Form_Unload.
    if (m_installed)
        m_sheet->Form_Unload();
    uninstall();
    // The rules go before the controls that call them.
    m_sheet.reset();
    m_controls.reset();
}

void PropertySheetDialog::uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    // Each slot is cleared only while it still holds this dialog's object; one that a newer dialog
    // has taken over stays installed.
    if (&propertySheetServices() == static_cast<PropertySheetServices *>(m_sheet.get()))
        installPropertySheetServices(nullptr);
    if (installedSheetControls() == m_controls.get())
        installSheetControls(nullptr);
    if (installedSheetCallbacks() == static_cast<SheetCallbacks *>(m_sheet.get()))
        installSheetCallbacks(nullptr);
}

bool PropertySheetDialog::isVisible() const
{
    return m_sheet->isVisible();
}

void PropertySheetDialog::mLoad(bool bAlreadyVisible)
{
    m_sheet->mLoad(bAlreadyVisible);
}

void PropertySheetDialog::setFocus()
{
    activateWindow();
    raise();
}

void PropertySheetDialog::unload()
{
    m_helpFilter.reset();
    m_sheet->Form_Unload();
    uninstall();
    hide();
    deleteLater();
}

void PropertySheetDialog::closeEvent(QCloseEvent *event)
{
    // The close box cancels the sheet; it stays loaded, hidden.
    if (m_sheet->Form_QueryUnload(0))
        event->ignore();
    else
        event->accept();
}

void PropertySheetDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Qt sends ActivationChange on losing activation too, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_sheet->Form_GotFocus();
}

} // namespace qme
