#pragma once

// What the design-check message list needs of the main window: its outer
// geometry and window state, to dock below it and to give them back, and
// the selection of a tree node for a clicked line.
//
// The main window implements it and installs itself when it is made; tests
// install a fake. Using the list while nothing is installed is a
// programming error and stops the program.

#include <QString>
#include <QtGlobal>

namespace qme {

// A window's outer (frame) rectangle in twips.
struct TwipsRect
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;

    bool operator==(const TwipsRect &) const = default;
};

// Window states as the windows keep them.
inline constexpr qint16 kWindowNormal = 0;
inline constexpr qint16 kWindowMinimized = 1;
inline constexpr qint16 kWindowMaximized = 2;

class ModelessErrorsHost
{
public:
    virtual ~ModelessErrorsHost() = default;

    // The main window's outer rectangle in twips, as it stands in its
    // current state (converted from pixels with pixelsToTwips).
    virtual TwipsRect mainWindowGeometry() const = 0;
    // Moves and sizes the main window so that its outer rectangle becomes
    // geometry; used while the main window is in the normal state.
    virtual void setMainWindowGeometry(const TwipsRect &geometry) = 0;

    // kWindowNormal, kWindowMinimized or kWindowMaximized.
    virtual qint16 mainWindowState() const = 0;
    virtual void setMainWindowState(qint16 state) = 0;

    // Selects, highlights and scrolls to the node of the key in the main
    // tree; a field key of a picture names its "p_" node, and a key without
    // a node does nothing.
    virtual void SetFocusToNode(const QString &sKey) = 0;
};

// Returns the previous host so that callers can restore it.
ModelessErrorsHost *installModelessErrorsHost(ModelessErrorsHost *host);
// The installed host; none installed is a programming error.
ModelessErrorsHost &modelessErrorsHost();

} // namespace qme
