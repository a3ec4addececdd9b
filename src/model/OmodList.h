#pragma once

// The omod list: entries 1 upward turn a field's omod into its slot (entry
// 0 is never read). It behaves as a vector of tOmodEntry and keeps, beside
// the entries, an index from omod to the first entry that bears it, so that
// a look-up costs a hash probe instead of a walk over the whole list.
//
// Every way to change an entry goes through a non-const member, and each of
// them drops the index; the next look-up builds it again from the entries.
// So the index can answer only what a walk over the entries would answer at
// that moment. A reference to an entry taken from the non-const list must
// not be written through after a later look-up (no code keeps one that
// long): take it again instead.

#include "model/Records.h"

#include <QHash>
#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace qme {

class OmodList
{
public:
    using value_type = tOmodEntry;
    using iterator = std::vector<tOmodEntry>::iterator;
    using const_iterator = std::vector<tOmodEntry>::const_iterator;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    const tOmodEntry &operator[](std::size_t i) const { return m_entries[i]; }
    tOmodEntry &operator[](std::size_t i)
    {
        dropIndex();
        return m_entries[i];
    }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    iterator begin()
    {
        dropIndex();
        return m_entries.begin();
    }
    iterator end()
    {
        dropIndex();
        return m_entries.end();
    }

    void assign(std::size_t count, const tOmodEntry &entry)
    {
        dropIndex();
        m_entries.assign(count, entry);
    }
    void resize(std::size_t count)
    {
        dropIndex();
        m_entries.resize(count);
    }
    void push_back(const tOmodEntry &entry)
    {
        dropIndex();
        m_entries.push_back(entry);
    }

    // The slot of the first entry from 1 on whose omod is omod; 0 when no
    // entry bears it.
    qint32 slotOf(qint32 omod) const;

private:
    void dropIndex() { m_indexed = false; }

    std::vector<tOmodEntry> m_entries;
    // omod -> position of the first entry with it; valid while m_indexed.
    mutable QHash<qint32, qint32> m_firstEntry;
    mutable bool m_indexed = false;
};

} // namespace qme
