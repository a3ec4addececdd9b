#include "host/KeyPairs.h"

#include "host/CallStrings.h"
#include "host/globals.h"

#include <QStringList>

namespace qme {

namespace {

// The fixed key values ktex and hdre of a field's documentation row.
constexpr qint32 kTechDocKtex = 4;
constexpr qint32 kTechDocHdre = 2;

constexpr qsizetype kFormCodeWidth = 9;

// text filled with blanks on the right up to width; a longer text stays whole.
QString filledTo(const QString &text, qsizetype width)
{
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), QLatin1Char(' '));
}

template<int N> QString fullWidth(const FixedText<N> &member)
{
    return filledTo(member.text(), N);
}

QString textPair(const QString &column, const QString &value)
{
    return gsQuoteKirv(column) + QStringLiteral(", ") + gsQuoteKirv(value);
}

QString numberPair(const QString &column, qint32 value)
{
    return gsQuoteKirv(column) + QStringLiteral(", ") + QString::number(value);
}

} // namespace

QString gsFormKeyPairs(const QString &tableName)
{
    Q_UNUSED(tableName)
    const tFormContext &context = gFormContext;
    const QStringList pairs {
        textPair(QStringLiteral("cpac"), fullWidth(context.sPackage)),
        textPair(QStringLiteral("cmod"), fullWidth(context.sModule)),
        textPair(QStringLiteral("cfrm"), context.sFormCode),
        textPair(QStringLiteral("clan"), fullWidth(context.sDesignLanguage)),
        textPair(QStringLiteral("vers"), fullWidth(context.sVrcVersion)),
        textPair(QStringLiteral("rele"), fullWidth(context.sVrcRelease)),
        textPair(QStringLiteral("cust"), fullWidth(context.sVrcCustomer)),
    };
    return pairs.join(QStringLiteral(", "));
}

QString gsTable150Key(const QString &fieldName)
{
    const tFormContext &context = gFormContext;
    const QString recordKey
        = fullWidth(context.sModule) + filledTo(context.sFormCode, kFormCodeWidth) + fieldName;
    const QStringList pairs {
        textPair(QStringLiteral("cpac"), fullWidth(context.sPackage)),
        textPair(QStringLiteral("vers"), fullWidth(context.sVrcVersion)),
        textPair(QStringLiteral("rele"), fullWidth(context.sVrcRelease)),
        textPair(QStringLiteral("cust"), fullWidth(context.sVrcCustomer)),
        numberPair(QStringLiteral("ktex"), kTechDocKtex),
        textPair(QStringLiteral("rkey"), recordKey),
        numberPair(QStringLiteral("hdre"), kTechDocHdre),
    };
    gsRecordValues = pairs.join(QStringLiteral(", "));
    return gsRecordValues;
}

} // namespace qme
