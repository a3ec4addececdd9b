#pragma once

// The data of a node dragged from a NodeTreeView: which tree and which node,
// under a private MIME type and with a token of this process, so that only
// drags that started in this running program are taken.

#include <QString>

class QMimeData;

namespace qme {

inline constexpr char kNodeDragMimeType[] = "application/x-qme-node-drag";

// New data (the caller owns it) naming the node by its tree and key, with this
// process's token.
QMimeData *makeNodeDragData(const QString &sourceTree, const QString &nodeKey);

// The same with a token of the caller's choice, as another process would
// make it.
QMimeData *makeNodeDragDataWithToken(const QString &token, const QString &sourceTree,
                                     const QString &nodeKey);

// True only for data made by this process with the node drag MIME type; then
// fills the out-parameters that are not null. Another process's token,
// another type, plain text or a damaged payload answer false and leave the
// out-parameters alone.
bool readNodeDragData(const QMimeData *data, QString *sourceTree, QString *nodeKey);

} // namespace qme
