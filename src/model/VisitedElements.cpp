/*
 * Remembers which indices a walk has entered, one flag each, so that the walk can stop at a
 * repeat.
 */
#include "model/VisitedElements.h"

#include "model/Log.h"

namespace qme {

bool VisitedElements::enter(qint32 index)
{
    if (index < 0)
        return false;
    // Index 5 on an empty vector grows it to six flags, all false.
    if (m_visited.size() <= size_t(index))
        m_visited.resize(size_t(index) + 1, false);
    if (m_visited[size_t(index)]) {
        gLogMessage(QStringLiteral("Link to ") + m_kind + QLatin1Char(' ') + QString::number(index)
                    + QStringLiteral(" met again; not followed"));
        return false;
    }
    m_visited[size_t(index)] = true;
    return true;
}

} // namespace qme
