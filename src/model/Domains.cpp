#include "model/Domains.h"

#include "model/globals.h"

#include <algorithm>

namespace qme {

namespace {

constexpr qint16 kDomainCapacityStep = 5;
// The highest capacity that is a multiple of the step and still a 16-bit
// index: a list this full takes no further domain.
constexpr qint16 kMaxDomainCapacity = 32765;

// The live records are 1 to giNrOfDomains; never read past the array.
qint16 lastLiveDomain()
{
    const qint64 last = qint64(gaDomains.size()) - 1;
    return qint16(std::clamp<qint64>(giNrOfDomains, 0, std::max<qint64>(last, 0)));
}

} // namespace

qint16 giFindOrAddDomain(const QString &name)
{
    const QString key = name.trimmed();
    const qint16 last = lastLiveDomain();
    for (qint16 i = 1; i <= last; ++i) {
        if (gaDomains[i].sDomain == key)
            return i;
    }

    if (giNrOfDomains >= kMaxDomainCapacity) {
        qWarning("Domain list full: %d domains, \"%s\" not added", int(giNrOfDomains),
                 qPrintable(key));
        return 0;
    }

    ++giNrOfDomains;
    if (giNrOfDomains > giDomainCapacity) {
        giDomainCapacity += kDomainCapacityStep;
        gaDomains.resize(size_t(giDomainCapacity) + 1);
    }
    if (gaDomains.size() <= size_t(giNrOfDomains))
        gaDomains.resize(size_t(giNrOfDomains) + 1);

    tDomain &domain = gaDomains[giNrOfDomains];
    domain = tDomain();
    domain.sDomain = key;
    return giNrOfDomains;
}

qint16 giSetFieldDomain(qint32 fieldIndex, const QString &, const QString &name)
{
    if (fieldIndex < 0 || size_t(fieldIndex) >= gaFields.size()) {
        qWarning("Field %d does not exist; its domain \"%s\" is not set", int(fieldIndex),
                 qPrintable(name));
        return 0;
    }

    tField &field = gaFields[fieldIndex];
    const qint16 current = field.nDomainIndex;
    // The quick path compares untrimmed: a name with blanks around it takes
    // the search, which finds the same record.
    if (current > 0 && current <= lastLiveDomain() && gaDomains[current].sDomain == name)
        return current;

    const qint16 index = giFindOrAddDomain(name);
    if (index > 0)
        field.nDomainIndex = index;
    return index;
}

} // namespace qme
