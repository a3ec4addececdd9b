/*
 * Passes the shown field's name to the host's documentation display or editor. After an edit it
 * asks whether a text exists and carries the answer into the field records and the sheet; a
 * read-only run returns before that, so flags and controls stay as they were.
 */
#include "validation/DocumentationText.h"

#include "host/Catalogue.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/SheetControls.h"

namespace qme {

void cmdDocuText_Click(SheetControls &controls, qint32 lIndex)
{
    if (!gbIsFieldSlot(lIndex))
        return;
    const tFormContext &form = gFormContext;
    // A copy, so the edit and the question use the same name even if the record changes in
    // between.
    const QString name = gaFields[size_t(lIndex)].sFieldName;
    if (gbReadOnlyMode()) {
        gReadTechDoc(form.sFormLanguage.text(), form.sPackage.text(), form.sModule.text(), form.sFormCode,
                     form.sVrcVersion.text(), form.sVrcRelease.text(), form.sVrcCustomer.text(), name);
        return;
    }
    gWriteTechDoc(form.sFormLanguage.text(), form.sPackage.text(), form.sModule.text(), form.sFormCode,
                  form.sVrcVersion.text(), form.sVrcRelease.text(), form.sVrcCustomer.text(), name);
    // Created after the edit and before the question, so that allReal() judges the existence
    // look-up alone.
    const HostAnswerWatch answer;
    const bool available = gbFormFieldTechDocExists(name);
    // A missed answer is shown as no documentation, and asked again.
    if (answer.allReal()) {
        tField &field = gaFields[size_t(lIndex)];
        field.bDocuAvailable = available;
        field.bDocuChecked = true;
        gFileDocuAnswer(name, available);
    }
    controls.setValue(QStringLiteral("chkDocu"), available ? 1 : 0);
    controls.setEnabled(QStringLiteral("cmdDocuText"), true);
}

} // namespace qme
