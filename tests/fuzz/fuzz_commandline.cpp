// The command line as the program receives it: the refusal of short lines
// (gbCheckCommandLine), the reading into the form context
// (mParseCommandLine) and what start-up builds from the form key before it
// asks the host anything: the data-access condition of the design tables
// and the start key of the form's record.
//
// The input is the line itself, read as UTF-8.

#include "FuzzSupport.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/CommandLine.h"
#include "host/HostTables.h"
#include "host/StartKeys.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/globals.h"
#include "store/FormKeyCondition.h"

#include <functional>
#include <memory>

using namespace qme;

namespace {

constexpr const char *kTarget = "commandline";

struct Doubles
{
    fuzz::FuzzPlatform platform;
    test::RecordingMainWindow window;
};

Doubles *doubles = nullptr;

void resetParsedState()
{
    gFormContext = tFormContext();
    gsMainTable.clear();
    gsUserLanguage.clear();
    gsCaller.clear();
    gsToolsVersionArg.clear();
    doubles->window.calls.clear();
}

bool holdsOnly(const QString &text, const std::function<bool(QChar)> &allowed)
{
    for (const QChar c : text) {
        if (!allowed(c))
            return false;
    }
    return true;
}

// What the line's reader promises of a form key it accepted: no control
// character and none of the characters that mean something in conditions
// and key paths, languages of letters, digits and blanks only.
void checkAcceptedKey()
{
    const auto keyChar = [](QChar c) {
        return c.category() != QChar::Other_Control && !QStringLiteral("'\"{},;\\/").contains(c);
    };
    const auto languageChar = [](QChar c) { return c.isLetterOrNumber() || c == u' '; };
    const tFormContext &c = gFormContext;
    for (const QString &value : {c.sPackage.text(), c.sModule.text(), c.sFormCode,
                                 c.sVrcVersion.text(), c.sVrcRelease.text(),
                                 c.sVrcCustomer.text(), gsMainTable}) {
        QME_FUZZ_CHECK(kTarget, holdsOnly(value, keyChar),
                       QStringLiteral("accepted key value \"%1\"").arg(fuzz::printable(value)));
    }
    for (const QString &value :
         {c.sFormLanguage.text(), c.sFormLanl.text(), gsUserLanguage}) {
        QME_FUZZ_CHECK(kTarget, holdsOnly(value, languageChar),
                       QStringLiteral("accepted language \"%1\"").arg(fuzz::printable(value)));
    }
    QME_FUZZ_CHECK(kTarget, c.sFormCode.size() <= 9,
                   QStringLiteral("form code \"%1\" wider than its column").arg(c.sFormCode));
    QME_FUZZ_CHECK(kTarget, gsMainTable.isEmpty() || gsMainTable.size() == 8,
                   QStringLiteral("main table \"%1\"").arg(gsMainTable));
    QME_FUZZ_CHECK(kTarget, gsUserLanguage.size() <= 1,
                   QStringLiteral("user language \"%1\"").arg(gsUserLanguage));
}

// A form key the line's reader accepted must give the design tables'
// condition, with exactly the quotes the condition itself writes.
void checkFormKeyCondition()
{
    gFormContext.sDesignLanguage = gFormContext.sFormLanl.isBlank() ? gFormContext.sFormLanguage
                                                                    : gFormContext.sFormLanl;
    for (const qint32 sequence : {0, 7}) {
        QString condition;
        const bool made = gbFormKeyCondition(QStringLiteral("kxadv301"), condition, sequence);
        QME_FUZZ_CHECK(kTarget, made,
                       QStringLiteral("accepted form key refused as a query condition (form "
                                      "\"%1\", package \"%2\", module \"%3\", VRC \"%4\" \"%5\" "
                                      "\"%6\")")
                           .arg(fuzz::printable(gFormContext.sFormCode),
                                fuzz::printable(gFormContext.sPackage),
                                fuzz::printable(gFormContext.sModule),
                                fuzz::printable(gFormContext.sVrcVersion),
                                fuzz::printable(gFormContext.sVrcRelease),
                                fuzz::printable(gFormContext.sVrcCustomer)));
        QME_FUZZ_CHECK(kTarget, condition.count(u'\'') == 14 && condition.count(u'{') == 1
                           && condition.count(u'}') == 1,
                       QStringLiteral("condition \"%1\"").arg(fuzz::printable(condition)));
    }
}

// The start key of the form's record holds the fixed-width key columns, so
// its length does not depend on the values.
void checkStartKey()
{
    QString key;
    mSetKeyInBuf(QStringLiteral("kxadv300"), key, false);
    static qsizetype expected = -1;
    if (expected < 0) {
        tFormContext saved = gFormContext;
        gFormContext = tFormContext();
        gFormContext.sFormCode = QStringLiteral("1110m0001");
        QString reference;
        mSetKeyInBuf(QStringLiteral("kxadv300"), reference, false);
        expected = reference.size();
        gFormContext = saved;
    }
    QME_FUZZ_CHECK(kTarget, key.size() == expected,
                   QStringLiteral("start key \"%1\" of %2 characters, %3 expected")
                       .arg(fuzz::printable(key))
                       .arg(key.size())
                       .arg(expected));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUpProcess();
    doubles = new Doubles;
    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    resetParsedState();
    setCommandLineSource([line] { return line; });

    const bool accepted = gbCheckCommandLine(line);
    const bool acceptable = line.size() > 8 || line == kDeveloperSwitch;
    QME_FUZZ_CHECK(kTarget, accepted == acceptable,
                   QStringLiteral("line of %1 characters %2")
                       .arg(line.size())
                       .arg(accepted ? QStringLiteral("accepted") : QStringLiteral("refused")));
    if (!accepted) {
        QME_FUZZ_CHECK(kTarget,
                       doubles->window.calls
                           == QStringList({QStringLiteral("unload"), QStringLiteral("end 1")}),
                       QStringLiteral("a refused line ended with ")
                           + doubles->window.calls.join(QStringLiteral(", ")));
        return 0;
    }

    const AutomationStatus status = mParseCommandLine();
    if (!status.ok()) {
        QME_FUZZ_CHECK(kTarget, status.number == 5 || status.number == 6,
                       QStringLiteral("error %1 %2").arg(status.number).arg(status.description));
        return 0;
    }
    checkAcceptedKey();
    checkFormKeyCondition();
    checkStartKey();
    return 0;
}
