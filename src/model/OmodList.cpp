#include "model/OmodList.h"

namespace qme {

qint32 OmodList::slotOf(qint32 omod) const
{
    if (!m_indexed) {
        m_firstEntry.clear();
        m_firstEntry.reserve(qsizetype(m_entries.size()));
        // From the last entry to the first, so that an omod borne twice
        // ends on its first entry.
        for (std::size_t i = m_entries.size(); i-- > 1;)
            m_firstEntry.insert(m_entries[i].nOmod, qint32(i));
        m_indexed = true;
    }
    const auto it = m_firstEntry.constFind(omod);
    return it == m_firstEntry.constEnd() ? 0 : m_entries[std::size_t(*it)].lFieldIndex;
}

} // namespace qme
