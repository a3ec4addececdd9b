#pragma once

// Whether a code typed into the property sheet names an object the host
// knows: a menu, a session, a message or a domain.
//
// Each check splits the code into the key columns of the host's dictionary
// table and pads every part with blanks to its column's width, both read
// from the registered table descriptions, then asks the host through its
// catalogue call. A value that cannot fit its column names nothing: the
// check answers false without asking. A call that fails answers false as
// well, though it says nothing of the object: a caller that acts on "does
// not exist" watches the host's answers (HostAnswerWatch) to tell the two
// apart. The callers' texts are not changed.

#include <QString>

namespace qme {

// A menu code (package, module and menu written together) with its
// parallel number: asked through get.menu.vrc in the form's language.
bool gbMenuExists(const QString &sMenuCode, const QString &sParallelNumber);

// A session code (package, module and session written together): asked
// through get.session.vrc. When the session exists, its main table
// (package, module and number run together) goes into the Tag of the
// property sheet's session-table zoom button; otherwise the Tag stays.
bool gbSessionExists(const QString &sSessionCode);

// A message of a package: asked through get.message.vrc in the form's
// language.
bool gbMessageExists(const QString &sPackage, const QString &sMessageCode);

// A domain of a package: asked through get.domain.vrc.
bool gbDomainExists(const QString &sPackage, const QString &sDomainCode);

} // namespace qme
