#pragma once

#include <QString>

namespace qme {

// The clipboard in text format.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual QString text() = 0;
    virtual void setText(const QString &text) = 0;
};

} // namespace qme
