/*
 * Stands in for the windows above the model, so tests can run model code and read back what it
 * asked for. Each double installs itself on construction, keeps the service it displaced and puts
 * that one back on destruction, so doubles of the same kind must go in reverse order of creation.
 * Where a recorded call has an optional callback, the record is made first, so whatever the
 * callback triggers shows up after its cause. Captions and the picker's double-click work on the
 * model's global arrays, so their results depend on what those hold at that moment.
 */
#include "ModelDoubles.h"

#include "model/globals.h"

namespace qme::test {

RecordingMessageService::RecordingMessageService() : m_previous(installMessageService(this)) { }

RecordingMessageService::~RecordingMessageService()
{
    installMessageService(m_previous);
}

qint32 RecordingMessageService::showMessage(quint8 kind, qint32 number, qint16 buttons,
                                            const QString &p1, const QString &p2,
                                            const QString &p3)
{
    // The local copy keeps the callback's argument valid even if onShow clears or extends records.
    // Appending comes first so that onShow already finds the message in the list.
    const Record r {kind, number, buttons, p1, p2, p3};
    records.append(r);
    if (onShow)
        onShow(r);
    // Read after onShow, so the callback can still queue the answer to the message it is looking
    // at. Answers are used up from the front: {6, 7} gives 6, then 7, then 1 while the list stays
    // empty.
    return answers.isEmpty() ? 1 : answers.takeFirst();
}

RecordingMainWindow::RecordingMainWindow() : m_previous(installMainWindowServices(this)) { }

RecordingMainWindow::~RecordingMainWindow()
{
    installMainWindowServices(m_previous);
}

void RecordingMainWindow::unloadMainWindow()
{
    calls.append(QStringLiteral("unload"));
    if (onUnload)
        onUnload();
}

void RecordingMainWindow::endProgram(int exitCode)
{
    calls.append(QStringLiteral("end %1").arg(exitCode));
}

void RecordingMainWindow::setEnabled(bool on)
{
    enabled = on;
    calls.append(on ? QStringLiteral("enable") : QStringLiteral("disable"));
}

void RecordingMainWindow::setFocus()
{
    calls.append(QStringLiteral("focus"));
}

void RecordingMainWindow::mToggleEnablingQME()
{
    // Flipped before it is logged, so the entry names the new state: from the initial false, the
    // first call logs "lock" and the second "unlock".
    editorLocked = !editorLocked;
    calls.append(editorLocked ? QStringLiteral("lock") : QStringLiteral("unlock"));
}

void RecordingMainWindow::loadTableFieldPicker()
{
    calls.append(QStringLiteral("loadpicker"));
    if (onLoadPicker)
        onLoadPicker();
}

void RecordingMainWindow::setStatusText(const QString &text)
{
    statusTexts.append(text);
}

QString RecordingMainWindow::msFieldProps(qint32 fieldIndex, const QString &nodeKey)
{
    // An index outside gaFields, negative or equal to its size, yields the bare key without a
    // trailing space.
    if (fieldIndex < 0 || size_t(fieldIndex) >= gaFields.size())
        return nodeKey;
    return nodeKey + QLatin1Char(' ') + gaFields[size_t(fieldIndex)].sFieldName.trimmed();
}

QString RecordingMainWindow::msGroupProps(qint16 groupIndex)
{
    // The callback wins over gaGroups and gets the index unchecked, so it must cope with values
    // outside the array.
    if (groupProps)
        return groupProps(groupIndex);
    if (groupIndex < 0 || size_t(groupIndex) >= gaGroups.size())
        return QString();
    return gaGroups[size_t(groupIndex)].sFrameDesc.trimmed();
}

void RecordingMainWindow::setMenuItemEnabled(const QString &name, bool on)
{
    // Both texts go into one arg call, which substitutes in a single pass; a name that itself
    // contains "%2" stays as it is.
    calls.append(QStringLiteral("menu %1 %2")
                     .arg(name, on ? QStringLiteral("on") : QStringLiteral("off")));
}

void RecordingMainWindow::setToolbarButtonEnabled(const QString &key, bool on)
{
    calls.append(QStringLiteral("button %1 %2")
                     .arg(key, on ? QStringLiteral("on") : QStringLiteral("off")));
}

bool RecordingMainWindow::bAddSelectionField(const QString &isTableName)
{
    calls.append(QStringLiteral("addSelection ") + isTableName);
    return true;
}

bool RecordingMainWindow::bRenameSelectionField(const QString &iOldTableName,
                                                const QString &iNewTableName)
{
    calls.append(QStringLiteral("renameSelection %1 %2").arg(iOldTableName, iNewTableName));
    return true;
}

bool RecordingMainWindow::bDeleteSelectionField(const QString &iTableName)
{
    calls.append(QStringLiteral("deleteSelection ") + iTableName);
    return true;
}

void RecordingMainWindow::mPasteGroups(qint32 lCurGroupIndex)
{
    calls.append(QStringLiteral("pasteGroups %1").arg(lCurGroupIndex));
    if (onPasteGroups)
        onPasteGroups(lCurGroupIndex);
}

void RecordingMainWindow::mPasteFields(qint32 lCurFieldIndex, bool iOneLevelDeep)
{
    calls.append(QStringLiteral("pasteFields %1 %2").arg(lCurFieldIndex).arg(int(iOneLevelDeep)));
    if (onPasteFields)
        onPasteFields(lCurFieldIndex, iOneLevelDeep);
}

// Only the address of a shared list is kept, so that list must outlive the picker.
RecordingTableFieldPicker::RecordingTableFieldPicker(QStringList *shared)
    : log(shared ? shared : &calls), m_previous(installTableFieldPickerServices(this))
{
}

RecordingTableFieldPicker::~RecordingTableFieldPicker()
{
    installTableFieldPickerServices(m_previous);
}

void RecordingTableFieldPicker::cmdCancel_Click()
{
    log->append(QStringLiteral("cmdCancel"));
    gbTableFieldsVisible = false;
}

void RecordingTableFieldPicker::tvwFields_DblClick()
{
    log->append(QStringLiteral("dblclick"));
    Node *selected = fields.selectedItem();
    // The double-click is already logged here, even when it expands nothing. A row with children
    // is left alone, so a second double-click cannot append the same rows again.
    if (!selected || selected->childCount() > 0)
        return;
    // Taken by value because the key is rewritten below, while expansionRows must stay as the test
    // set it.
    for (tTableField row : std::as_const(expansionRows)) {
        // The counter is the index of the last row in use, not a size, so it is raised first and
        // the array needs one slot more. With the counter at 4 and an array of 5, the row lands at
        // index 5, the array grows to 6 and the key is "t_5".
        ++giNrOfTableFields;
        if (gaTableFields.size() <= size_t(giNrOfTableFields))
            gaTableFields.resize(size_t(giNrOfTableFields) + 1);
        row.sNodeKey = QStringLiteral("t_%1").arg(giNrOfTableFields);
        gaTableFields[size_t(giNrOfTableFields)] = row;
        fields.add(selected, NodeTree::Last, row.sNodeKey, row.sFieldName);
    }
}

void RecordingTableFieldPicker::cmdApply_Click()
{
    const Node *selected = fields.selectedItem();
    // Dropping two characters removes the "t_" prefix, so key "t_5" is logged as "apply 5".
    // Without a selection the entry is "apply " with nothing after it.
    log->append(QStringLiteral("apply %1").arg(selected ? selected->key().mid(2) : QString()));
}

RecordingPropertySheet::RecordingPropertySheet() : m_previous(installPropertySheetServices(this))
{
}

RecordingPropertySheet::~RecordingPropertySheet()
{
    installPropertySheetServices(m_previous);
}

void RecordingPropertySheet::setEnabled(bool on)
{
    enabled = on;
    calls.append(on ? QStringLiteral("enable") : QStringLiteral("disable"));
}

void RecordingPropertySheet::setZoomSessionTableTag(const QString &tag)
{
    zoomSessionTableTag = tag;
    // Counts repeated writes of an unchanged tag too, which the tag alone could not show.
    ++zoomSessionTableTagWrites;
}

} // namespace qme::test
