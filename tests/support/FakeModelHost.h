#pragma once

// A fake of what the model asks of the host and the store: answers from
// what the test sets and records every request. Installed while it lives.

#include "model/ModelHostServices.h"

#include <functional>

#include <QHash>
#include <QStringList>

namespace qme::test {

class FakeModelHost : public ModelHostServices
{
public:
    FakeModelHost();
    ~FakeModelHost() override;
    FakeModelHost(const FakeModelHost &) = delete;
    FakeModelHost &operator=(const FakeModelHost &) = delete;

    bool gbCheckTechDocExists(const QString &fieldName) override;
    qint32 glKirvOpenObjectSet(const QString &table) override;
    bool gbKirvDelete(qint32 objectSet, const QString &keys) override;
    qint32 glKirvCommit() override;
    qint32 glKirvCloseObjectSet(qint32 objectSet) override;
    QString gsTable150Key(qint16 fieldIndex) override;
    bool gbReadOnly() const override { return readOnly; }
    QString gsMainTable() const override { return mainTable; }
    bool gbMainTableUnavailable() const override { return mainTableUnavailable; }
    void gFetchDomains() override;
    void gLoadSpecificCommands() override;

    // "docexists <name>", "open <table>", "delete <set> <keys>", "commit",
    // "close <set>", "fetchdomains", "loadcommands".
    QStringList calls;

    QHash<QString, bool> documentedNames; // check.tech.doc.exists answers, false when missing
    qint32 openAnswer = 7;
    bool deleteAnswer = true;
    qint32 commitAnswer = 0;
    bool readOnly = false;
    QString mainTable;
    bool mainTableUnavailable = false;
    std::function<void()> onFetchDomains;

private:
    ModelHostServices *m_previous;
};

} // namespace qme::test
