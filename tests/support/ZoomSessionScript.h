#pragma once

// One zoom session as a test scripts it for the simulated host: the
// session and table asked for, optionally the start key's beginning and
// the column list, and the answer by outcome (an empty table: any): "pick" (the row matching
// pick), "refused" (the result -1) or anything else (closed without a
// choice). check runs while the session runs.
//
// Header only.

#include "vemosim/ScriptedProvider.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace qme::test {

inline sim::SessionExpectation zoomSessionExpectation(
    const QString &session, const QString &table, const QString &outcome,
    const QVariantMap &pick, std::optional<QString> startKeyPrefix,
    std::optional<QString> columns, std::function<void(const sim::SessionRequest &)> check)
{
    sim::SessionExpectation e;
    e.call = QStringLiteral("start.vemo.session");
    e.session = session;
    if (!table.isEmpty())
        e.table = table;
    e.startKeyPrefix = std::move(startKeyPrefix);
    e.columns = std::move(columns);
    if (outcome == QLatin1String("pick")) {
        e.answer.kind = sim::SessionAnswer::Kind::Pick;
        e.answer.row = pick;
    } else if (outcome == QLatin1String("refused")) {
        e.answer.kind = sim::SessionAnswer::Kind::Result;
        e.answer.result = -1;
    }
    e.check = std::move(check);
    return e;
}

} // namespace qme::test
