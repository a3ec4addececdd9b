#pragma once

// The sheet's controls in memory over the simulated host with a fresh
// dictionary made from the seed, for the checks that ask the host: the demo
// form's context, the seed's enumerations, the zoom list filled as the
// sheet fills it, the session-table button's Tag written where the sheet
// writes it, and every message recorded as "kind.number p1|p2|p3".
//
// Header only, for the test executables of this folder.

#include "../properties/SheetEnumerations.h"
#include "../properties/SheetHostFixture.h"
#include "MemorySheetControls.h"
#include "model/PropertySheetServices.h"
#include "validation/SetBackValues.h"
#include "validation/globals.h"

#include <memory>

#include <QStringList>

namespace qme::test {

// The sheet's side of the existence checks: the main table of a session
// found goes into the Tag of the session-table zoom button.
class ZoomTagSheet : public PropertySheetServices
{
public:
    explicit ZoomTagSheet(SheetControls &controls)
        : m_controls(controls), m_previous(installPropertySheetServices(this))
    {
    }
    ~ZoomTagSheet() override { installPropertySheetServices(m_previous); }
    ZoomTagSheet(const ZoomTagSheet &) = delete;
    ZoomTagSheet &operator=(const ZoomTagSheet &) = delete;

    bool isVisible() const override { return true; }
    void setEnabled(bool) override { }
    void setZoomSessionTableTag(const QString &tag) override
    {
        m_controls.setTag(QStringLiteral("cmdZoomSessionTable"), tag);
    }

private:
    SheetControls &m_controls;
    PropertySheetServices *m_previous;
};

// Every last accepted and set-back value of the checks emptied, as at the
// start of a run.
inline void clearCheckState()
{
    for (QString *old :
         {&gsOldFieldName, &gsOldMessage, &gsOldDomainPackage, &gsOldDomainCode, &gsOldLabelCode,
          &gsOldPictLabelCode, &gsOldLabelLengthSO, &gsOldLabelHeightSO, &gsOldLabelLengthMO,
          &gsOldLabelHeightMO, &gsOldGroupLabelCode, &gsOldLabelLenPict, &gsOldLabelHghtPict,
          &gsOldZoomType, &gsOldZoomReturnField, &gsOldFieldZoomTo, &gsOldParallelMenus,
          &gsOldGroupCols, &gsZoomSessionTable})
        old->clear();
    gClearSetBackValues();
}

class CheckHostFixture
{
public:
    bool setUp()
    {
        if (!host.setUp())
            return false;
        fillEnumerations();
        controls = std::make_unique<MemorySheetControls>();
        zoomTag = std::make_unique<ZoomTagSheet>(*controls);
        fillZoomList();
        clearCheckState();
        return true;
    }

    void tearDown()
    {
        clearCheckState();
        zoomTag.reset();
        controls.reset();
        host.tearDown();
    }

    QString reason() const { return host.reason(); }

    // The zoom list as the sheet fills it: the zoom types that have a
    // description, each with its value.
    void fillZoomList()
    {
        const QString list = QStringLiteral("cboFieldZoom");
        controls->clearList(list);
        for (const tEnumEntry &type : gaZoomTypes) {
            if (!type.sDescription.isEmpty())
                controls->addItem(list, type.sDescription, int(type.lValue));
        }
    }

    // Chooses the zoom type named name in the zoom list.
    void chooseZoomType(const QString &name)
    {
        const QString list = QStringLiteral("cboFieldZoom");
        for (int i = 0; i < controls->listCount(list); ++i) {
            const int value = controls->itemData(list, i);
            if (gaZoomTypes[size_t(value)].sName == name) {
                controls->setListIndex(list, i);
                return;
            }
        }
        controls->setListIndex(list, -1);
    }

    QStringList messages() const
    {
        QStringList shown;
        for (const RecordingMessageService::Record &r : host.messages->records)
            shown
                << QStringLiteral("%1.%2 %3|%4|%5").arg(r.kind).arg(r.number).arg(r.p1, r.p2, r.p3);
        return shown;
    }

    // The host calls of function (every call when empty) since the last
    // forget().
    QStringList calls(const QString &function = QString()) const { return host.calls(function); }

    // Forgets the calls and messages so far.
    void forget()
    {
        host.host->clearCallLog();
        host.messages->records.clear();
    }

    SheetHostFixture host;
    std::unique_ptr<MemorySheetControls> controls;
    std::unique_ptr<ZoomTagSheet> zoomTag;
};

} // namespace qme::test
