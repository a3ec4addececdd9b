#pragma once

#include "platform/Prompts.h"

namespace qme {

// The boxes of a run with no one at the screen. While installed, this
// stands in front of the platform's prompts: every box and input box goes
// on to them unless the run is unattended (gbUnattendedRun). Then nothing
// is shown and nothing waits: the box's text is written to the log, and
// the box takes the answer that lets nothing questionable through (No
// where the box has No, else Cancel, else Abort, else OK); an input box
// gives an empty text, as Cancel does.
//
// The main window installs it when its start-up begins and removes it when
// it goes, so that the boxes of the load, the save and the exit, those of
// the host connection included, follow the mode letter as it stands.
void gInstallUnattendedPrompts();
void gRemoveUnattendedPrompts();

// The answer a box of this style takes in an unattended run.
int giUnattendedAnswer(int style);

} // namespace qme
