#pragma once

#include <QString>

namespace qme {

// Where the design checks report their findings: one line of the design-check
// message list per call, tied to the key of the tree node the user has to
// change. The message list window implements it; tests install a recorder.
class ModelessMessages
{
public:
    virtual ~ModelessMessages() = default;

    // Adds one line: the program's own message code (for instance "qmrs0138"),
    // up to three parameters ("" when unused) and the node key. The result
    // is not used by the checks.
    virtual bool gbShowModelessMessage(const QString &sMessageCode, const QString &sMsgParam1,
                                       const QString &sMsgParam2, const QString &sMsgParam3,
                                       const QString &sKey) = 0;
};

} // namespace qme
