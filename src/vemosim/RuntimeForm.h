#pragma once

// The runtime form the simulated host makes of a stored form design when
// ext.dump.form dumps it, in the host's own format, and what the host's
// sessions read back from it.
//
// Format. One JSON object:
//
//   {"form": {<the form's kxadv300 row>},
//    "language": "<the design language the rows were read in>",
//    "kxadv315": [<group rows>], "kxadv301": [<field rows>],
//    "kxadv308": [<placement rows>], "kxadv302": [<field text rows>],
//    "kxadv316": [<form-command rows>]}
//
// Each row is an object of every stored column and its value (texts
// without trailing blanks, numbers as numbers), in key order.
//
// Structure. A design makes a runtime form only when its links resolve
// (runtimeFormFaults): the root group (grpi 1) is there; a group's pare,
// prev, next and chld name a group of the form; a group's fld1 and a
// placement row's pare, next and chld name the omod of a field row; a
// placement row's grpi names a group; and field and placement rows come
// in pairs of the same sequ. A link of 0 names nothing.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qme::sim {

// The design tables of a runtime form, in the order the format lists them.
const QStringList &runtimeFormTables();

// The design rows of one form: table name to its rows in key order.
using DesignRows = QHash<QString, QList<QVariantMap>>;

// Why rows make no runtime form, one reason per fault found, in the
// order: root group, group links, placement links, unpaired rows. Empty
// when they make one.
QStringList runtimeFormFaults(const DesignRows &rows);

// The runtime form of a form (its kxadv300 row), read in language, as
// indented JSON text.
QString runtimeFormJson(const QVariantMap &form, const QString &language, const DesignRows &rows);

// One field of a runtime form as a session shows it.
struct RuntimeFormField
{
    qint64 group = 0; // grpi of its placement row
    QString name; // fldn
    qint64 element = 0;
    qint64 column = 0; // xpos
    qint64 line = 0; // ypos
    qint64 omod = 0;

    bool operator==(const RuntimeFormField &other) const = default;
};

// The fields of a runtime form in omod order (the order of the form's
// tree), with the group of each field's placement row (0 when it has
// none). Empty for a text that is no runtime form.
QList<RuntimeFormField> runtimeFormFields(const QString &runtimeForm);

} // namespace qme::sim
