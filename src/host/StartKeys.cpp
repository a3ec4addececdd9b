#include "host/StartKeys.h"

#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/TextValue.h"

#include <algorithm>
#include <cmath>

namespace qme {

namespace {

const QString kTagField = QStringLiteral("Field &Properties");
const QString kTagGroup = QStringLiteral("Group &Properties");

// The mode of the VRC look-up of a table, passed to the host as it is.
constexpr qint16 kTableVrcMode = 1;

// Values beyond this are rounded without the 64-bit helper.
constexpr double kLargestRoundedValue = 9.0e18;

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// One or more decimal digits once the blanks at both ends are removed.
bool isDigitRun(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    if (first == last)
        return false;
    for (qsizetype i = first; i < last; ++i) {
        if (!isAsciiDigit(text.at(i)))
            return false;
    }
    return true;
}

// A number as a start key holds it: the sign, then the digits of its value
// rounded half away from zero, zero-filled to digitCount places.
QString signedDigits(const QString &text, qint32 digitCount)
{
    const double value = gdValueOfText(text);
    QString digits;
    bool negative = false;
    if (std::fabs(value) < kLargestRoundedValue) {
        const qint64 rounded = glRoundHalfAway(value);
        negative = rounded < 0;
        digits = QString::number(negative ? -rounded : rounded);
    } else {
        negative = value < 0;
        digits = QString::number(std::round(std::fabs(value)), 'f', 0);
    }
    if (digits.size() < digitCount)
        digits.prepend(QString(digitCount - digits.size(), QLatin1Char('0')));
    return (negative ? QLatin1Char('-') : QLatin1Char('+')) + digits;
}

// Writes the key columns of one table into the buffer, in the caller's order.
class KeyWriter
{
public:
    KeyWriter(const QString &table, QString &buf, bool noZeroChars)
        : m_table(table), m_buf(buf), m_noZeroChars(noZeroChars)
    {
    }

    // The source whole, or blanks when it is empty.
    void text(const QString &column, const QString &source)
    {
        mFillRecBuf(m_table, column, 1, m_buf, source, QString(), m_noZeroChars);
    }

    // primary when it is not empty, else fallback, both whole.
    void textOr(const QString &column, const QString &primary, const QString &fallback)
    {
        mFillRecBuf(m_table, column, 1, m_buf, primary, fallback, m_noZeroChars);
    }

    // The column's width of characters from position of primary, or of
    // fallback when primary is empty; returns the width.
    qint16 slice(const QString &column, qint32 position, const QString &primary,
                 const QString &fallback)
    {
        return mFillRecBuf(m_table, column, position, m_buf, primary, fallback, m_noZeroChars);
    }

    void number(const QString &column, const QString &value)
    {
        mFillRecBuf(m_table, column, 0, m_buf, QString(), value, m_noZeroChars);
    }

private:
    QString m_table;
    QString &m_buf;
    bool m_noZeroChars;
};

// The label key's code and size by the kind of the sheet.
void writeLabelKey(KeyWriter &key, const tStartKeySources &sources)
{
    const QString one = QStringLiteral("1");
    if (sources.sTag == kTagField) {
        key.text(QStringLiteral("clab"), sources.txtLabelCode);
        const QString &height = sources.txtLabelHeightSO;
        const QString &length = sources.txtLabelLengthSO;
        key.number(QStringLiteral("lhgt"), height == QLatin1String("0") ? one : height);
        key.number(QStringLiteral("leng"), length == QLatin1String("0") ? one : length);
        return;
    }
    key.text(QStringLiteral("clab"),
             sources.sTag == kTagGroup ? sources.txtGroupLabelCode : sources.txtLabelCodePict);
    key.number(QStringLiteral("lhgt"), one);
    key.number(QStringLiteral("leng"), one);
}

// Package, module and session or menu code out of a zoom target; an
// empty target gives the form's package and module and a blank code.
void writeZoomTarget(KeyWriter &key, const QString &target, const QString &codeColumn)
{
    if (target.isEmpty()) {
        key.text(QStringLiteral("cpac"), gFormContext.sPackage);
        key.text(QStringLiteral("cmod"), gFormContext.sModule);
        key.text(codeColumn, QString());
        return;
    }
    qint32 position = 1;
    position += key.slice(QStringLiteral("cpac"), position, target, QString());
    position += key.slice(QStringLiteral("cmod"), position, target, QString());
    key.slice(codeColumn, position, target, QString());
}

// Version, release and customer of a table, or the form's when the
// host has none for it.
void writeTableVrc(KeyWriter &key, const QString &package, const QString &module,
                   const QString &number, StartKeyLookups *lookups)
{
    QString version;
    QString release;
    QString customer;
    bool found = false;
    if (lookups)
        found = lookups->gbGetTableVrc(package, module, number, kTableVrcMode, version, release,
                                       customer);
    else
        qWarning("Start keys: no table look-up given, the form's VRC is used");
    if (!found) {
        version = gFormContext.sVrcVersion;
        release = gFormContext.sVrcRelease;
        customer = gFormContext.sVrcCustomer;
    }
    key.text(QStringLiteral("vers"), version);
    key.text(QStringLiteral("rele"), release);
    key.text(QStringLiteral("cust"), customer);
}

// The table-field key of the field-name zoom or of the
// zoom-return-field zoom.
void writeTableFieldKey(KeyWriter &key, bool zoomFieldName, const tStartKeySources &sources,
                        StartKeyLookups *lookups)
{
    const QString table = QStringLiteral("kxadv422");
    const QString cpac = QStringLiteral("cpac");
    const QString cmod = QStringLiteral("cmod");
    const QString flno = QStringLiteral("flno");
    const qint32 packageWidth = glGetFieldLength(table, cpac);
    const qint32 moduleWidth = glGetFieldLength(table, cmod);
    const qint32 numberWidth = glGetFieldLength(table, flno);

    QString tableCode;
    QString source;
    if (zoomFieldName) {
        // A field name that begins with its own table code (package and
        // module without digits, then a number) zooms on that table.
        const QString &name = sources.txtFieldName;
        const qint32 codeWidth = packageWidth + moduleWidth + numberWidth;
        const QString prefix = name.left(packageWidth + moduleWidth);
        const bool ownTable = name.size() >= codeWidth
            && isDigitRun(name.mid(packageWidth + moduleWidth, numberWidth))
            && std::none_of(prefix.cbegin(), prefix.cend(), isAsciiDigit);
        tableCode = ownTable ? name.left(codeWidth) : gsMainTable;
    } else {
        tableCode = sources.gsZoomSessionTable;
        source = sources.txtZoomReturnField;
    }

    qint32 position = 1;
    position += key.slice(cpac, position, source, tableCode);
    position += key.slice(cmod, position, source, tableCode);
    key.slice(flno, position, source, tableCode);

    auto codePart = [&](const QString &column, qint32 width) {
        return tableCode.mid(glGetFieldStart(table, column, false) - 1, width);
    };
    writeTableVrc(key, codePart(cpac, packageWidth), codePart(cmod, moduleWidth),
                  codePart(flno, numberWidth), lookups);
}

// The table-field key on the table that the shown field refers to; blank
// package, module and number when it refers to none.
void writeSearchDescKey(KeyWriter &key, StartKeyLookups *lookups)
{
    QString package;
    QString module;
    QString number;
    if (!lookups || !lookups->msGetRefTable(package, module, number)) {
        package.clear();
        module.clear();
        number.clear();
    }
    key.text(QStringLiteral("cpac"), package);
    key.text(QStringLiteral("cmod"), module);
    key.text(QStringLiteral("flno"), number);
    writeTableVrc(key, package, module, number, lookups);
}

// Language, package, module, form code and VRC of the form, in the column
// order of the form table.
void writeFormKey(KeyWriter &key, const QString &language)
{
    key.text(QStringLiteral("clan"), language);
    key.text(QStringLiteral("cpac"), gFormContext.sPackage);
    key.text(QStringLiteral("cmod"), gFormContext.sModule);
    key.text(QStringLiteral("cfrm"), gFormContext.sFormCode);
    key.text(QStringLiteral("vers"), gFormContext.sVrcVersion);
    key.text(QStringLiteral("rele"), gFormContext.sVrcRelease);
    key.text(QStringLiteral("cust"), gFormContext.sVrcCustomer);
}

} // namespace

qint16 mFillRecBuf(const QString &sTableName, const QString &sTableField, qint32 lStartPos,
                   QString &sBuf, const QString &sField1, const QString &sField2, bool bNoZeroChars)
{
    const qint32 start = glGetFieldStart(sTableName, sTableField, bNoZeroChars);
    const qint32 width = glGetFieldLength(sTableName, sTableField);
    if (start < 1 || width < 1)
        return 0;

    QString field2 = sField2;
    qint32 startPos = lStartPos;
    if (startPos == 0) {
        field2 = signedDigits(sField2, width - 1);
        startPos = 1;
    } else if (startPos < 1) {
        startPos = 1;
    }
    if (field2.isEmpty())
        field2 = QString(width, QLatin1Char(' '));

    const QString &source = sField1.isEmpty() ? field2 : sField1;
    QString value = startPos <= source.size() ? source.mid(startPos - 1, width) : QString();
    if (value.size() < width)
        value += QString(width - value.size(), QLatin1Char(' '));

    sBuf = sBuf.left(start - 1) + value + sBuf.mid(start - 1 + width);
    return qint16(width);
}

void mSetKeyInBuf(const QString &sTableName, QString &sBuf, bool bZoomFieldName,
                  const tStartKeySources &sources, StartKeyLookups *lookups)
{
    if (sTableName == QLatin1String("kxadv140_2")) {
        KeyWriter key(QStringLiteral("kxadv140"), sBuf, true);
        key.text(QStringLiteral("clan"), gFormContext.sFormLanguage);
        key.text(QStringLiteral("cpac"), gFormContext.sPackage);
        writeLabelKey(key, sources);
    } else if (sTableName == QLatin1String("kxadv400_2")) {
        KeyWriter key(QStringLiteral("kxadv400"), sBuf, true);
        key.textOr(QStringLiteral("cpac"), sources.txtDomainPackage, gFormContext.sPackage);
        key.text(QStringLiteral("cdom"), sources.txtDomainCode);
    } else if (sTableName == QLatin1String("kxdsk903")) {
        KeyWriter key(QStringLiteral("kxdsk903"), sBuf, true);
        key.text(QStringLiteral("icgp"), QStringLiteral("form_") + gFormContext.sPackage.text());
        key.text(QStringLiteral("icon"), sources.txtIcon);
    } else if (sTableName == QLatin1String("kxadv450_2")) {
        KeyWriter key(QStringLiteral("kxadv450"), sBuf, true);
        key.text(QStringLiteral("clan"), gFormContext.sFormLanguage);
        key.text(QStringLiteral("cpac"), gFormContext.sPackage);
        key.text(QStringLiteral("cmes"), sources.txtMessage);
    } else if (sTableName == QLatin1String("kxadv200_2")) {
        KeyWriter key(QStringLiteral("kxadv200"), sBuf, true);
        writeZoomTarget(key, sources.txtFieldZoomTo, QStringLiteral("cses"));
    } else if (sTableName == QLatin1String("kxadv200_1")) {
        KeyWriter key(QStringLiteral("kxadv200"), sBuf, true);
        key.text(QStringLiteral("cpac"), gFormContext.sPackage);
        key.text(QStringLiteral("cmod"), gFormContext.sModule);
        key.text(QStringLiteral("cses"), gFormContext.sSessionCode);
        key.text(QStringLiteral("vers"), gFormContext.sSessionVrcVersion);
        key.text(QStringLiteral("rele"), gFormContext.sSessionVrcRelease);
        key.text(QStringLiteral("cust"), gFormContext.sSessionVrcCustomer);
    } else if (sTableName == QLatin1String("kxadv300_1")) {
        KeyWriter key(QStringLiteral("kxadv300"), sBuf, true);
        writeFormKey(key,
                     gFormContext.bFormTypeOk ? QStringLiteral("2")
                                              : gFormContext.sFormLanguage.text());
    } else if (sTableName == QLatin1String("kxadv230_1")) {
        KeyWriter key(QStringLiteral("kxadv230"), sBuf, true);
        key.text(QStringLiteral("cpac"), gFormContext.sPackage);
        key.text(QStringLiteral("cmod"), gFormContext.sScriptModule);
        key.text(QStringLiteral("cprs"), gFormContext.sScriptCode);
    } else if (sTableName == QLatin1String("kxadv360_2")) {
        KeyWriter key(QStringLiteral("kxadv360"), sBuf, true);
        key.text(QStringLiteral("clan"), gFormContext.sFormLanguage);
        writeZoomTarget(key, sources.txtFieldZoomTo, QStringLiteral("cmen"));
        key.text(QStringLiteral("parm"), sources.txtZoomToParallelMenus);
    } else if (sTableName == QLatin1String("kxadv422_2")) {
        KeyWriter key(QStringLiteral("kxadv422"), sBuf, true);
        writeTableFieldKey(key, bZoomFieldName, sources, lookups);
    } else if (sTableName == QLatin1String("searchdesc")) {
        KeyWriter key(QStringLiteral("kxadv422"), sBuf, true);
        writeSearchDescKey(key, lookups);
    } else if (sTableName == QLatin1String("kxadv420_1")) {
        KeyWriter key(QStringLiteral("kxadv420"), sBuf, true);
        key.text(QStringLiteral("cpac"), gFormContext.sMainTablePackage);
        key.text(QStringLiteral("cmod"), gFormContext.sMainTableModule);
        key.text(QStringLiteral("flno"), gFormContext.sMainTableNumber);
        key.text(QStringLiteral("vers"), gFormContext.sVrcVersion);
        key.text(QStringLiteral("rele"), gFormContext.sVrcRelease);
        key.text(QStringLiteral("cust"), gFormContext.sVrcCustomer);
    } else if (sTableName == QLatin1String("kxadv300")) {
        KeyWriter key(QStringLiteral("kxadv300"), sBuf, false);
        writeFormKey(key, gFormContext.sFormLanguage);
    }
}

} // namespace qme
