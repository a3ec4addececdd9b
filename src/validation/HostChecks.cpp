#include "validation/HostChecks.h"

#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/ExistenceChecks.h"
#include "model/Items.h"
#include "model/Messages.h"
#include "platform/SheetControls.h"
#include "validation/Ascii.h"
#include "validation/FieldCheckSupport.h"
#include "validation/ZoomTypes.h"
#include "validation/globals.h"

namespace qme {

namespace {

const QString kMessage = QStringLiteral("txtMessage");
const QString kZoomTo = QStringLiteral("txtFieldZoomTo");
const QString kParallelMenus = QStringLiteral("txtZoomToParallelMenus");
const QString kReturnField = QStringLiteral("txtZoomReturnField");
const QString kSessionTableZoom = QStringLiteral("cmdZoomSessionTable");
const QString kDomainPackage = QStringLiteral("txtDomainPackage");
const QString kDomainCode = QStringLiteral("txtDomainCode");
const QString kIcon = QStringLiteral("txtIcon");
const QString kParentTable = QStringLiteral("txtParentTable");
const QString kSelection = QStringLiteral("chkSelection");

const QString kSessionZoom = QStringLiteral("session");
// A menu is asked for with this parallel number, whatever the box holds.
const QString kFirstParallelMenu = QStringLiteral("1");

constexpr qint32 kUnknownMessage = 9; // qmrs0207
constexpr qint32 kUnknownSession = 13; // qmrs0213
constexpr qint32 kUnknownMenu = 14; // qmrs0214
constexpr qint32 kForeignReturnField = 15; // qmrs0114
constexpr qint32 kUnknownIcon = 36; // qmrs0139
constexpr qint32 kUnknownParentTable = 43; // qmrs0151

// The session's main table is read with its VRC.
constexpr qint16 kSessionWithMainTable = 1;

bool zoomsToSession(const SheetControls &controls)
{
    return gsChosenZoomType(controls) == kSessionZoom;
}

} // namespace

// The main table of the session the zoom target names, "" when the host
// does not know the session or the session has none. The target is split by the widths and
// start positions of the sessions' dictionary table.
QString gsMainTableOfSession(const QString &target)
{
    const QString sessions = QStringLiteral("kxadv200");
    const QString packageColumn = QStringLiteral("cpac");
    const QString moduleColumn = QStringLiteral("cmod");
    const QString sessionColumn = QStringLiteral("cses");

    const QString package = target.left(glGetFieldLength(sessions, packageColumn));
    const QString module = target.mid(glGetFieldStart(sessions, moduleColumn, false) - 1,
                                      glGetFieldLength(sessions, moduleColumn));
    const QString session = target.mid(glGetFieldStart(sessions, sessionColumn, false) - 1)
                                .leftJustified(glGetFieldLength(sessions, sessionColumn));

    QString version, release, customer;
    QString tablePackage, tableModule, tableNumber;
    qint16 sessionType = 0;
    if (!gbGetSessionVrc(package, module, session, kSessionWithMainTable, version, release,
                         customer, tablePackage, tableModule, tableNumber, sessionType))
        return QString();
    // A session without a main table answers blank columns: no table.
    return (tablePackage + tableModule + tableNumber).trimmed();
}

HostExistence gExistenceInHost(SheetControls &controls, const QString &sControlName)
{
    return gHostExistence([&] { return mbExistsInHost(controls, sControlName); });
}

bool mbExistsInHost(SheetControls &controls, const QString &sControlName)
{
    if (sControlName == kMessage) {
        // The existence check pads its arguments; the form's package is
        // handed over as a copy of its own.
        const QString package = gFormContext.sPackage;
        return gbMessageExists(package, controls.text(kMessage));
    }
    if (sControlName == kZoomTo) {
        const QString target = controls.text(kZoomTo);
        if (!zoomsToSession(controls))
            return gbMenuExists(target, kFirstParallelMenu);
        return gbSessionExists(target);
    }
    if (sControlName == kDomainCode)
        return gbDomainExists(controls.text(kDomainPackage), controls.text(kDomainCode));
    return false;
}

bool mbValidateMessage(SheetControls &controls)
{
    const QString code = controls.text(kMessage);
    if (code != gsOldMessage && !code.isEmpty()) {
        const HostExistence known = gExistenceInHost(controls, kMessage);
        if (known == HostExistence::NotAnswered)
            return false;
        if (known == HostExistence::Unknown) {
            gShowCheckMessage(kMsgWarning, kUnknownMessage, code, gFormContext.sPackage,
                              QString());
            controls.setText(kMessage, gsOldMessage);
            return false;
        }
    }
    gsOldMessage = controls.text(kMessage);
    return true;
}

// The host is asked when the target or its parallel menus changed since the
// last accepted target, which the sheet's fill notes as the record holds
// it. A refusal gives the box (and for a menu the parallel menus) back
// that last accepted text; a look-up without an answer changes neither.
bool mbValidateFieldZoomTo(SheetControls &controls)
{
    const QString target = controls.text(kZoomTo);
    const bool changed
        = controls.text(kParallelMenus) != gsOldParallelMenus || target != gsOldFieldZoomTo;
    if (changed && !target.isEmpty()) {
        const HostExistence known = gExistenceInHost(controls, kZoomTo);
        if (known == HostExistence::NotAnswered)
            return false;
        if (known == HostExistence::Unknown) {
            if (zoomsToSession(controls)) {
                gShowCheckMessage(kMsgWarning, kUnknownSession, target, QString(), QString());
            } else {
                controls.setText(kParallelMenus, gsOldParallelMenus);
                gShowCheckMessage(kMsgWarning, kUnknownMenu, target + controls.text(kParallelMenus),
                                  QString(), QString());
            }
            controls.setText(kZoomTo, gsOldFieldZoomTo);
            return false;
        }
        // A field of another session's table cannot be returned; the same
        // session asked again keeps its return field.
        if (zoomsToSession(controls) && target != gsOldFieldZoomTo)
            controls.setText(kReturnField, QString());
    }
    gsOldFieldZoomTo = controls.text(kZoomTo);
    gsOldParallelMenus = controls.text(kParallelMenus);
    return true;
}

// Only a session zoom returns a table field, and only one of the session's
// main table. The box keeps its text lower-cased, also when refused.
bool mbValidateZoomReturnField(SheetControls &controls)
{
    if (!mbIsAscii(controls.text(kReturnField)))
        return false;
    const QString field = controls.text(kReturnField).toLower();
    controls.setText(kReturnField, field);

    if (controls.enabled(kSessionTableZoom) && field != gsOldZoomReturnField && !field.isEmpty()
        && gbIsTableFieldName(field)) {
        if (gsZoomSessionTable.isEmpty() && !controls.text(kZoomTo).trimmed().isEmpty()) {
            const HostAnswerWatch answers;
            const QString table = gsMainTableOfSession(controls.text(kZoomTo));
            // No answer names no table: the next check asks again.
            if (!answers.allReal())
                return false;
            gsZoomSessionTable = table;
        }
        if (field.section(QLatin1Char('.'), 0, 0) != gsZoomSessionTable) {
            gShowCheckMessage(kMsgError, kForeignReturnField, field, gsZoomSessionTable, QString());
            return false;
        }
    }
    gsOldZoomReturnField = controls.text(kReturnField);
    return true;
}

// Asked on every check: the icon keeps no last accepted name. A refused
// name stays for the box's own handler to deal with.
bool mbValidateIcon(SheetControls &controls)
{
    const QString icon = controls.text(kIcon);
    if (icon.isEmpty())
        return true;
    const QString group = gsFormImageGroup();
    const HostExistence known = gHostExistence([&] { return gbValidateIconName(group, icon); });
    if (known != HostExistence::Unknown)
        return known == HostExistence::Known;
    gShowCheckMessage(kMsgError, kUnknownIcon, icon, group, QString());
    return false;
}

// Only a selection group has a parent table. The text is split by position
// whatever its length, so an empty or short text is asked for as it is.
bool mbValidateParentTable(SheetControls &controls)
{
    if (controls.value(kSelection) == 0)
        return true;
    const QString table = controls.text(kParentTable);
    const HostExistence known = gHostExistence(
        [&] { return gbCheckTableExists(table.mid(0, 2), table.mid(2, 3), table.mid(5, 3)); });
    if (known != HostExistence::Unknown)
        return known == HostExistence::Known;
    gShowCheckMessage(kMsgError, kUnknownParentTable, table, QString(), QString());
    return false;
}

} // namespace qme
