#pragma once

// OK without a change on a node's property sheet, as the user gives it
// (Properties, OK), must store nothing, raise no change flag and show no
// box (a raised change flag counts as stored): what the editor made or loaded, its own sheet shows as it stands.
// Shared by the test of the fields the commands make and by the host-fault
// sweep, which runs it on the nodes each command made or changed.

#include "DesignRecordText.h"
#include "PlatformDoubles.h"

#include "editor/MainWindow.h"
#include "host/Catalogue.h"
#include "host/globals.h"
#include "model/Items.h"
#include "platform/NodeTree.h"
#include "platform/SheetControls.h"
#include "properties/LabelSupport.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"

#include <QString>
#include <QStringList>

namespace qme::test {

// The lines of a design record text that belong to the node with key.
inline QStringList recordOf(const QStringList &design, const QString &key)
{
    const QString prefix = (key.startsWith(QLatin1String("g_")) ? QStringLiteral("group ")
                                                                 : QStringLiteral("field "))
        + key.mid(2) + QLatin1Char(' ');
    QStringList lines;
    for (const QString &line : design) {
        if (line.startsWith(prefix))
            lines << line;
    }
    return lines;
}

// Every line of the design that OK changed, as "member before -> after".
inline QString changedMembers(const QStringList &before, const QStringList &after)
{
    // The marks of which reads the run has made and the texts it read for
    // a window (the table-field definition looked up, the multi-occurrence
    // label the label page asks for) are no value OK stores: the next
    // start does not give them back either.
    const QStringList &reads = membersTheLoadDoesNotGiveBack();
    QStringList changed;
    for (qsizetype i = 0; i < qMax(before.size(), after.size()); ++i) {
        const QString b = before.value(i);
        const QString a = after.value(i);
        if (b == a)
            continue;
        if (reads.contains(recordMember(b)) && recordMember(b) == recordMember(a))
            continue;
        const qsizetype at = b.indexOf(QStringLiteral(" = "));
        if (at > 0 && a.startsWith(b.left(at + 3)))
            changed << b.left(at) + QLatin1Char(' ') + b.mid(at + 3) + QStringLiteral(" -> ")
                    + a.mid(at + 3);
        else
            changed << b + QStringLiteral(" -> ") + a;
    }
    return changed.join(QStringLiteral("; "));
}

// The nodes of the tree (keys in its order) that are new against
// keysBefore or whose record differs between two design record texts.
inline QStringList nodesMadeOrChanged(const QStringList &keys, const QStringList &keysBefore,
                                      const QStringList &designBefore, const QStringList &designAfter)
{
    QStringList made;
    for (const QString &key : keys) {
        if (!keysBefore.contains(key) || recordOf(designBefore, key) != recordOf(designAfter, key))
            made << key;
    }
    return made;
}

// Whether the host holds no multi-occurrence label of the field's code in
// the size its sheet looks it up in (a one-line label shorter than the
// field, in the field's length): the sheet's box saying so is then its one
// true answer, at every OK, until the user gives a size or a code the host
// has. A label linked to the field's length is not passed here: OK stores
// none in a size the label lacks, and no command makes one.
inline bool noMoLabelInItsSize(const QString &key)
{
    const qint32 slot = glKeyIndex(key);
    if (!gbIsFieldKey(key) || !gbIsFieldSlot(slot))
        return false;
    const tField &f = gaFields[size_t(slot)];
    if (f.sLabelCode.trimmed().isEmpty() || f.sDomainPackage.isEmpty())
        return false;
    constexpr qint16 kLinked = 999;
    qint16 length = f.iLabelLengthMO;
    if (length == kLinked)
        return false;
    if (length < f.iFieldLength && f.iLabelHeightMO < 2)
        length = f.iFieldLength;
    qint16 height = f.iLabelHeightMO;
    QString text;
    bool failed = false;
    const qint32 result = glGetLabel(gFormContext.sPackage, labels::paddedCode(f.sLabelCode),
                                     gFormContext.sFormLanguage, text, length, height, 0, 1, &failed);
    return !failed && result != 0;
}

// OK without a change on the sheet of every node of keys the tree holds:
// on the page the sheet opens with, and again from the label page, which
// looks the multi-occurrence label up where it differs from the
// single-occurrence one. One text per node and page where Properties
// showed no sheet, OK was refused, a box showed, OK stored something or
// raised the change flag; when names the moment. The prompts answer what
// they are set to answer; every box shown counts.
inline QStringList okWithoutAChangeFindings(frm_QuillmarEditor &w, ScriptedPrompts &prompts,
                                            const QString &when, const QStringList &keys,
                                            QStringList *rules = nullptr)
{
    static const QString noSuchSize
        = QStringLiteral("The label does not exist in the size given (Multi-occurrence).");
    static const QString sheetWindow = QStringLiteral("frm_Properties");
    static const QString tabs = QStringLiteral("tabProperties");
    constexpr int labelPage = 2;
    QStringList findings;
    for (const QString &key : keys) {
        for (const bool fromLabelPage : {false, true}) {
            Node *node = w.tvwGroups().node(key);
            if (!node || w.programEnded())
                break;
            const QString named = when + QStringLiteral(", ") + key + QStringLiteral(" \"")
                + node->text()
                + (fromLabelPage ? QStringLiteral("\" from the label page") : QStringLiteral("\""));
            const QStringList before = designRecordLines();
            const qsizetype boxes = prompts.shown().size();
            w.tvwGroups().setSelectedItem(node);
            w.mShowProperties();
            // The sheet Properties showed (a window may hold more than one:
            // a test's run may have made its own before).
            PropertySheetDialog *dialog = nullptr;
            for (PropertySheetDialog *d : w.findChildren<PropertySheetDialog *>(sheetWindow)) {
                if (d->sheet().controls().visible(sheetWindow))
                    dialog = d;
            }
            SheetControls *c = dialog ? &dialog->sheet().controls() : nullptr;
            if (!c) {
                findings << named + QStringLiteral(": Properties shows no sheet");
            } else {
                if (fromLabelPage && gbIsFieldKey(key) && c->visible(tabs))
                    c->setValue(tabs, labelPage);
                dialog->sheet().cmdOk_Click();
                if (c->visible(sheetWindow)) {
                    findings << named + QStringLiteral(": OK was refused");
                    dialog->sheet().cmdCancel_Click();
                }
            }
            for (qsizetype i = boxes; i < prompts.shown().size(); ++i) {
                const QString box = prompts.shown().at(i).text.simplified();
                if (box == noSuchSize && noMoLabelInItsSize(key)) {
                    if (rules)
                        *rules << named + QStringLiteral(": the sheet's box that the host has no "
                                                         "multi-occurrence label in its size");
                    continue;
                }
                findings << named + QStringLiteral(": box ") + box;
            }
            // The record text holds the change flag: a raised flag shows
            // here as "design changed".
            const QString stored = changedMembers(before, designRecordLines());
            if (!stored.isEmpty())
                findings << named + QStringLiteral(": OK stores ") + stored;
        }
    }
    return findings;
}

} // namespace qme::test
