#pragma once

// A design-check message list for tests: records every line the checks add
// instead of showing it, installed while it lives.
//
// Header only, for the test executables of this folder.

#include "layout/DesignChecks.h"
#include "layout/ModelessMessages.h"

#include <QLatin1Char>
#include <QStringList>

namespace qme::test {

class RecordingModelessMessages : public ModelessMessages
{
public:
    RecordingModelessMessages() : m_previous(installModelessMessages(this)) { }
    ~RecordingModelessMessages() override { installModelessMessages(m_previous); }
    RecordingModelessMessages(const RecordingModelessMessages &) = delete;
    RecordingModelessMessages &operator=(const RecordingModelessMessages &) = delete;

    bool gbShowModelessMessage(const QString &sMessageCode, const QString &sMsgParam1,
                               const QString &sMsgParam2, const QString &sMsgParam3,
                               const QString &sKey) override
    {
        lines << sMessageCode + QLatin1Char('|') + sMsgParam1 + QLatin1Char('|') + sMsgParam2
                + QLatin1Char('|') + sMsgParam3 + QLatin1Char('|') + sKey;
        return true;
    }

    QStringList lines; // "code|p1|p2|p3|key"

private:
    ModelessMessages *m_previous;
};

} // namespace qme::test
