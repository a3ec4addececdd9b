#pragma once

// The compare-assign-log step of the sheet's stores: a record member is
// compared with the value the sheet shows; when they differ one log line
// names the change, the change flag is raised and the value is stored,
// converted to the member's type.

#include "model/Log.h"

#include <QString>

#include <type_traits>

namespace qme {

namespace assign_detail {

template <typename T>
QString asText(const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    else
        return QString::number(qint64(value));
}

template <typename M>
M fromText(const QString &text)
{
    if constexpr (std::is_same_v<M, bool>) {
        const QString t = text.trimmed();
        return t == QLatin1String("True") || (t.toLongLong() != 0);
    } else {
        return M(text.trimmed().toLongLong());
    }
}

} // namespace assign_detail

// Compares rMember with vValue: a text value against a non-text member as
// the member's text (so 5 and "05" differ), everything else as it is. When
// they differ, writes "<kind> '<who()>' : <property> changed from <old> to
// <new>" to the log, raises rbChanged and stores the value. who is asked
// only for a line, so that it names the record as it stands at that moment.
template <typename M, typename V, typename Who>
void gAssignAndLog(bool &rbChanged, M &rMember, const V &vValue, const QString &vsProperty,
                   const QString &kind, Who who)
{
    using namespace assign_detail;
    bool differ = false;
    if constexpr (std::is_same_v<V, QString>)
        differ = asText(rMember) != vValue;
    else if constexpr (std::is_same_v<M, QString>)
        differ = rMember != asText(vValue);
    else
        differ = qint64(rMember) != qint64(vValue);
    if (!differ)
        return;
    gLogMessage(kind + QStringLiteral(" '") + who() + QStringLiteral("' : ") + vsProperty
                + QStringLiteral(" changed from ") + asText(rMember) + QStringLiteral(" to ")
                + asText(vValue));
    rbChanged = true;
    if constexpr (std::is_same_v<M, QString>)
        rMember = asText(vValue);
    else if constexpr (std::is_same_v<V, QString>)
        rMember = fromText<M>(vValue);
    else if constexpr (std::is_same_v<M, bool>)
        rMember = vValue != 0;
    else
        rMember = M(vValue);
}

} // namespace qme
