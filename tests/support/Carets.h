#pragma once

#include <QStringList>

class QWidget;

namespace qme::test {

// Whether widget is a box text is typed into: a line, plain text or text
// editor.
bool isTextBox(const QWidget *widget);

// The names of the shown text boxes of window whose picture changes while
// nothing happens, over more than one blink of the text caret: those that
// draw a blinking caret. Read from the boxes' grabbed pictures, so it sees
// what a user sees, offscreen as under X; it waits one blink period.
QStringList boxesWithACaret(QWidget *window);

// The names of the text boxes of window whose caret blinks: those whose
// text control (Qt's line or text control inside the box) has a timer
// running. A box starts it when it takes the focus and stops it when it
// loses it; answered at once.
QStringList boxesWithABlinkingCaret(QWidget *window);

} // namespace qme::test
