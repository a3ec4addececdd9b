#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace qme {

// Texts of the design, the host and the user shown exactly as their
// characters stand. Qt takes the text of a label, a message box or a
// tooltip for markup when it looks like some (a leading tag such as "<b>"
// or "<img src=...>"), and then draws it formatted, loads the pictures it
// names and reads its entities; buttons, group boxes and tabs take "&" for
// the mark of a mnemonic and do not show it.

// A label that shows every text it is given as plain text.
QLabel *newPlainLabel(const QString &text, QWidget *parent);

// The tooltip that shows the text as it stands: the text itself, unless Qt
// would take it for markup; then the same characters written as markup.
QString plainToolTip(const QString &text);

// The caption of a button, a group box or a tab that shows every "&" of the
// text instead of taking it for a mnemonic.
QString literalCaption(const QString &text);

} // namespace qme
