#pragma once

#include "model/Messages.h" // the message kinds

#include <QString>
#include <QtGlobal>

namespace qme {

// Shows a message of the host connection (the call path, the echo parser and
// the readers of by-reference results) through glShowMessage.
//
// The message service fetches its texts with host calls of its own, which
// replace the results of the last call. So the results (gasRefArgText,
// galRefArgValue, gabRefArgIsNumber, giRefArgFirst, giRefArgLast, gsLastCall
// and gvCallResult) are saved before the message is shown and put back
// afterwards: a message raised between two reads of output arguments leaves
// the second read intact. Returns the answer of glShowMessage.
qint32 glShowHostMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1 = {},
                         const QString &p2 = {}, const QString &p3 = {});

} // namespace qme
