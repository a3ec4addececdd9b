#pragma once

// One field shown on a sheet in memory, for the field checks: the simulated
// host with the whole seed and the demo form's context, a main tree whose
// selected node is the field "f_1", the sheet's controls in memory (no rules
// run behind them), the recorded sheet callbacks, the field types and data
// types numbered as the host's, and the last accepted values emptied.
//
// Header only, for the test executables of this folder.

#include "../properties/SheetHostFixture.h"
#include "FakeSheetCallbacks.h"
#include "MemorySheetControls.h"
#include "ModelDoubles.h"
#include "model/Domains.h"
#include "model/globals.h"
#include "store/DomainFetchers.h"
#include "validation/globals.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

#include <memory>

namespace qme::test {

class FieldCheckFixture
{
public:
    static constexpr qint32 kField = 1;

    // False, with the reason in reason(), when the host cannot be made.
    bool setUp()
    {
        if (!host.setUp()) {
            m_reason = host.reason();
            return false;
        }
        window = std::make_unique<RecordingMainWindow>();
        window->groups.setSelectedItem(window->groups.add(nullptr, NodeTree::Last,
                                                          QStringLiteral("f_1"), QStringLiteral("field")));
        controls = std::make_unique<MemorySheetControls>();
        sheet = std::make_unique<FakeSheetCallbacks>();

        gaFields.resize(4);
        gaFields[kField].sFieldName = QStringLiteral("dmord100.orno");
        gaFieldTypes = {tEnumEntry(),
                        {QStringLiteral("input"), QStringLiteral("Input"), 1},
                        {QStringLiteral("display"), QStringLiteral("Display"), 2},
                        {QStringLiteral("input.alone"), QStringLiteral("Input only"), 3},
                        {QStringLiteral("display.alone"), QStringLiteral("Display only"), 4},
                        {QStringLiteral("workflow.status"), QStringLiteral("Workflow status"), 5}};
        // The data types as the host describes them, each at its value.
        const char *types[] = {"", "Byte", "Integer", "Long", "Float", "Double", "String",
                               "Enumerated", "Set", "Date", "Text", "Multibyte string", "Time",
                               "Date and time", "Binary"};
        gaDataTypes.clear();
        for (qint32 value = 0; value < qint32(std::size(types)); ++value)
            gaDataTypes.push_back({QString(), QString::fromLatin1(types[value]), value});
        for (int type = 1; type < int(gaFieldTypes.size()); ++type)
            controls->addItem(QStringLiteral("cboFieldType"), gaFieldTypes[size_t(type)].sDescription, type);
        chooseFieldType(QStringLiteral("input"));
        clearOldValues();
        return true;
    }

    void tearDown()
    {
        clearOldValues();
        gaFieldTypes.assign(1, tEnumEntry());
        gaDataTypes.assign(1, tEnumEntry());
        sheet.reset();
        controls.reset();
        window.reset();
        host.tearDown();
    }

    QString reason() const { return m_reason; }

    // Gives the shown field the domain (package and code joined) and loads
    // its definition and constants from the host; the field's domain index.
    qint16 giveDomain(const QString &key)
    {
        const qint16 index = giSetFieldDomain(kField, QString(), key);
        gFetchDomains();
        gFetchEnumConstants();
        return index;
    }

    // Chooses the entry of cboFieldType whose type has this name.
    void chooseFieldType(const QString &name)
    {
        for (int entry = 0; entry < controls->listCount(QStringLiteral("cboFieldType")); ++entry) {
            if (gaFieldTypes[size_t(controls->itemData(QStringLiteral("cboFieldType"), entry))].sName == name)
                controls->setListIndex(QStringLiteral("cboFieldType"), entry);
        }
    }

    // Adds a domain of the demo package with the data type, described as
    // description, and a field of it to the table (package "dm").
    bool addDomain(const QString &code, qint32 dataType, const QString &description)
    {
        return host.dictionary.insert(QStringLiteral("kxadv400"),
                                      {{{"cpac", "dm"}, {"vers", "D01"}, {"rele", "00"}, {"cust", ""},
                                        {"cdom", code}, {"desc", description}, {"leng", 10},
                                        {"lene", 10}, {"difo", ""}, {"digb", 0}, {"diga", 0}}})
            && addDomainData(code, dataType);
    }
    bool addTableField(const QString &module, const QString &table, const QString &field,
                       int number, const QString &domainCode)
    {
        return host.dictionary.insert(QStringLiteral("kxadv422"),
                                      {{{"cpac", "dm"}, {"cmod", module}, {"flno", table},
                                        {"vers", "D01"}, {"rele", "00"}, {"cust", ""},
                                        {"fdnm", field}, {"fdno", number}, {"comb", 2},
                                        {"pacd", "dm"}, {"cdom", domainCode}, {"dept", 0},
                                        {"mand", 2}, {"acti", 1}, {"rfpa", ""}, {"rfmo", ""},
                                        {"rffn", ""}, {"rffd", ""}, {"clab", ""}}});
    }

    // The simulated host's own data of a domain: its data type.
    bool addDomainData(const QString &code, qint32 dataType)
    {
        QSqlQuery insert(host.host->dictionary()->database());
        insert.prepare(QStringLiteral("INSERT INTO sim_domains (cpac, cdom, dtyp, chkb, difl, segm, yesv) "
                                      "VALUES ('dm', ?, ?, 2, 0, 2, 0)"));
        insert.addBindValue(code);
        insert.addBindValue(dataType);
        if (insert.exec())
            return true;
        m_reason = insert.lastError().text();
        return false;
    }

    // The host calls since the last clearCalls(), by function name.
    QStringList calls(const QString &function = QString()) const { return host.calls(function); }
    void clearCalls() { host.host->clearCallLog(); }

    // The messages shown, as "kind.number p1|p2|p3" with empty parameters
    // left off at the end.
    QStringList shown() const
    {
        QStringList texts;
        for (const RecordingMessageService::Record &r : host.messages->records) {
            QStringList params{r.p1, r.p2, r.p3};
            while (!params.isEmpty() && params.last().isEmpty())
                params.removeLast();
            QString text = QStringLiteral("%1.%2").arg(r.kind).arg(r.number);
            if (!params.isEmpty())
                text += QLatin1Char(' ') + params.join(QLatin1Char('|'));
            if (r.buttons != 48)
                text += QStringLiteral(" buttons %1").arg(r.buttons);
            texts << text;
        }
        return texts;
    }

    static void clearOldValues()
    {
        for (QString *value : {&gsOldFieldName, &gsOldMessage, &gsOldDomainPackage, &gsOldDomainCode,
                               &gsOldPictFieldName})
            value->clear();
    }

    SheetHostFixture host;
    std::unique_ptr<RecordingMainWindow> window;
    std::unique_ptr<MemorySheetControls> controls;
    std::unique_ptr<FakeSheetCallbacks> sheet;

private:
    QString m_reason;
};

} // namespace qme::test
