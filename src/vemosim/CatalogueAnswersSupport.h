#pragma once

// Helpers the catalogue's answers share: answers, look-ups in the
// dictionary and in the host's sim_ tables, and the checks of look-up
// texts against their columns.

#include "vemosim/CatalogueAnswers.h"
#include "vemosim/Dictionary.h"
#include "vemosim/HostFunction.h"

#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qme::sim::answers {

inline const QString kExtInt = QStringLiteral("okxdllextint");
inline const QString kLabels = QStringLiteral("okxdlllabels");
inline const QString kTiv = QStringLiteral("okxdlltiv");
inline const QString kScm = QStringLiteral("okxscm.dll.comm");

inline constexpr ArgKind TI = ArgKind::TextIn;
inline constexpr ArgKind NI = ArgKind::NumberIn;
inline constexpr ArgKind TO = ArgKind::TextOut;
inline constexpr ArgKind NO = ArgKind::NumberOut;

// Return value text, outputs unchanged.
HandlerResult returning(const QString &value);
HandlerResult returning(qint64 number);
// A host error, with why.
HandlerResult hostError(qint32 error, const QString &reason);
// The host error of a refused or failed row operation (its error, or
// Dictionary when it carries none).
HandlerResult hostError(const RowResult &result);

// A text argument without trailing blanks (as the dictionary compares).
QString keyText(const CallArgs &args, int i);
// A text argument without blanks around it (the trimmed comparison).
QString trimmedText(const CallArgs &args, int i);

// Empty when text fits column of the stored table at the host's bytes per
// character; otherwise host error 6 (4 for a text holding Chr(1) or a lone
// surrogate).
std::optional<HandlerResult> checkLookupText(const Dictionary &dictionary, const QString &table,
                                             const QString &column, const QString &text);

// As checkLookupText for several columns of table, each with its text, in
// order; the first refusal.
std::optional<HandlerResult> checkLookupTexts(const Dictionary &dictionary, const QString &table,
                                              const QList<QPair<QString, QString>> &texts);

// checkLookupTexts for a package and VRC: the arguments first to first + 3
// as package, version, release and customer.
std::optional<HandlerResult> checkPackageVrc(const Dictionary &dictionary, const CallArgs &args,
                                             int first);

// Rows, or the answer that a look-up failed with.
struct Rows
{
    std::optional<HandlerResult> failure;
    QList<QVariantMap> rows;
};

// The rows of a host table whose leading key columns equal key, in key
// order (Dictionary::select).
Rows selectRows(const Dictionary &dictionary, const QString &table, const QVariantList &key);

// A value to bind: a null text becomes the empty text (a null one would be
// bound as SQL NULL, which equals nothing).
QVariant bindable(const QVariant &value);

// The rows of a query on the host's own tables; sql is text of the
// catalogue's functions only, values are bound in order. Rows map the
// result's column names to their values (texts as QString, numbers as
// qint64).
Rows querySim(const Dictionary &dictionary, const QString &sql, const QVariantList &values);

QString textOf(const QVariantMap &row, const QString &column);
qint64 numberOf(const QVariantMap &row, const QString &column);

// The kxadv200 row of (package, module, session) with the highest VRC;
// empty rows when there is none.
Rows latestSession(const Dictionary &dictionary, const QString &package, const QString &module,
                   const QString &session);

// names written one per 18-character slot, at most 32 and at most as many
// as a list of length received holds; with the number written.
struct SlotList
{
    QString text;
    int count = 0;
};
SlotList slotList(const QStringList &names, qsizetype received);

// Whether name can be a file of a folder: not empty, no "/", "\", ":",
// "..", control character or a name of only dots.
bool isPlainFileName(const QString &name);

} // namespace qme::sim::answers
