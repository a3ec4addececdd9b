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
};

} // namespace qme
