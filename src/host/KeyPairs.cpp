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

// The form key pairs last built and the form key members they were built
// from. A store asks for them once per row; the form key stays the same
// through a store, but may change between two (another form, another
// language), so every call compares the members before it reuses the text.
struct FormKeyMemo
{
    bool built = false;
    QString package, module, formCode, language, version, release, customer;
    QString pairs;

    bool holds(const tFormContext &c) const
    {
        return built && c.sFormCode == formCode && c.sPackage.text() == package
            && c.sModule.text() == module && c.sDesignLanguage.text() == language
            && c.sVrcVersion.text() == version && c.sVrcRelease.text() == release
            && c.sVrcCustomer.text() == customer;
    }

    void keep(const tFormContext &c, const QString &text)
    {
        package = c.sPackage.text();
        module = c.sModule.text();
        formCode = c.sFormCode;
        language = c.sDesignLanguage.text();
        version = c.sVrcVersion.text();
        release = c.sVrcRelease.text();
        customer = c.sVrcCustomer.text();
        pairs = text;
        built = true;
    }
};

FormKeyMemo g_formKey;

QString buildFormKeyPairs(const tFormContext &context)
{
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

} // namespace

QString gsFormKeyPairs(const QString &tableName)
{
    Q_UNUSED(tableName)
    const tFormContext &context = gFormContext;
    if (!g_formKey.holds(context))
        g_formKey.keep(context, buildFormKeyPairs(context));
    return g_formKey.pairs;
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
