#include "validation/Ascii.h"

namespace qme {

namespace {

// The characters Windows-1252 stores as the bytes 128 to 159. Its five
// unassigned bytes there (0x81, 0x8D, 0x8F, 0x90, 0x9D) are read as the C1
// control characters of the same number.
constexpr char16_t kHighControlRange[] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isHighByte(char16_t ch)
{
    if (ch >= 0xA0 && ch <= 0xFF)
        return true;
    for (char16_t mapped : kHighControlRange) {
        if (ch == mapped)
            return true;
    }
    return false;
}

} // namespace

bool mbIsAscii(const QString &text)
{
    for (const QChar ch : text) {
        if (isHighByte(ch.unicode()))
            return false;
    }
    return true;
}

} // namespace qme
