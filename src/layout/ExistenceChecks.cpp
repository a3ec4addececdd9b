/*
 * Cuts typed codes into key parts by the registered column widths, fills them with blanks where
 * needed and turns the answer of the host's lookup into true or false. The menu and session checks
 * split one joined code by position, while the message and domain checks get the package
 * separately. A value too long for its column ends the check before the host is called. Only the
 * session check leaves something behind: the tag of the zoom button, set after a successful
 * lookup.
 */
#include "layout/ExistenceChecks.h"

#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "model/PropertySheetServices.h"

#include <optional>

namespace qme {

namespace {

const QString kMenus = QStringLiteral("kxadv360");
const QString kSessions = QStringLiteral("kxadv200");
const QString kMessages = QStringLiteral("kxadv450");
const QString kDomains = QStringLiteral("kxadv400");

// The widths of these columns are looked up per table, so a package or module is measured by the
// table of the object being checked.
const QString kLanguage = QStringLiteral("clan");
const QString kPackage = QStringLiteral("cpac");
const QString kModule = QStringLiteral("cmod");
const QString kMenu = QStringLiteral("cmen");
const QString kParallelNumber = QStringLiteral("parm");
const QString kSession = QStringLiteral("cses");
const QString kMessage = QStringLiteral("cmes");
const QString kDomain = QStringLiteral("cdom");

// The options the checks pass with their calls.
constexpr qint16 kMenuOption = 1;
constexpr qint16 kSessionOption = 1;
constexpr qint16 kDomainOption = 0;

// The value followed by blanks up to the column's width; nothing when the
// value is longer than the column, since no row can hold it.
std::optional<QString> padded(const QString &value, const QString &table, const QString &column)
{
    // With a width of 4, "ab" becomes "ab" and two blanks, and "abcde" gives nothing. An empty
    // value becomes four blanks and is still a value to ask for.
    const qint32 width = glGetFieldLength(table, column);
    if (value.size() > width)
        return std::nullopt;
    // leftJustified() does not cut a longer string by default, so the length test above has to
    // come first.
    return value.leftJustified(width);
}

} // namespace

bool gbMenuExists(const QString &sMenuCode, const QString &sParallelNumber)
{
    const qint32 packageWidth = glGetFieldLength(kMenus, kPackage);
    const qint32 moduleWidth = glGetFieldLength(kMenus, kModule);
    if (sMenuCode.size() > packageWidth + moduleWidth + glGetFieldLength(kMenus, kMenu))
        return false;

    // The code holds the record's key without its language: the module
    // starts where it starts in a record, less the language column.
    const qint32 moduleStart
        = glGetFieldStart(kMenus, kModule, false) - glGetFieldLength(kMenus, kLanguage);
    // Starts count from 1 and mid() from 0, hence the "- 1". If the language is 1 wide and the
    // module starts at 4 in the record, moduleStart is 3 and the module is cut from offset 2.
    const QString package = sMenuCode.left(packageWidth);
    const QString module = sMenuCode.mid(moduleStart - 1, moduleWidth);
    const std::optional<QString> menu
        = padded(sMenuCode.mid(moduleStart - 1 + moduleWidth), kMenus, kMenu);
    const std::optional<QString> parallelNumber = padded(sParallelNumber, kMenus, kParallelNumber);
    if (!menu || !parallelNumber)
        return false;

    // The lookup fills these as well, but only its yes or no is used.
    QString version, release, customer;
    return gbGetMenuVrc(package, module, *menu, *parallelNumber, kMenuOption, version, release,
                        customer);
}

bool gbSessionExists(const QString &sSessionCode)
{
    const qint32 packageWidth = glGetFieldLength(kSessions, kPackage);
    const qint32 moduleWidth = glGetFieldLength(kSessions, kModule);
    if (sSessionCode.size() > packageWidth + moduleWidth + glGetFieldLength(kSessions, kSession))
        return false;

    // A code that reaches into its session part has filled package and module to their full
    // widths, so only the last part is padded.
    const QString package = sSessionCode.left(packageWidth);
    const QString module = sSessionCode.mid(packageWidth, moduleWidth);
    const std::optional<QString> session
        = padded(sSessionCode.mid(packageWidth + moduleWidth), kSessions, kSession);
    if (!session)
        return false;

    // Of all the values the lookup fills, only the three table parts are used afterwards, joined
    // into the zoom tag.
    QString version, release, customer;
    QString tablePackage, tableModule, tableNumber;
    qint16 sessionType = 0;
    if (!gbGetSessionVrc(package, module, *session, kSessionOption, version, release, customer,
                         tablePackage, tableModule, tableNumber, sessionType))
        return false;
    // The sheet takes the main table from here when the user zooms to it.
    propertySheetServices().setZoomSessionTableTag(tablePackage + tableModule + tableNumber);
    return true;
}

bool gbMessageExists(const QString &sPackage, const QString &sMessageCode)
{
    // Nothing has to be split here, so each argument is measured against its own column, and one
    // that is too long is enough to end the check.
    const std::optional<QString> package = padded(sPackage, kMessages, kPackage);
    const std::optional<QString> message = padded(sMessageCode, kMessages, kMessage);
    if (!package || !message)
        return false;
    return gbGetMessageVrc(*package, *message);
}

bool gbDomainExists(const QString &sPackage, const QString &sDomainCode)
{
    const std::optional<QString> package = padded(sPackage, kDomains, kPackage);
    const std::optional<QString> domain = padded(sDomainCode, kDomains, kDomain);
    if (!package || !domain)
        return false;
    QString version, release, customer, description;
    return gbGetDomainVrc(*package, *domain, kDomainOption, version, release, customer,
                          description);
}

} // namespace qme
