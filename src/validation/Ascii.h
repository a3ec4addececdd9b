#pragma once

#include <QString>

namespace qme {

// Whether text holds no character that the Western code page (Windows-1252)
// stores as one byte from 128 to 255 ("é", "ä", "€" fail). Plain ASCII and
// the empty text pass, and so does a character that code page does not
// hold at all ("Ω", "日"), which it cannot store as such a byte.
bool mbIsAscii(const QString &text);

} // namespace qme
