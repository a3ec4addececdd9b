#pragma once

// One more column of the demo's order headers for the tests of the table
// fields made from it: dmord100.newc, field number 10, of the domain dm
// "newd", a text that the demo design does not use, labelled "dmnewc"
// ("New column") in the size a new table field asks for. The domain's
// length is chosen by the test: the host's domain record holds three digits
// of length, so that get.domains of a longer one is refused, while a length
// that fits gives the field that length.
//
// Header only, for the test executables of this folder.

#include "PlatformDoubles.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/globals.h"
#include "platform/Prompts.h"
#include "vemosim/VemoSimulator.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace qme::test {

inline const QString kNewColumn = QStringLiteral("dmord100.newc");
// The domain key as the editor keeps it: package and code.
inline const QString kNewColumnDomain = QStringLiteral("dmnewd");
// A length the host's domain record cannot hold.
constexpr qint32 kUnanswerableLength = 5000;

// Adds the column to the seeded dictionary. False, with the reason in why,
// when a row could not be written.
inline bool addNewOrderColumn(const sim::test::VemoDictionaryFixture &dictionary, qint32 length,
                              QString *why)
{
    QSqlQuery query(dictionary.shared()->database());
    const QStringList inserts {
        QStringLiteral("INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, \"desc\", leng, lene, "
                       "difo, digb, diga) VALUES ('dm', 'D01', '00', '', 'newd', 'New domain', "
                       "%1, %1, '', 0, 0)")
            .arg(length),
        QStringLiteral("INSERT INTO sim_domains (cpac, cdom, dtyp, chkb, difl, segm, yesv) "
                       "VALUES ('dm', 'newd', 6, 2, 0, 2, 0)"),
        QStringLiteral("INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, "
                       "pacd, cdom, dept, mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES ('dm', "
                       "'ord', '100', 'D01', '00', '', 'newc', 10, 2, 'dm', 'newd', 0, 2, 1, '', "
                       "'', '', '', 'dmnewc')"),
        QStringLiteral("INSERT INTO kxadv140 (clan, cpac, lhgt, vers, rele, cust, clab, \"desc\", "
                       "leng, seak) VALUES ('2', 'dm', 1, 'D01', '00', '', 'dmnewc', 'New column', "
                       "20, 'NEWCOLUMN')"),
    };
    for (const QString &insert : inserts) {
        if (!query.exec(insert)) {
            if (why)
                *why = query.lastError().text();
            return false;
        }
    }
    return true;
}

// The boxes of a read of the new column's domain not answered: in use once
// (injected here), the in-use box; refused for the domain's length, the
// host's box and then the one that names the domain, "\"dmnewd\" " and
// naming.
inline void expectNewColumnDomainNotRead(sim::VemoSimulator &host, ScriptedPrompts &prompts,
                                         bool inUse, bool refused, const QString &naming)
{
    if (inUse) {
        host.injectHostError(kLibExtInt, QStringLiteral("get.domains"), 1,
                             sim::HostError::DictionaryBusy);
        prompts.expectMessage(kDictionaryInUseReadText, vbExclamation | vbOKOnly);
    } else if (refused) {
        prompts.expectMessage(QStringLiteral("The host refused the call get.domains("),
                              vbCritical);
        prompts.expectMessage(QStringLiteral("\"") + kNewColumnDomain + QStringLiteral("\" ")
                                  + naming,
                              vbExclamation | vbOKOnly);
    }
}

} // namespace qme::test
