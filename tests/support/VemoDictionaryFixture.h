#pragma once

// A fresh dictionary of the simulated host for one test: a private database
// in memory made from the bundled seed, with its own connection, gone with
// the last pointer to it.
//
// Header only: qme_testsupport does not link the simulated host, a test
// that includes this links qme_vemosim itself.

#include "vemosim/Dictionary.h"
#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace qme::sim::test {

class VemoDictionaryFixture
{
public:
    // What the fresh dictionary holds: only the schema and the host's
    // settings (tests add the rows they need), or the whole bundled seed with
    // its texts and demo data.
    enum class Contents { Bare, Seeded };

    // Makes the dictionary. False, with reason() telling why, when the seed
    // cannot be applied. Use as QVERIFY2(fixture.create(), qPrintable(fixture.reason())).
    bool create(int bytesPerChar = 1, Contents contents = Contents::Bare)
    {
        m_dictionary = Dictionary::open(Dictionary::memoryLocation(), &m_reason);
        if (!m_dictionary || !m_dictionary->setBytesPerChar(bytesPerChar))
            return false;
        return contents == Contents::Seeded || emptyTables();
    }

    // The whole bundled seed in a dictionary file at path instead (made
    // when it does not exist), so that a second connection can open it too.
    bool createFile(const QString &path, int bytesPerChar = 1)
    {
        m_dictionary = Dictionary::open(path, &m_reason);
        return m_dictionary && m_dictionary->setBytesPerChar(bytesPerChar);
    }

    Dictionary &dictionary() { return *m_dictionary; }
    const std::shared_ptr<Dictionary> &shared() const { return m_dictionary; }
    QString reason() const { return m_reason; }

    // Inserts rows into table; false, with reason(), at the first row the
    // dictionary does not take.
    bool insert(const QString &table, const QList<QVariantMap> &rows)
    {
        for (const QVariantMap &row : rows) {
            const RowResult result = m_dictionary->insert(table, row);
            if (!result.ok()) {
                m_reason = QStringLiteral("%1: %2").arg(table, result.reason);
                return false;
            }
        }
        return true;
    }

    // A simulator configuration on this dictionary, without a call log.
    VemoSimulator::Config config(int bytesPerChar = 1, ImageMode mode = ImageMode::Padded) const
    {
        VemoSimulator::Config config;
        config.dictionary = m_dictionary;
        config.bytesPerChar = bytesPerChar;
        config.imageMode = mode;
        return config;
    }

private:
    // Removes every row the seed wrote except the seed version and the
    // host's settings.
    bool emptyTables()
    {
        QSqlQuery tables(m_dictionary->database());
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            m_reason = tables.lastError().text();
            return false;
        }
        QStringList names;
        while (tables.next())
            names.append(tables.value(0).toString());
        for (const QString &name : std::as_const(names)) {
            if (name == QLatin1String("sim_meta") || name == QLatin1String("sim_settings"))
                continue;
            QSqlQuery clear(m_dictionary->database());
            // The names come from the database's own catalogue.
            if (!clear.exec(QStringLiteral("DELETE FROM \"%1\"").arg(name))) {
                m_reason = clear.lastError().text();
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<Dictionary> m_dictionary;
    QString m_reason;
};

// The kxadv150 key of a field's technical documentation in the demo form
// "1110m0001" of dm/ord, VRC D01/00, as the dictionary holds it.
inline QVariantList demoDocumentationKey(const QString &fieldName)
{
    return {QStringLiteral("dm"), QStringLiteral("D01"), QStringLiteral("00"), QString(), 4,
            QStringLiteral("ord1110m0001") + fieldName, 2};
}

// The whole row of that documentation with its text.
inline QVariantMap demoDocumentationRow(const QString &fieldName, const QString &text)
{
    const QVariantList key = demoDocumentationKey(fieldName);
    const char *columns[] = {"cpac", "vers", "rele", "cust", "ktex", "rkey", "hdre"};
    QVariantMap row {{QStringLiteral("text"), text}};
    for (qsizetype i = 0; i < key.size(); ++i)
        row.insert(QLatin1String(columns[i]), key.at(i));
    return row;
}

} // namespace qme::sim::test
