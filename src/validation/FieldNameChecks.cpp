// The checks of the field and picture names, the element, the field type
// and the search field.

#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "model/Items.h"
#include "model/globals.h"
#include "platform/SheetControls.h"
#include "validation/BoxInput.h"
#include "validation/FieldCheckSupport.h"
#include "validation/FieldChecks.h"
#include "validation/HostChecks.h"
#include "validation/SheetCallbacks.h"
#include "validation/globals.h"

namespace qme {

namespace {

const QString kElement = QStringLiteral("txtElement");
const QString kFieldName = QStringLiteral("txtFieldName");
const QString kPictFieldName = QStringLiteral("txtFieldNamePict");
const QString kSearchDesc = QStringLiteral("txtSearchDesc");
const QString kFieldTypeList = QStringLiteral("cboFieldType");

// Text that reads as a number, blanks around it aside: an optional sign,
// then digits with at most one decimal point among them.
bool looksNumeric(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digit = true;
        else if (ch == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// Package, module and table number of a table-field name.
struct TableParts
{
    QString package, module, number;
};

TableParts tableParts(const QString &name)
{
    return {name.left(2), name.mid(2, 3), name.mid(5, 3)};
}

// The table's VRC, when the host knows the table.
struct TableVrc
{
    QString version, release, customer;
};

bool tableVrc(const TableParts &t, TableVrc &vrc)
{
    return gbGetTableVrc(t.package, t.module, t.number, 0, vrc.version, vrc.release, vrc.customer);
}

} // namespace

bool mbValidateElement(SheetControls &c)
{
    const qint32 element = glNumberInText(c.text(kElement).trimmed());
    if (element >= 1 && element <= 999)
        return true;
    gShowCheckMessage(2, 20);
    return false;
}

bool mbValidateFieldType(SheetControls &c)
{
    const QString chosen = c.text(kFieldTypeList);
    bool result = true;
    // Every matching entry reports, as the walk does not stop.
    for (const tEnumEntry &entry : gaFieldTypes) {
        if (entry.sName == QLatin1String("workflow.status") && entry.sDescription == chosen) {
            gShowCheckMessage(2, 44);
            result = false;
        }
    }
    return result;
}

bool mbLooksLikeTableField(const QString &name)
{
    if (name.size() < 9)
        return false;
    return looksNumeric(name.mid(5, 3)) && name.at(8) == QLatin1Char('.');
}

bool mbTableFieldExists(QString &name)
{
    if (!mbLooksLikeTableField(name))
        return false;
    const TableParts table = tableParts(name);
    TableVrc vrc;
    if (!tableVrc(table, vrc))
        return false;
    name = name.mid(9).leftJustified(glGetFieldLength(QStringLiteral("kxadv422"), QStringLiteral("fdnm")));

    QString domainPackage, domainCode, labelCode, referencePath, initialValue;
    qint32 mandatory = 0, elements = 0, further1 = 0, further2 = 0;
    return gbGetTableFieldInfo(table.package, table.module, table.number, vrc.version,
                               vrc.release, vrc.customer, name, domainPackage, domainCode,
                               mandatory, labelCode, referencePath, elements, further1,
                               further2, initialValue);
}

bool mbValidateFieldName(SheetControls &c)
{
    const QString text = gsFieldNameAsKept(c.text(kFieldName));
    c.setText(kFieldName, text);
    // The characters the box lets in: a control character or one that
    // mbIsAscii refuses fails without a message of its own.
    bool result = gbBoxCouldHold(kFieldName, text);

    // The page headers show the name and element, whatever happened.
    const auto showInHeaders = [&c, &text] {
        const QString element = c.text(kElement);
        for (int page = 1; page <= 6; ++page) {
            c.setText(QStringLiteral("lblFieldNameText(%1)").arg(page), text);
            c.setText(QStringLiteral("lblElementText(%1)").arg(page), element);
        }
    };
    // A table-field name the host gave no answer for is refused as it
    // stands: the field stays what it was, its boxes keep what they hold,
    // and the name is not noted, so that the next check asks again.
    const auto notAnswered = [&showInHeaders] {
        showInHeaders();
        return false;
    };

    // A name the load removes is refused whenever it is checked, with the
    // box that names it. It is not noted: the sheet stays as the name before
    // left it, and that name typed back changes nothing.
    if (result && gbLoadRemovesField(text)) {
        gTellLoadRemovesField(text);
        showInHeaders();
        return false;
    }

    if (result && text != gsOldFieldName) {
        SheetCallbacks &sheet = sheetCallbacks();
        const bool wasTableField = sheet.currentIsTableField();
        HostExistence known = HostExistence::Unknown;
        if (mbLooksLikeTableField(text)) {
            QString field = text;
            known = gHostExistence([&field] { return mbTableFieldExists(field); });
            if (known == HostExistence::NotAnswered)
                return notAnswered();
        }
        sheet.setCurrentIsTableField(false);
        if (mbLooksLikeTableField(text)) {
            if (known == HostExistence::Unknown) {
                gShowCheckMessage(2, 27, text);
                result = false;
                sheet.mResetDomainProps();
                bool domainPresent = false;
                sheet.mEnableFields(domainPresent);
            } else {
                const HostAnswerWatch reads;
                if (!sheet.mbGetTableFieldData(text) && !reads.allReal()) {
                    sheet.setCurrentIsTableField(wasTableField);
                    return notAnswered();
                }
                sheet.gSetDomainDefaults();
                const tDomain &domain = gShownDomain();
                if (gbRefusedDataType(domain.lDataType)) {
                    gShowCheckMessage(2, 28, domain.sDataTypeDesc);
                    result = false;
                }
            }
        }
        sheet.mCheckOldField();
        c.setValue(QStringLiteral("chkLinkLabLenToDispLen"), 1);
        sheet.mSetDomainData();
        bool controlShown = c.value(QStringLiteral("chkNoControl")) == 0;
        sheet.mEnableFields(controlShown);
    }

    showInHeaders();
    gsOldFieldName = text;
    return result;
}

bool mbValidatePictFieldName(SheetControls &c)
{
    const QString text = gsFieldNameAsKept(c.text(kPictFieldName));
    c.setText(kPictFieldName, text);
    bool result = gbBoxCouldHold(kPictFieldName, text);
    // A picture is a record of the fields: the load removes it by the same
    // name, which is refused unnoted, whenever it is checked.
    if (result && gbLoadRemovesField(text)) {
        gTellLoadRemovesField(text);
        return false;
    }
    if (result && text != gsOldPictFieldName && mbLooksLikeTableField(text)) {
        QString field = text;
        // A picture must not carry a table field's name, known or not; a
        // name the host gave no answer for is refused unnoted, without a
        // message of its own.
        const HostExistence known = gHostExistence([&field] { return mbTableFieldExists(field); });
        if (known == HostExistence::NotAnswered)
            return false;
        gShowCheckMessage(2, known == HostExistence::Known ? 33 : 27, text);
        result = false;
    }
    gsOldPictFieldName = text;
    return result;
}

bool mbValidateSearchDesc(SheetControls &c)
{
    const QString text = c.text(kSearchDesc);
    if (text.isEmpty())
        return true;

    TableParts table;
    sheetCallbacks().msGetRefTable(table.package, table.module, table.number);
    const QString reference = table.package + table.module + table.number;
    const qint32 field = glShownFieldIndex();
    const QString fieldName = field > 0 ? gaFields[size_t(field)].sFieldName : QString();

    if (text.left(8) == reference) {
        // A look-up the host did not answer neither accepts the text nor
        // says it was not found: refused without a message of its own.
        const HostAnswerWatch answers;
        TableVrc vrc;
        if (!tableVrc(table, vrc))
            return answers.allReal();
        const qint16 answer = glValidateSearchDesc(table.package, table.module, table.number,
                                                   vrc.version, vrc.release, vrc.customer,
                                                   text.mid(9));
        if (!answers.allReal())
            return false;
        if (answer == -2) {
            gShowCheckMessage(2, 38, text);
            return false;
        }
        if (answer != -1)
            return true;
    }
    gShowCheckMessage(2, 37, text, reference, fieldName);
    return false;
}

} // namespace qme
