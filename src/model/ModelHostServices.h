#pragma once

// What the model asks of the host connection and the design store: the
// technical documentation of a field, the data-access calls that delete its
// row, whether the editor only reads, the session's main table, and the
// fetch and load hooks that the
// store connects. The composition root installs the host's implementation;
// tests install a fake.

#include <QString>
#include <QtGlobal>

namespace qme {

class ModelHostServices
{
public:
    virtual ~ModelHostServices() = default;

    // check.tech.doc.exists for fieldName in the form being edited (package,
    // module, form code and VRC of the form context): true when the field
    // has technical documentation.
    virtual bool gbCheckTechDocExists(const QString &fieldName) = 0;

    // Data access: an object set on table (0 when it could not be opened),
    // a delete record for keys appended to the update buffer, the buffer
    // sent with commit (0 when the host took it), and the set closed.
    virtual qint32 glKirvOpenObjectSet(const QString &table) = 0;
    virtual bool gbKirvDelete(qint32 objectSet, const QString &keys) = 0;
    virtual qint32 glKirvCommit() = 0;
    virtual qint32 glKirvCloseObjectSet(qint32 objectSet) = 0;

    // The key pairs of the documentation row of the field in slot fieldIndex.
    virtual QString gsTable150Key(qint16 fieldIndex) = 0;

    // True when the editor only reads the form: the model then changes
    // nothing in the host, such as the documentation row of a deleted field.
    virtual bool gbReadOnly() const = 0;

    // The session's main table as one code, or empty; and whether the
    // features that need it are off.
    virtual QString gsMainTable() const = 0;
    virtual bool gbMainTableUnavailable() const = 0;

    // Fetches the definitions of the domains that have none yet.
    virtual void gFetchDomains() = 0;
    // Loads the form commands of the design.
    virtual void gLoadSpecificCommands() = 0;
};

// Returns the previous services so that callers can restore them.
ModelHostServices *installModelHostServices(ModelHostServices *services);
// The installed services; none installed is a programming error.
ModelHostServices &modelHostServices();

} // namespace qme
