/*
 * Turns a backend version code into a generation and a revision, and derives from the version
 * values in the globals how high a form version the backend, the session and the VRC each allow.
 * The three limit functions only read those globals, so the globals must be set before them.
 * Separately, gbFormVersionSupports tests a feature against the mask of the current glFormVersion.
 */
#include "model/FormVersions.h"

#include "model/Log.h"
#include "model/TextValue.h"
#include "model/globals.h"

namespace qme {

namespace {

// The generation of an unknown but present version letter: newer than any
// this editor knows.
constexpr qint32 kUnknownGeneration = 99;

// The generation from which the backend carries the newest columns.
constexpr qint32 kCurrentGeneration = 5;

constexpr qint32 kScriptTivFull = 1075;
constexpr qint32 kVrcTiv13 = 1700;
constexpr qint32 kVrcTiv12 = 1600;

void logLimit(const char *source, qint32 limit)
{
    gLogMessage(QStringLiteral("Form version supported by ") + QLatin1String(source)
                + QLatin1Char(' ') + gsNumberText(limit));
}

} // namespace

qint32 glBackendGenerationOf(const QString &backendCode, qint32 current)
{
    if (backendCode.isEmpty() || backendCode.at(0) == QLatin1Char(' '))
        return current;
    switch (backendCode.at(0).unicode()) {
    case u'g': return 1;
    case u'v': return 2;
    case u'w': return 3;
    case u'x': return 4;
    case u'y': return 5;
    default: return kUnknownGeneration;
    }
}

qint32 glBackendRevisionOf(const QString &backendCode)
{
    // Only the last three characters count, and reading stops at the first one that is no digit: "
    // 6a" gives 6, "12b" gives 12.
    const QString last = backendCode.right(3);
    qsizetype pos = 0;
    while (pos < last.size() && last.at(pos) == QLatin1Char(' '))
        ++pos;
    qint32 value = 0;
    for (; pos < last.size(); ++pos) {
        const char16_t c = last.at(pos).unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0'); // three digits at most: no overflow
    }
    return value;
}

qint32 glFormVersionMask(qint32 formVersion)
{
    // Each mask contains the one before it, so a feature once allowed stays allowed. Bit 8 is in
    // none of them. A version outside 8 to 13 allows nothing.
    switch (formVersion) {
    case 8: return 0x001;
    case 9: return 0x017;
    case 10: return 0x077;
    case 11: return 0x0F7;
    case 12: return 0x1F7;
    case 13: return 0x3F7;
    default: return 0;
    }
}

bool gbFormVersionSupports(qint32 featureBits)
{
    return (featureBits & glFormVersionMask(glFormVersion)) != 0;
}

qint32 mlGetBackendFormVersion()
{
    qint32 limit = 0;
    // The order matters: up to revision 5 the generation plays no part, and from 6 on an older
    // generation stops at 11. Revision 7 gives 11 at generation 4 and 13 at generation 5; an
    // unknown letter's 99 counts as current.
    if (glBackendRevision <= 2)
        limit = 8;
    else if (glBackendRevision == 3)
        limit = 9;
    else if (glBackendRevision <= 5)
        limit = 10;
    else if (glBackendGeneration < kCurrentGeneration)
        limit = 11;
    else if (glBackendRevision == 6)
        limit = 12;
    else
        limit = 13;
    logLimit("backend", limit);
    return limit;
}

qint32 mlGetSessionFormVersion()
{
    qint32 limit = 10;
    // Either condition is enough, so a current backend lifts the limit even when the script's
    // value is lower.
    if (glScriptTiv >= kScriptTivFull || glBackendGeneration >= kCurrentGeneration)
        limit = kNewestFormVersion;
    logLimit("session", limit);
    return limit;
}

qint32 mlGetVrcFormVersion()
{
    qint32 limit = 11;
    if (glVrcTiv >= kVrcTiv13)
        limit = 13;
    else if (glVrcTiv >= kVrcTiv12)
        limit = 12;
    logLimit("VRC", limit);
    return limit;
}

qint32 mlMinLong(qint32 a, qint32 b)
{
    return a < b ? a : b;
}

} // namespace qme
