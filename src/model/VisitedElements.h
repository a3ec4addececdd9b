#pragma once

// The bookkeeping of one walk over the links of the model (group links,
// field links, omods) or over the nodes that name its records: which
// elements of one array the walk has already visited. The links come from
// the host and from the tree, and nothing keeps them from running in a
// circle or naming an element twice; a walk that asks before it visits an
// element visits each one at most once and so always ends.

#include <vector>

#include <QString>
#include <QtGlobal>

namespace qme {

class VisitedElements
{
public:
    // kind names the elements in the log line of a repeat ("group", "field").
    explicit VisitedElements(const QString &kind) : m_kind(kind) { }

    // Marks element index visited. True the first time; false for an index
    // below 0 and for one visited before, which the walk must not follow
    // again. A repeat writes one log line. The walk checks the index against
    // its array first: the bookkeeping grows to hold any index it is given.
    bool enter(qint32 index);

private:
    QString m_kind;
    std::vector<bool> m_visited; // grows with the highest index met
};

} // namespace qme
