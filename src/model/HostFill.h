#pragma once

// The one rule for whatever a window, list or cache fills from the host:
// a fill is kept past its command only when it was complete, every host
// answer it used a real one. A call that failed (the host refused it, or
// another program held the dictionary, which answers the rest of the
// command at once), an answer that could not be read whole, or a text that
// stood in for the host's leaves the fill not complete: it is made again
// at its next use in a later command (the next opening of the window, the
// next look-up in the cache), and within its own command it is not asked
// again, so that one command asks, waits and tells once. A complete fill is
// kept and costs nothing more.
//
// The call path and the readers of host answers count every answer missed
// (gNoteHostAnswerMissed); a fill was complete when that count did not move
// while it ran and the fill itself found nothing wrong (HostAnswerWatch,
// model/CommandScope.h).

#include "model/CommandScope.h"
#include "model/globals.h"

namespace qme {

// Counts one host answer that was no real answer (glHostAnswersMissed).
inline void gNoteHostAnswerMissed()
{
    ++glHostAnswersMissed;
    gSetCommandMark(CommandMark::HostAnswerMissed);
}

// The state of one fill: whether its last run missed a host answer. The
// first fill is made where it always was (a window's load, the start-up);
// this state says whether a later use must fill again.
class HostFill
{
public:
    // True when the last run of the fill missed a host answer in another
    // command than the one running: this use fills again. A run outside any
    // command counts as one of its own until a command runs. False before
    // the first run and after a complete one.
    bool due() const { return !m_complete && m_missedIn != gCommandNumber(); }
    // True when the last run was complete (or none ran).
    bool complete() const { return m_complete; }

    // One run of the fill, from its construction to finish() (or its end):
    // the fill is complete when every host answer of the run was real.
    class Run
    {
    public:
        explicit Run(HostFill &fill) : m_fill(&fill) { fill.m_complete = false; }
        ~Run() { finish(); }
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;

        void fail() { m_watch.fail(); }
        bool complete() const { return m_watch.allReal(); }
        // Notes the outcome in the fill once; true when it was complete.
        bool finish()
        {
            if (m_fill) {
                m_fill->m_complete = complete();
                m_fill->m_missedIn = m_fill->m_complete ? 0 : gCommandNumber();
                m_fill = nullptr;
            }
            return complete();
        }

    private:
        HostFill *m_fill;
        HostAnswerWatch m_watch;
    };

private:
    bool m_complete = true;
    // The command in which the last run missed an answer; 0: none ran then.
    quint64 m_missedIn = 0;
};

} // namespace qme
