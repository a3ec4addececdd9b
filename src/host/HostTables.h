#pragma once

// The catalogue of every host table and column set the editor describes, and
// the two start-up steps that register it.

#include <vector>

#include <QString>
#include <QtGlobal>

namespace qme {

// When a column belongs to its description.
enum class ColumnCondition {
    Always,
    SessionTiv1075, // only when the session script's TIV is 1075 or more
    BackendGeneration5, // only when the backend generation is 5 or more
};

struct tDescribedColumn
{
    QString sName;
    // In host characters; a multibyte column is registered times the bytes per character.
    qint32 lWidth = 0;
    qint16 iType = 0; // 6 fixed text, 11 multibyte text
    ColumnCondition condition = ColumnCondition::Always;
};

struct tDescribedTable
{
    QString sName;
    qint16 iTableNumber = 0;
    bool bFormTable = false; // registered by gInitFormTableDescriptions
    std::vector<tDescribedColumn> columns; // in sequence order, from 1
};

// Every description, read-only: names, table numbers and columns with all
// conditional columns listed. What the registry holds after start-up follows
// from it with the bytes per character and the conditions applied.
const std::vector<tDescribedTable> &gHostTableCatalogue();

// The width a placeholder for the column needs, from the catalogue itself:
// multibyte columns times the bytes per character (at least 1). For calls
// made before the column's description is registered, such as the texts of
// messages shown while the start-up completes the form context. 0 when the
// catalogue has no such column.
qint32 glCatalogueColumnWidth(const QString &table, const QString &column);

// Registers the form and session tables ("kxadv200", "kxadv300"): their
// numbers first, then their columns. Runs before the form context is read.
void gInitFormTableDescriptions();

// Registers every other description: the numbers first, then the columns;
// "kxadv315" zb_tabp and zb_selg only when glSessionTiv is 1075 or more,
// "kxadv308" zb_uuid only when glGetBackendGeneration() is 5 or more. Then
// logs "Field Data Loaded". Runs once the supported form version is known.
void gInitTableDescriptions();

} // namespace qme
