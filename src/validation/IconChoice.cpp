#include "validation/IconChoice.h"

#include "host/Catalogue.h"
#include "model/HostFill.h"
#include "platform/SheetControls.h"
#include "validation/SheetCallbacks.h"

namespace qme {

namespace {

const QString kIcon = QStringLiteral("txtIcon");
const QString kIconZoom = QStringLiteral("cmdIconZoom");
const QString kPreview = QStringLiteral("imgIcon");
const QString kPreviewFrame = QStringLiteral("fraIconPreview");
const QString kWidth = QStringLiteral("txtPictureWidth");
const QString kHeight = QStringLiteral("txtPictureHeight");
// The hidden buttons that carry the preview's two cursors.
const QString kStretchCursor = QStringLiteral("cmdDummyStretchCursor");
const QString kUnstretchCursor = QStringLiteral("cmdDummyUnstretchCursor");

void fitPreviewToFrame(SheetControls &controls)
{
    controls.setHeight(kPreview, controls.height(kPreviewFrame));
    controls.setWidth(kPreview, controls.width(kPreviewFrame));
}

// The picture of the icon named in the box, when it names one; an icon
// without a picture file clears the preview.
bool previewIcon(SheetControls &controls, SheetCallbacks &sheet)
{
    const QString icon = controls.text(kIcon).trimmed();
    if (icon.isEmpty())
        return false;
    controls.setPicture(kPreview, sheet.msGetIconFile(icon));
    fitPreviewToFrame(controls);
    return true;
}

// Without an icon the picture has a size of its own.
void enableSizeBoxes(SheetControls &controls)
{
    const bool noIcon = controls.text(kIcon).trimmed().isEmpty();
    controls.setEnabled(kHeight, noIcon);
    controls.setEnabled(kWidth, noIcon);
}

void zeroSizeBoxes(SheetControls &controls)
{
    controls.setText(kHeight, QStringLiteral("0"));
    controls.setText(kWidth, QStringLiteral("0"));
}

} // namespace

void txtIcon_Change(SheetControls &controls)
{
    const QString text = controls.text(kIcon);
    if (text.size() > kIconNameWidth)
        controls.setText(kIcon, text.left(kIconNameWidth));
}

void txtIcon_LostFocus(SheetControls &controls, SheetCallbacks &sheet, bool &bValidationFailed)
{
    // The check below runs whatever the last focus check said.
    bValidationFailed = false;
    if (controls.activeControl() != kIconZoom) {
        // A name refused because the host gave no answer stays as typed,
        // and nothing else changes.
        const HostAnswerWatch answers;
        if (sheet.mbValidate_OnLostFocus(kIcon, 2, QString()))
            previewIcon(controls, sheet);
        else if (answers.allReal())
            controls.setText(kIcon, QString());
        else
            return;
    }
    if (!controls.text(kIcon).trimmed().isEmpty())
        zeroSizeBoxes(controls);
    enableSizeBoxes(controls);
}

void cmdIconZoom_Click(SheetControls &controls, SheetCallbacks &sheet)
{
    QString icon = controls.text(kIcon);
    if (glSelectIcon(gsFormImageGroup(), icon) == 0)
        controls.setText(kIcon, icon.trimmed());
    if (previewIcon(controls, sheet))
        zeroSizeBoxes(controls);
    enableSizeBoxes(controls);
}

void imgIcon_Click(SheetControls &controls)
{
    const bool stretched = !controls.stretch(kPreview);
    controls.setStretch(kPreview, stretched);
    controls.setCursorFrom(kPreview, stretched ? kUnstretchCursor : kStretchCursor);
    fitPreviewToFrame(controls);
}

} // namespace qme
