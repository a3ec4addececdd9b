#pragma once

// What the main window asks of the preview: it shows a plan built before
// (gBuildPreviewPlan, preview/PreviewDialog.h) modeless and can take the
// focus. The main window holds one, installed by the composition root;
// every showModeless() makes and loads a new preview.

#include "preview/PreviewPlan.h"

namespace qme {

class PreviewWindow
{
public:
    virtual ~PreviewWindow() = default;
    virtual void showModeless(PreviewPlan plan) = 0;
    virtual void setFocus() = 0;
};

} // namespace qme
