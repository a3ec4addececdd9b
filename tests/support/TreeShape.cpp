/*
 * Walks a tree depth first, each parent before its children, and joins the indented keys with line
 * breaks.
 */
#include "TreeShape.h"

#include "platform/NodeTree.h"

#include <QStringList>

#include <functional>

namespace qme::test {

QString treeShape(const NodeTree &tree)
{
    QStringList lines;
    // Held in a std::function so that the lambda can call itself by name.
    const std::function<void(const Node *, int)> walk = [&](const Node *node, int depth) {
        for (; node; node = node->next()) {
            lines << QString(depth * 2, QLatin1Char(' ')) + node->key();
            walk(node->firstChild(), depth + 1);
        }
    };
    walk(tree.firstRootNode(), 0);
    return lines.join(QLatin1Char('\n'));
}

} // namespace qme::test
