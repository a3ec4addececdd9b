#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace qme {

// The mouse pointer shown over the program: the hourglass or the default.
// One state, not a stack: setting busy twice and default once shows the default.
class BusyPointer
{
public:
    virtual ~BusyPointer() = default;

    virtual void setBusy(bool busy) = 0;
    virtual bool isBusy() const = 0;
};

// The system clock: a 32-bit millisecond tick counter that wraps, and the
// local date and time.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual quint32 tickCount() = 0;
    virtual QDateTime now() = 0;
};

// Window geometry is kept in twips; the screen works in pixels.
constexpr int kTwipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace qme
