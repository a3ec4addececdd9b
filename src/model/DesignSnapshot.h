#pragma once

// The design as it stood, for a command that gives it back when it cannot
// finish: a host answer it needed was missed, or what it made cannot be
// kept. Every command that gives the design back takes this one snapshot,
// so that what one of them keeps, all of them keep.
//
// A snapshot keeps:
// - the records: gaFields (with each field's link to its form command,
//   lCommandIndex), gaGroups and giNrOfFields;
// - the omod list with its look-up index (gaOmodList) and the omod
//   overflow mark (gbOmodOverflow), which would make the next Save
//   renumber every omod;
// - the form commands (gaSpecificCommands), the notes of their stored rows
//   (gaStoredRows; the other queries' notes change only with a load or a
//   store, and are kept with them) and whether they are due
//   (gbCommandsNotLoaded);
// - the documentation deletes pending (gsPendingDocuDeletes);
// - the change flag (gbDesignChanged);
// - what the layers above the model add to every snapshot
//   (gbAddDesignSnapshotPart): the layout grid of the last layout
//   calculation (layout/globals.h);
// - when it is given the main tree, its nodes with their keys, texts,
//   images, tags and expansion, in their order and the order of the Nodes
//   collection, the selected node and the drop highlight. Nodes made since
//   are taken out; a tree whose nodes then all stand where they stood gets
//   back only what they show; another is rebuilt.
//
// Not kept: the domains (a domain added is a bare record that the next
// fetch fills, and one fetched is the host's answer whoever asked for it),
// the picker's rows and the icon pictures (the host's answers as well),
// the mark of an incomplete load (only a load sets it), and the mark that
// the reserve of free slots ran out, which holds for the run, with the
// insert commands it disabled.
//
// What each command gives back:
// - Generate form: everything, with the main tree (restore()).
// - Shift+0's copies: everything, with the main tree (restore()), when a
//   copy is refused; the selection and the drop highlight as they were.
//   The paste of the copies takes the one snapshot before it selects the
//   node they go under, and each copy's paste gives back to it, not to a
//   snapshot of its own (it takes one still, to check a Save without it).
// - Cut: everything, with the main tree (restore()), taken before the copy
//   is made, when the copy is refused, when the delete is not carried out
//   (answered No or Cancel, or not answered by the host), or when the
//   clipboard did not take the copy of what its delete took away.
// - The paste: everything, with the main tree (restore()), which takes
//   out the nodes it added first: the nodes that stayed get back what they
//   showed (a group the paste opened is closed again) at little cost, as
//   they stand where they stood. Besides the records, the link rebuild and
//   the layout of its column check change the omod overflow mark and the
//   layout grid; the snapshots within the paste, of the records read back
//   and of the layout's own changes, are taken without the tree.
// - Insert group: everything but the tree (restore()): no node has been
//   made when it gives the design back.
// - The property sheet's load (Properties, Next, Previous): everything but
//   the tree (restore()), when a read of the record it shows was not
//   answered and no sheet is shown; it makes no node.
// - Save: everything but the tree (restore()) when it stores nothing (a
//   lock, a refusal, No or Cancel at the design checks' question, the
//   form commands not read), but the change flag, which stays as the
//   Save's preparation found it; not when the host refused the store's
//   abort, as the rows the store wrote may stand.
// - The reload of the form commands: only what the load writes, the list,
//   the notes of its rows and each field's link to its command
//   (restoreFormCommands()); the list stays due, whatever it was. The
//   reload runs inside other commands, and leaves all else of the model as
//   those made it.

#include "model/OmodList.h"
#include "model/Records.h"
#include "model/StoredRows.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace qme {

class Node;
class NodeTree;

// A part of the design that a layer above the model keeps with every
// snapshot: called when a snapshot is taken, it gives what puts the part
// back as it was then.
using tDesignSnapshotPart = std::function<std::function<void()>()>;

// Adds a part to every snapshot taken from now on; true (so that the
// layer's globals header can register its part as it defines its state).
bool gbAddDesignSnapshotPart(tDesignSnapshotPart take);

class DesignSnapshot
{
public:
    // The model and the parts the layers above added.
    DesignSnapshot();
    // The same and the main tree.
    explicit DesignSnapshot(NodeTree &tree);

    DesignSnapshot(const DesignSnapshot &) = delete;
    DesignSnapshot &operator=(const DesignSnapshot &) = delete;

    // Gives back everything the snapshot took.
    void restore() const;
    // Gives back the form commands only: the list, the notes of its stored
    // rows and each field's link to its command. Whether they are due is
    // the caller's to say.
    void restoreFormCommands() const;

    // The records as they were taken.
    const std::vector<tField> &fields() const { return m_fields; }

private:
    struct NodeState
    {
        QString key;
        QString parentKey; // empty at the root level
        QString text;
        QString image;
        QVariant tag;
        bool expanded = false;
    };

    void takeTree();
    bool treeStandsAsTaken() const;
    static void restoreNode(Node *node, const NodeState &state);
    void restoreTree() const;

    std::vector<tField> m_fields;
    std::vector<tGroup> m_groups;
    qint16 m_nrOfFields = 0;
    OmodList m_omods;
    bool m_omodOverflow = false;
    std::vector<tSpecificCommand> m_commands;
    tStoredRows m_storedRows;
    bool m_commandsNotLoaded = false;
    QStringList m_pendingDocuDeletes;
    bool m_designChanged = false;
    std::vector<std::function<void()>> m_partsBack;

    NodeTree *m_tree = nullptr;
    std::vector<NodeState> m_nodes; // in the order of the Nodes collection
    QStringList m_treeOrder;        // the keys in tree order
    QString m_selected;
    QString m_dropHighlight;
};

} // namespace qme
