#include "FakeModelHost.h"

namespace qme::test {

FakeModelHost::FakeModelHost() : m_previous(installModelHostServices(this)) { }

FakeModelHost::~FakeModelHost()
{
    installModelHostServices(m_previous);
}

bool FakeModelHost::gbCheckTechDocExists(const QString &fieldName)
{
    calls.append(QStringLiteral("docexists ") + fieldName);
    return documentedNames.value(fieldName, false);
}

qint32 FakeModelHost::glKirvOpenObjectSet(const QString &table)
{
    calls.append(QStringLiteral("open ") + table);
    return openAnswer;
}

bool FakeModelHost::gbKirvDelete(qint32 objectSet, const QString &keys)
{
    calls.append(QStringLiteral("delete %1 %2").arg(objectSet).arg(keys));
    return deleteAnswer;
}

qint32 FakeModelHost::glKirvCommit()
{
    calls.append(QStringLiteral("commit"));
    return commitAnswer;
}

qint32 FakeModelHost::glKirvCloseObjectSet(qint32 objectSet)
{
    calls.append(QStringLiteral("close %1").arg(objectSet));
    return 0;
}

QString FakeModelHost::gsTable150Key(qint16 fieldIndex)
{
    return QStringLiteral("key%1").arg(fieldIndex);
}

void FakeModelHost::gFetchDomains()
{
    calls.append(QStringLiteral("fetchdomains"));
    if (onFetchDomains)
        onFetchDomains();
}

void FakeModelHost::gLoadSpecificCommands()
{
    calls.append(QStringLiteral("loadcommands"));
}

} // namespace qme::test
