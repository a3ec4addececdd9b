// The check of the field's domain: a changed domain is asked of the host,
// given to the shown field and applied to the sheet.

#include "model/Domains.h"
#include "model/Records.h"
#include "platform/SheetControls.h"
#include "store/DomainFetchers.h"
#include "validation/FieldCheckSupport.h"
#include "validation/FieldChecks.h"
#include "validation/HostChecks.h"
#include "validation/SheetCallbacks.h"
#include "validation/globals.h"

namespace qme {

namespace {

const QString kDomainNotTaken = QStringLiteral("the domain was not taken");

// What a refusal of the domain names: the field shown.
QString msShownFieldItem()
{
    const qint32 field = glShownFieldIndex();
    return QStringLiteral("the field \"%1\"")
        .arg(field > 0 ? gaFields[size_t(field)].sFieldName.trimmed() : QString());
}

} // namespace

bool mbValidateDomain(SheetControls &c, const QString &packageBox, const QString &codeBox)
{
    const QString package = c.text(packageBox);
    const QString code = c.text(codeBox);
    if (package.isEmpty() || code.isEmpty())
        return true;

    if (package != gsOldDomainPackage || code != gsOldDomainCode) {
        // The typed texts stay and the last accepted domain too, so the
        // next check asks again; a look-up without an answer says nothing
        // of the domain.
        const HostExistence known = gExistenceInHost(c, codeBox);
        if (known == HostExistence::NotAnswered)
            return false;
        if (known == HostExistence::Unknown) {
            gShowCheckMessage(3, 6);
            return false;
        }
        // A definition the host did not give leaves the field and the
        // sheet as they were, the typed texts aside; the next check asks
        // again.
        if (!gbDomainReadFor(giFindOrAddDomain(package + code), msShownFieldItem(),
                             kDomainNotTaken))
            return false;
        // The record takes the domain now; Cancel puts the noted index back.
        if (giSetFieldDomain(glShownFieldIndex(), QString(), package + code) == 0) {
            gShowCheckMessage(3, 5);
            c.setText(packageBox, gsOldDomainPackage);
            c.setText(codeBox, gsOldDomainCode);
            return false;
        }
        if (gsOldDomainCode.isEmpty()) {
            // A field's first domain links its lengths and format to it.
            for (const char *link : {"chkLinkDisplFormatToDomain", "chkLinkMaxDisplLenToDomain",
                                     "chkLinkMaxInpLenToDomain", "chkLinkLabLenToDispLen"})
                c.setValue(QString::fromLatin1(link), 1);
        }
        SheetCallbacks &sheet = sheetCallbacks();
        sheet.gSetDomainDefaults();
        sheet.mSetDomainData();
        gsOldDomainPackage = package;
        gsOldDomainCode = code;
    }

    if (const qint32 field = glShownFieldIndex();
        field > 0 && !gbDomainReadFor(gaFields[size_t(field)].nDomainIndex, msShownFieldItem(),
                                      kDomainNotTaken))
        return false;
    const tDomain &domain = gShownDomain();
    if (gbRefusedDataType(domain.lDataType)) {
        gShowCheckMessage(2, 28, domain.sDataTypeDesc);
        return false;
    }
    return true;
}

} // namespace qme
