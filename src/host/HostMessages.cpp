/*
 * Keeps the results of the last host call intact across a message by copying them to locals around
 * glShowMessage.
 */
#include "host/HostMessages.h"

#include "host/globals.h"
#include "model/Messages.h"

#include <utility>

namespace qme {

qint32 glShowHostMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1,
                         const QString &p2, const QString &p3)
{
    // Copies, not moves: the globals still hold their values when glShowMessage starts.
    std::vector<QString> savedText = gasRefArgText;
    std::vector<qint32> savedValue = galRefArgValue;
    std::vector<bool> savedIsNumber = gabRefArgIsNumber;
    const qint16 savedFirst = giRefArgFirst;
    const qint16 savedLast = giRefArgLast;
    QString savedCall = gsLastCall;
    QVariant savedResult = gvCallResult;

    const qint32 answer = glShowMessage(kind, number, buttons, p1, p2, p3);

    // The locals are finished with here, so containers and strings are moved back without a second
    // copy.
    gasRefArgText = std::move(savedText);
    galRefArgValue = std::move(savedValue);
    gabRefArgIsNumber = std::move(savedIsNumber);
    giRefArgFirst = savedFirst;
    giRefArgLast = savedLast;
    gsLastCall = std::move(savedCall);
    gvCallResult = std::move(savedResult);
    return answer;
}

} // namespace qme
