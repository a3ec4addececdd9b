#pragma once

#include <functional>

// What the tests of the tree commands share: a window that records what the
// commands ask of it, the model doubles the commands reach, and small
// designs built in a NodeTree.
//
// Header only, for the test executables of this folder.

#include "DesignBuilder.h"
#include "FakeModelHost.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TreeShape.h"
#include "editor/TreeCommands.h"
#include "host/globals.h"
#include "model/ClipboardXmlServices.h"
#include "model/Items.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "platform/NodeTree.h"

#include <QStringList>

#include <memory>

namespace qme::test {

// Records what the commands ask of the window.
class FakeTreeWindow : public TreeCommandsWindow
{
public:
    void applyCommandStates(const CommandStateChanges &changes) override
    {
        calls << QStringLiteral("states");
        applied << changes;
    }
    void hideTreeForBulkWork() override { calls << QStringLiteral("hide"); }
    void showTreeAfterBulkWork() override { calls << QStringLiteral("show"); }
    void detachTreeView() override { calls << QStringLiteral("detach"); }
    void attachTreeView() override { calls << QStringLiteral("attach"); }
    void scrollToNode(Node *node) override
    {
        calls << QStringLiteral("scroll ") + (node ? node->key() : QStringLiteral("-"));
    }
    void focusTree() override { calls << QStringLiteral("focus"); }
    void repaintWindow() override { calls << QStringLiteral("repaint"); }
    qint16 fieldView() const override { return 0; }
    qint16 groupView() const override { return 0; }
    void loadTableFieldPicker() override { calls << QStringLiteral("loadpicker"); }
    void unloadTableFieldPicker() override { calls << QStringLiteral("unloadpicker"); }
    void mShowPropertyView(bool bFields, bool bRefresh) override
    {
        calls << QStringLiteral("propertyview %1 %2").arg(int(bFields)).arg(int(bRefresh));
    }
    void showType4Dialog(TreeCommands &commands) override
    {
        calls << QStringLiteral("type4dialog");
        commands.mbOkPressed = false;
        if (answerType4Dialog)
            answerType4Dialog(commands);
    }

    QStringList calls;
    // Answers the table dialog of Generate form in its place.
    std::function<void(TreeCommands &)> answerType4Dialog;
    QList<CommandStateChanges> applied;
};

// The clipboard's XML services, installed while it lives: records every
// export ("export <key> <to clipboard 1|0>"), paste ("paste <key> <one
// level deep>") and copy made without the clipboard ("copy <key> to
// <key>"). With commands, the paste of a field exported to the clipboard,
// and each such copy, adds a copy of it as the clipboard's paste does: a
// new slot with an omod above all in use, shown only in the
// multi-occurrence view, initially hidden, its node added through the
// tree's paste entry at the selected node, and the design changed.
class RecordingClipboardXml : public ClipboardXmlServices
{
public:
    explicit RecordingClipboardXml(TreeCommands *commands = nullptr)
        : m_commands(commands), m_previous(installClipboardXmlServices(this))
    {
    }
    ~RecordingClipboardXml() override { installClipboardXmlServices(m_previous); }

    bool gExportNodeToXml(Node *node, bool bToClipboard) override
    {
        const QString key = node ? node->key() : QStringLiteral("-");
        calls << QStringLiteral("export %1 %2").arg(key).arg(int(bToClipboard));
        if (bToClipboard)
            m_copied = key;
        return true;
    }
    bool gbNodeDocument(Node *node, QString &document) override
    {
        const QString key = node ? node->key() : QStringLiteral("-");
        calls << QStringLiteral("document %1").arg(key);
        document = key;
        return node != nullptr;
    }
    bool gbPutDocumentOnClipboard(const QString &document) override
    {
        calls << QStringLiteral("put %1").arg(document);
        m_copied = document;
        return true;
    }
    bool gbClipboardHasDefinition() override { return hasDefinition; }

    void gPasteFromClipboard(Node *node, qint16 iOneLevelDeep) override
    {
        calls << QStringLiteral("paste %1 %2").arg(node ? node->key() : QStringLiteral("-"))
                     .arg(iOneLevelDeep);
        addCopy(m_copied, iOneLevelDeep);
    }
    bool gbPasteFieldCopies(const QList<Node *> &sources, Node *node) override
    {
        // The copies go under the node, selected for them.
        if (m_commands && node && !sources.isEmpty())
            m_commands->mSelectNode(node);
        for (const Node *source : sources) {
            calls << QStringLiteral("copy %1 to %2")
                         .arg(source->key(), node ? node->key() : QStringLiteral("-"));
            addCopy(source->key(), 1);
        }
        return !sources.isEmpty();
    }

    QStringList calls;
    bool hasDefinition = false;

private:
    void addCopy(const QString &copied, qint16 iOneLevelDeep)
    {
        const qint32 source = glKeyIndex(copied);
        if (!m_commands || !gbIsFieldKey(copied) || !gbIsFieldSlot(source))
            return;
        qint16 highest = 0;
        for (qint32 i = 1; i <= giNrOfFields && size_t(i) < gaFields.size(); ++i) {
            if (gaFields[size_t(i)].lFieldId != -1)
                highest = qMax(highest, gaFields[size_t(i)].nOmod);
        }
        QString key;
        const qint32 slot = glAddItem(QStringLiteral("field"), key);
        tField copy = gaFields[size_t(source)];
        copy.lFieldId = qint16(slot);
        copy.sNodeKey.clear();
        copy.nOmod = qint16(highest + 10);
        copy.Grpi = qint16(gaGroups.size() + 1); // a group no node has
        copy.lParentField = 0;
        copy.lChildField = 0;
        copy.lNextField = 0;
        copy.bFieldInSingleOcc = false;
        copy.bFieldInMultiOcc = true;
        copy.bInitialHidden = true;
        copy.bInitialHiddenOverview = true;
        copy.bInitialHiddenDetails = true;
        gaFields[size_t(slot)] = copy;
        m_commands->mPasteFields(slot, iOneLevelDeep != 0);
        gbDesignChanged = true;
    }

    TreeCommands *m_commands;
    ClipboardXmlServices *m_previous;
    QString m_copied;
};

// The doubles the commands reach below the editor, the demo form's context
// and a logging run; everything undone when it goes.
class TreeCommandsEnvironment
{
public:
    TreeCommandsEnvironment()
    {
        gFormContext = tFormContext();
        gFormContext.sPackage = QStringLiteral("dm");
        gFormContext.sModule = QStringLiteral("ord");
        gFormContext.sFormCode = QStringLiteral("1110m0001");
        gFormContext.sEditMode = QStringLiteral(" ");
        gaFieldTypes = std::vector<tEnumEntry>(1);
        gaCommandTypes = std::vector<tEnumEntry>(1);
        gbOutOfResources = false;
        gbDesignChanged = false;
        gbCommandsNotLoaded = false;
        gsTempPath = platform.files->tempPath();
        gbLogging = true;
    }
    ~TreeCommandsEnvironment()
    {
        gbLogging = false;
        gResetModelArrays();
        gFormContext = tFormContext();
        gaFieldTypes = std::vector<tEnumEntry>(1);
        gaCommandTypes = std::vector<tEnumEntry>(1);
        gbDesignChanged = false;
        gbCommandsNotLoaded = false;
        gbOutOfResources = false;
    }

    TestPlatform platform;
    RecordingMessageService messages;
    FakeModelHost modelHost;
    RecordingMainWindow main;
    FakeTreeWindow window;
    TreeCommands commands {main.groups, window};

    NodeTree &tree() { return main.groups; }
    Node *node(const QString &key) { return main.groups.node(key); }
    void select(const QString &key) { commands.mSelectNode(node(key)); }
    QString shape() { return treeShape(main.groups); }
    QString selectedKey()
    {
        Node *s = main.groups.selectedItem();
        return s ? s->key() : QString();
    }
    QString highlightKey()
    {
        Node *h = main.groups.dropHighlight();
        return h ? h->key() : QString();
    }
};

// The field chain: the form holds group G (g_1, level 1), G holds field F
// (f_1), F holds C1 (f_2) and C2 (f_3), C2 holds X (f_4), X holds Y (f_5).
// After C1 and C2 a node may follow; after X and Y not.
inline void buildChain(NodeTree &tree)
{
    DesignBuilder b(tree);
    Node *g = b.group(b.form(), 1);
    gaGroups[1].lGroupLevel = 1;
    Node *f = b.field(g, 1, 10);
    b.field(f, 2, 20);
    Node *c2 = b.field(f, 3, 30);
    Node *x = b.field(c2, 4, 40);
    b.field(x, 5, 50);
}

// The count of direct sub-group nodes under every group node, compared
// with the group records: the text lists each group whose count is off.
inline QString subGroupCountsOff(const NodeTree &tree)
{
    QStringList off;
    for (int i = 1; i <= tree.count(); ++i) {
        const Node *node = tree.nodeAt(i);
        if (!node->key().startsWith(QLatin1String("g_")))
            continue;
        int groups = 0;
        for (const Node *child = node->firstChild(); child; child = child->next())
            groups += child->key().startsWith(QLatin1String("g_")) ? 1 : 0;
        const qint32 index = node->key().mid(2).toInt();
        const qint16 recorded = gaGroups[size_t(index)].iNrOfSubGroups;
        if (recorded != groups)
            off << QStringLiteral("%1 has %2, counts %3").arg(node->key()).arg(groups).arg(recorded);
    }
    return off.join(QLatin1String("; "));
}

} // namespace qme::test
