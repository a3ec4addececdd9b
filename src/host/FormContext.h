#pragma once

#include "model/FixedText.h"

#include <QString>
#include <QtGlobal>

namespace qme {

// The form being edited, its version-and-release context (VRC) and the
// session that shows it. The command line fills its key; the start-up
// completes it from the host.
struct tFormContext
{
    FixedText<2> sPackage;           // key column cpac
    FixedText<3> sModule;            // key column cmod; blank: no form chosen yet
    QString sFormCode;               // key column cfrm, at most 9 characters
    FixedText<1> sFormLanguage;      // key column clan
    FixedText<1> sFormLanl;          // the form record's own language column lanl
    FixedText<1> sDesignLanguage;    // language of the design rows' keys
    FixedText<4> sVrcVersion;        // key column vers
    FixedText<2> sVrcRelease;        // key column rele
    FixedText<4> sVrcCustomer;       // key column cust
    FixedText<2> sMainTablePackage;
    FixedText<3> sMainTableModule;
    FixedText<3> sMainTableNumber;
    FixedText<4> sTableVrcVersion;
    FixedText<2> sTableVrcRelease;
    FixedText<4> sTableVrcCustomer;
    FixedText<3> sScriptModule;
    FixedText<9> sScriptCode;
    bool bFormTypeOk = false;        // the session was described in the form's own VRC
    FixedText<8> sSessionCode;       // the form code without its last character
    QString sSessionVrcVersion;
    FixedText<2> sSessionVrcRelease;
    FixedText<4> sSessionVrcCustomer;
    qint16 iSessionType = 0;         // 1 and 5: sessions with a main table
    FixedText<1> sEditMode;          // blank, "r", "a", "i" or "w"
    QString sFormDescription;
    QString sAutomationClass;        // class name of the automation object
    QString sBackendVersion;
    qint16 iStartArgument = 0;       // the number after ";" behind the session type
};

} // namespace qme
