// Deleting nodes of the main tree: the question, the records of the node and
// of everything below it, the form commands linked to them, the alignments
// that pointed at a deleted group, and the subtree itself.

#include "editor/TreeCommands.h"

#include "editor/NodeTexts.h"
#include "model/Fonts.h"
#include "model/Items.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/ModelHostServices.h"
#include "model/globals.h"
#include "platform/Platform.h"
#include "platform/Prompts.h"

#include <cstdlib>

namespace qme {

bool TreeCommands::mDeleteSelectedNode()
{
    Node *s = m_tree.selectedItem();
    if (!s)
        return false;
    const QString key = s->key();
    const qint32 i = glKeyIndex(key);
    const bool hasChildren = s->firstChild() != nullptr;
    if (gbIsGroupKey(key)) {
        if (key == s->root()->key() || !gbIsGroupElement(i))
            return false;
        const QString what = QStringLiteral(" ") + QString::number(i + 1) + QStringLiteral(" - ")
            + gaGroups[size_t(i)].sFrameDesc.trimmed();
        if (glShowMessage(0, hasChildren ? 1 : 6, 52, what) != vbYes)
            return false;
        if (!mSettleCommandsOfSubtree(s))
            return false;
        mDeleteGroupNode(key);
    } else if (gbIsFieldKey(key)) {
        if (!gbIsFieldSlot(i))
            return false;
        const QString what = msDefaultFieldName(i) + QStringLiteral(" - ")
            + gaFields[size_t(i)].sLabelDescSO.trimmed();
        if (glShowMessage(0, hasChildren ? 2 : 7, 52, what) != vbYes) {
            if (!hasChildren)
                mSelectNode(s);
            return false;
        }
        if (!mSettleCommandsOfSubtree(s))
            return false;
        mDeleteFieldNode(key);
    } else {
        return false;
    }

    // The tree changes once the records are settled: the subtree goes in
    // one step, and the node the tree falls back to becomes current.
    Node *after = s->next() ? s->next() : s->previous() ? s->previous() : s->parent();
    const PlaceTextsAfterMove texts(s, m_window.fieldView());
    m_tree.remove(s);
    texts.writeAfterRemoval();
    if (after)
        mSelectNode(after);
    return true;
}

bool TreeCommands::mEnsureCommandsLoaded()
{
    if (!gbCommandsNotLoaded)
        return true;
    const bool read = modelHostServices().gLoadSpecificCommands();
    busyPointer().setBusy(false);
    return read;
}

bool TreeCommands::mAskLinkedCommands(bool group, qint32 index, const QString &nodeText,
                                      QHash<size_t, qint32> &answers)
{
    // Commands that could not be read are not asked about: the deletion
    // is not made (the load has said why).
    if (!mEnsureCommandsLoaded())
        return false;
    for (size_t c = 1; c < gaSpecificCommands.size(); ++c) {
        const tSpecificCommand &command = gaSpecificCommands[c];
        // A command already marked for deletion is settled: asking again
        // could make it a session command whose row the store has deleted.
        // One answered for an item further down is settled as well.
        if (command.nSpecificCommandId < 0 || command.lLinkId == -1 || answers.contains(c))
            continue;
        if ((group ? command.Grpi : command.lFieldId) != index)
            continue;
        const qint32 answer = glShowMessage(0, group ? 4 : 5, 52, command.sSpecificCommand,
                                            nodeText);
        if (answer != vbYes && answer != vbNo)
            return false;
        answers.insert(c, answer);
    }
    return true;
}

void TreeCommands::mApplyCommandAnswers(const QHash<size_t, qint32> &answers)
{
    const qint32 sessionType = glGetEnumValue(gaCommandTypes, QStringLiteral("session"));
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
        tSpecificCommand &command = gaSpecificCommands[it.key()];
        if (it.value() == vbYes) {
            command.lLinkId = -1;
        } else {
            command.lLinkId = 0;
            command.Grpi = 0;
            command.lFieldId = 0;
            command.nCommandType = quint8(sessionType);
        }
    }
}

bool TreeCommands::mAskCommandsOfNode(const Node *node, bool group,
                                      QHash<size_t, qint32> &answers)
{
    // As the deletion walks: below a group, groups and fields; below a
    // field, everything as fields.
    for (const Node *child : node->children()) {
        if (!mAskCommandsOfNode(child, group && gbIsGroupKey(child->key()), answers))
            return false;
    }
    const QString key = node->key();
    const qint32 i = glKeyIndex(key);
    if (group)
        return !gbIsGroupElement(i) || mAskLinkedCommands(true, i, node->text(), answers);
    if (gbIsFieldKey(key) && gbIsFieldSlot(i))
        return mAskLinkedCommands(false, i, node->text(), answers);
    return true;
}

bool TreeCommands::mSettleCommandsOfSubtree(const Node *node)
{
    // Every question is asked before anything is freed, in the order the
    // deletion reaches the items: one the user could not be asked (the
    // host could not give its text) cancels the whole deletion, as an
    // answer the user never gave must not decide what becomes of a command.
    QHash<size_t, qint32> answers;
    if (!mAskCommandsOfNode(node, gbIsGroupKey(node->key()), answers))
        return false;
    mApplyCommandAnswers(answers);
    return true;
}

void TreeCommands::mSettleLinkedCommands(bool group, qint32 index, const QString &nodeText)
{
    mEnsureCommandsLoaded();
    const qint32 sessionType = glGetEnumValue(gaCommandTypes, QStringLiteral("session"));
    for (size_t c = 1; c < gaSpecificCommands.size(); ++c) {
        tSpecificCommand &command = gaSpecificCommands[c];
        // A command already marked for deletion is settled: asking again
        // could make it a session command whose row the store has deleted.
        if (command.nSpecificCommandId < 0 || command.lLinkId == -1)
            continue;
        if ((group ? command.Grpi : command.lFieldId) != index)
            continue;
        const qint32 answer = glShowMessage(0, group ? 4 : 5, 52, command.sSpecificCommand,
                                            nodeText);
        if (answer == vbYes) {
            command.lLinkId = -1;
        } else if (answer == vbNo) {
            command.lLinkId = 0;
            command.Grpi = 0;
            command.lFieldId = 0;
            command.nCommandType = quint8(sessionType);
        }
    }
}

void TreeCommands::mDeleteFieldNode(const QString &sKey)
{
    Node *node = m_tree.node(sKey);
    if (!node)
        return;
    for (Node *child : node->children())
        mDeleteFieldNode(child->key());
    const qint32 i = glKeyIndex(sKey);
    if (gbIsFieldKey(sKey) && gbIsFieldSlot(i)) {
        mSettleLinkedCommands(false, i, node->text());
        // The freed slot keeps its node key, so that the next store deletes
        // the rows it had.
        gDeleteItem(QStringLiteral("field"), i);
    }
    gbDesignChanged = true;
    gLogMessage(QStringLiteral("Field '") + node->text().trimmed()
                + QStringLiteral("' Deleted from Tree"));
}

void TreeCommands::mDeleteGroupNode(const QString &sKey)
{
    Node *node = m_tree.node(sKey);
    if (!node)
        return;
    for (Node *child : node->children()) {
        if (gbIsGroupKey(child->key()))
            mDeleteGroupNode(child->key());
        else
            mDeleteFieldNode(child->key());
    }
    const qint32 g = glKeyIndex(sKey);
    if (gbIsGroupElement(g)) {
        mResetAlignmentToGroup(sKey);
        mSettleLinkedCommands(true, g, node->text());
        gDeleteItem(QStringLiteral("group"), g);
    }
    if (tGroup *parent = groupOfNode(node->parent()))
        gDecrement(parent->iNrOfSubGroups);
    gbDesignChanged = true;
    gLogMessage(QStringLiteral("Group '") + node->text().trimmed()
                + QStringLiteral("' Deleted from Tree"));
}

void TreeCommands::mResetAlignmentToGroup(const QString &sGroupKey)
{
    const qint32 k = glKeyIndex(sGroupKey);
    for (qint32 g = 0; gbIsGroupElement(g); ++g) {
        tGroup &group = gaGroups[size_t(g)];
        if (group.Grpi != -1 && std::abs(qint32(group.lAlignmentGroupId)) == k)
            group.lAlignmentGroupId = qint16(-g);
    }
}

} // namespace qme
