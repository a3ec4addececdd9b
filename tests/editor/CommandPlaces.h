#pragma once

// Where each form command of the model stands: on a field, on a group, a
// session command, or marked for deletion; and the rule that a command
// stays with the node the user sees it on. The sequences of the host-fault
// sweep (HostFaultSequences.h) hold every command of a sequence, and its
// Save, to that rule.
//
// A node is known within a run by its slot (a field or picture) or its
// element (a group), which no command renumbers, together with what the
// user sees of it (a field's name and element, a group's label code), so
// that a node made in the slot of one that went is another node. No
// command the sequences give renames a field or changes a group's label
// code.

#include "model/Records.h"
#include "model/globals.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <tuple>

namespace qme::test {

struct CommandPlace
{
    enum Kind { Session, Field, Group, Deleted };
    Kind kind = Session;
    // The slot of the field, the element of the group; 0 otherwise.
    qint32 index = 0;
    // What the user sees of the node, for the node's identity and the log.
    QString node;
    QString text; // the command's text, for the log

    bool sameNode(const CommandPlace &other) const
    {
        return kind == other.kind && index == other.index && node == other.node;
    }
    QString described() const
    {
        switch (kind) {
        case Session:
            return QStringLiteral("a session command");
        case Deleted:
            return QStringLiteral("marked for deletion");
        case Field:
            return QStringLiteral("on field %1 (%2)").arg(index).arg(node);
        case Group:
            return QStringLiteral("on group %1 (%2)").arg(index).arg(node);
        }
        return QString();
    }
};

// What the user sees of the field in slot, empty when the slot holds no
// live field.
inline QString fieldIdentity(qint32 slot)
{
    if (slot <= 0 || size_t(slot) >= gaFields.size() || gaFields[size_t(slot)].lFieldId != slot)
        return QString();
    const tField &f = gaFields[size_t(slot)];
    return QStringLiteral("%1[%2]").arg(f.sFieldName).arg(f.iElement);
}

// What the user sees of the group in element index, empty when the
// element holds no group; the form (element 0) is the form.
inline QString groupIdentity(qint32 index)
{
    if (index == 0)
        return gaGroups.empty() ? QString() : QStringLiteral("the form");
    if (index < 0 || size_t(index) >= gaGroups.size() || gaGroups[size_t(index)].Grpi != index + 1)
        return QString();
    return QStringLiteral("group ") + gaGroups[size_t(index)].sLabelCode;
}

inline QString commandTypeOf(const tSpecificCommand &c)
{
    return size_t(c.nCommandType) < gaCommandTypes.size() ? gaCommandTypes[c.nCommandType].sName
                                                          : QString();
}

// Every form command in use, by its serial number (sern): where it stands.
inline QMap<qint16, CommandPlace> commandPlaces()
{
    QMap<qint16, CommandPlace> places;
    for (size_t i = 1; i < gaSpecificCommands.size(); ++i) {
        const tSpecificCommand &c = gaSpecificCommands[i];
        if (c.nSpecificCommandId < 0)
            continue;
        CommandPlace place;
        place.text = c.sSpecificCommand;
        const QString type = commandTypeOf(c);
        if (c.lLinkId == -1) {
            place.kind = CommandPlace::Deleted;
        } else if (type == QLatin1String("field")) {
            place.kind = CommandPlace::Field;
            place.index = c.lFieldId;
            place.node = fieldIdentity(c.lFieldId);
        } else if (type == QLatin1String("group")) {
            place.kind = CommandPlace::Group;
            place.index = c.Grpi;
            place.node = groupIdentity(c.Grpi);
        }
        places.insert(c.nSequenceNumber, place);
    }
    return places;
}

// Whether the node of place is in the model as place names it.
inline bool nodeStands(const CommandPlace &place)
{
    if (place.kind == CommandPlace::Field)
        return !place.node.isEmpty() && fieldIdentity(place.index) == place.node;
    if (place.kind == CommandPlace::Group)
        return !place.node.isEmpty() && groupIdentity(place.index) == place.node;
    return false;
}

// What a command (or a Save) did to the form commands' places that the
// user never asked for, from the places before it and the model after it:
// a command on a node moved to another node, or became a session command
// while its node still stands; a session command put on a node; a command
// marked for deletion back in use; a command on a node that is not in the
// model; a field linked to a command that is marked for deletion, is no
// field command or is another field's. A command the user deletes with its
// node, or keeps as a session command, goes with the node; a command new
// in the list (read after a session of Tools > Form commands that added
// it) is the host's. With nodesMadeAnew (Generate form: every node it
// makes is new, whatever its slot and name) a command may become a
// session command while a node like its own stands.
inline QStringList commandPlaceFindings(const QMap<qint16, CommandPlace> &before,
                                        bool nodesMadeAnew = false)
{
    QStringList findings;
    const QMap<qint16, CommandPlace> after = commandPlaces();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const CommandPlace &now = it.value();
        const QString named = QStringLiteral("the form command \"%1\" (sern %2)").arg(now.text).arg(it.key());
        const auto was = before.constFind(it.key());
        const bool same = was != before.cend() && was.value().sameNode(now);
        // Told once: by the command that put it there.
        if ((now.kind == CommandPlace::Field || now.kind == CommandPlace::Group) && now.node.isEmpty()
            && !same)
            findings << named + QStringLiteral(" stands on a %1 the model does not hold (%2)")
                                    .arg(now.kind == CommandPlace::Field ? QStringLiteral("field slot")
                                                                         : QStringLiteral("group element"))
                                    .arg(now.index);
        if (was == before.cend() || same)
            continue;
        const CommandPlace &then = was.value();
        const QString moved = named + QStringLiteral(" was %1 and is %2")
                                          .arg(then.described(), now.described());
        switch (then.kind) {
        case CommandPlace::Deleted:
            findings << moved + QStringLiteral(": a deleted command came back");
            break;
        case CommandPlace::Session:
            if (now.kind != CommandPlace::Deleted)
                findings << moved + QStringLiteral(": a session command went onto a node");
            break;
        case CommandPlace::Field:
        case CommandPlace::Group:
            if (now.kind == CommandPlace::Deleted)
                break;
            if (now.kind == CommandPlace::Session) {
                if (!nodesMadeAnew && nodeStands(then))
                    findings << moved + QStringLiteral(" though its node stands");
                break;
            }
            findings << moved + QStringLiteral(": it moved to another node");
            break;
        }
    }
    for (qint32 slot = 1; slot <= giNrOfFields && size_t(slot) < gaFields.size(); ++slot) {
        const tField &f = gaFields[size_t(slot)];
        if (f.lFieldId != slot || f.lCommandIndex < 0)
            continue;
        const QString field = QStringLiteral("field %1 (%2)").arg(slot).arg(fieldIdentity(slot));
        if (size_t(f.lCommandIndex) >= gaSpecificCommands.size()
            || gaSpecificCommands[size_t(f.lCommandIndex)].nSpecificCommandId < 0) {
            findings << field + QStringLiteral(" links to no form command in use (%1)").arg(f.lCommandIndex);
            continue;
        }
        const tSpecificCommand &c = gaSpecificCommands[size_t(f.lCommandIndex)];
        if (c.lLinkId == -1)
            findings << field + QStringLiteral(" links to the form command \"%1\", which is marked "
                                               "for deletion")
                                    .arg(c.sSpecificCommand);
        else if (commandTypeOf(c) != QLatin1String("field") || c.lFieldId != slot)
            findings << field + QStringLiteral(" links to the form command \"%1\", which is %2")
                                    .arg(c.sSpecificCommand,
                                         commandPlaces().value(c.nSequenceNumber).described());
    }
    return findings;
}

// What the host holds of the form (cpac dm, cmod ord, cfrm form) that no
// design the editor stores leaves: a text row (kxadv302) or a placement
// row (kxadv308) of a slot without its field row (kxadv301); a field
// command (kxadv316) whose sequ is the omod of no field row, or a group
// command whose sequ is the number of no group row. database: the
// simulated host's.
inline QStringList strayRowFindings(const QSqlDatabase &database, const QString &form)
{
    QStringList findings;
    const auto rows = [&](const QString &select, const QVariantList &binds) {
        QStringList found;
        QSqlQuery query(database);
        query.prepare(select);
        for (const QVariant &bind : binds)
            query.addBindValue(bind);
        if (!query.exec())
            qFatal("the stray row check could not read the host: %s",
                   qPrintable(query.lastError().text()));
        while (query.next())
            found << query.value(0).toString();
        return found;
    };
    const QString sameForm = QStringLiteral(
        "o.clan = t.clan AND o.cpac = t.cpac AND o.vers = t.vers AND o.rele = t.rele "
        "AND o.cust = t.cust AND o.cmod = t.cmod AND o.cfrm = t.cfrm");
    const QString ofForm = QStringLiteral("t.cpac = 'dm' AND t.cmod = 'ord' AND t.cfrm = ?");
    for (const char *table : {"kxadv302", "kxadv308"}) {
        for (const QString &sequ :
             rows(QStringLiteral("SELECT t.sequ FROM %1 t WHERE %2 AND NOT EXISTS (SELECT 1 FROM "
                                 "kxadv301 o WHERE %3 AND o.sequ = t.sequ) ORDER BY t.sequ")
                      .arg(QLatin1String(table), ofForm, sameForm),
                  {form}))
            findings << QStringLiteral("the host holds a %1 row of slot %2, which has no field row")
                            .arg(QLatin1String(table), sequ);
    }
    const auto typeValue = [](const char *name) {
        for (size_t i = 0; i < gaCommandTypes.size(); ++i) {
            if (gaCommandTypes[i].sName == QLatin1String(name))
                return qint32(i);
        }
        return qint32(-1);
    };
    for (const auto &[type, table, column] :
         {std::tuple {"field", "kxadv301", "omod"}, {"group", "kxadv315", "grpi"}}) {
        const qint32 btyp = typeValue(type);
        if (btyp < 0)
            continue;
        for (const QString &command :
             rows(QStringLiteral("SELECT t.mscf || ' (sern ' || t.sern || ', sequ ' || t.sequ || ')' "
                                 "FROM kxadv316 t WHERE %1 AND t.btyp = ? AND NOT EXISTS (SELECT 1 "
                                 "FROM %2 o WHERE %3 AND o.%4 = t.sequ) ORDER BY t.sern")
                      .arg(ofForm, QLatin1String(table), sameForm, QLatin1String(column)),
                  {form, btyp}))
            findings << QStringLiteral("the host holds the %1 command %2, whose %1 it does not hold")
                            .arg(QLatin1String(type), command);
    }
    return findings;
}

} // namespace qme::test
