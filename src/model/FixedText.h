#pragma once

#include <QString>

namespace qme {

// A text of exactly N characters: a shorter value is filled with blanks on
// the right, a longer one is cut on the right. It starts as N blanks. Keys
// exchanged with the host are such fixed-width texts.
template<int N>
class FixedText
{
public:
    FixedText() : m_text(N, QLatin1Char(' ')) { }
    FixedText(const QString &text) { assign(text); } // NOLINT: assigning a text is the point
    FixedText(const char *text) { assign(QString::fromUtf8(text)); } // NOLINT

    FixedText &operator=(const QString &text)
    {
        assign(text);
        return *this;
    }

    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; } // NOLINT
    static constexpr int width() { return N; }

    QString trimmed() const { return m_text.trimmed(); }
    bool isBlank() const { return m_text.trimmed().isEmpty(); }

    friend bool operator==(const FixedText &a, const FixedText &b) { return a.m_text == b.m_text; }
    friend bool operator==(const FixedText &a, const QString &b) { return a.m_text == b; }

private:
    void assign(const QString &text)
    {
        m_text = text.left(N);
        if (m_text.size() < N)
            m_text += QString(N - m_text.size(), QLatin1Char(' '));
    }

    QString m_text;
};

} // namespace qme
