#pragma once

#include <QString>

namespace qme {

// The clipboard in text format.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual QString text() = 0;
    // Replaces the clipboard's content by text; true when the clipboard
    // holds the text afterwards.
    virtual bool setText(const QString &text) = 0;
    // A number that changes whenever the clipboard's content may have
    // changed, whoever changed it; 0 where changes are not followed, so
    // that every reader has to read the text again.
    virtual quint64 changeCount() { return 0; }
};

} // namespace qme
