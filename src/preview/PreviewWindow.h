#pragma once

// What the main window asks of the preview: it is shown modeless and can
// take the focus. The main window holds one, installed by the composition
// root; every showModeless() makes and loads a new preview.

namespace qme {

class PreviewWindow
{
public:
    virtual ~PreviewWindow() = default;
    virtual void showModeless() = 0;
    virtual void setFocus() = 0;
};

} // namespace qme
