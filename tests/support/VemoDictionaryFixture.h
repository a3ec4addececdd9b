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
#include <QString>
#include <QVariantMap>

namespace qme::sim::test {

class VemoDictionaryFixture
{
public:
    // Makes the dictionary. False, with reason() telling why, when the seed
    // cannot be applied. Use as QVERIFY2(fixture.create(), qPrintable(fixture.reason())).
    bool create(int bytesPerChar = 1)
    {
        m_dictionary = Dictionary::open(Dictionary::memoryLocation(), &m_reason);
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
    std::shared_ptr<Dictionary> m_dictionary;
    QString m_reason;
};

} // namespace qme::sim::test
