#pragma once

// The simulated host with a fresh dictionary made from the whole seed, for
// the sheet's rules that ask the host: the demo form's context, the table
// descriptions of a started editor, the platform doubles, a recording
// message service, and the host's picture folder pointed at gsInstallPath.
//
// Header only, for the test executables of this folder.

#include "HostStartupReset.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "host/CallPath.h"
#include "host/globals.h"
#include "model/ModelArrays.h"
#include "model/globals.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QStringList>

namespace qme::test {

class SheetHostFixture
{
public:
    // False, with the reason in reason(), when the dictionary cannot be made.
    bool setUp()
    {
        platform = std::make_unique<TestPlatform>();
        messages = std::make_unique<RecordingMessageService>();
        gsTempPath = platform->files->tempPath();
        gsInstallPath = platform->files->installPath();
        registerTableDescriptions();
        gResetModelArrays();

        gFormContext = tFormContext();
        gFormContext.sPackage = QStringLiteral("dm");
        gFormContext.sModule = QStringLiteral("ord");
        gFormContext.sFormCode = QStringLiteral("1110m0001");
        gFormContext.sSessionCode = QStringLiteral("1110m000");
        gFormContext.sFormLanguage = QStringLiteral("2");
        gFormContext.sDesignLanguage = QStringLiteral("2");
        gFormContext.sVrcVersion = QStringLiteral("D01");
        gFormContext.sVrcRelease = QStringLiteral("00");
        gFormContext.sVrcCustomer = QString();
        gsMainTable = QStringLiteral("dmord100");

        if (!dictionary.create(1, sim::test::VemoDictionaryFixture::Contents::Seeded)) {
            m_reason = dictionary.reason();
            return false;
        }
        host = std::make_shared<sim::VemoSimulator>(dictionary.config());
        goVemoApplication = host;
        answers = sim::CatalogueAnswers::of(*host);
        if (!answers || !answers->setInstallFolder(gsInstallPath).ok()) {
            m_reason = QStringLiteral("the host takes no install folder");
            return false;
        }
        return true;
    }

    void tearDown()
    {
        resetHostStartupGlobals();
        gResetModelArrays();
        answers = nullptr;
        host.reset();
        dictionary = sim::test::VemoDictionaryFixture();
        messages.reset();
        platform.reset();
    }

    QString reason() const { return m_reason; }

    // The texts of the host calls of function (every call when empty)
    // since the log was last cleared.
    QStringList calls(const QString &function = QString()) const
    {
        QStringList texts;
        for (const sim::CallLogEntry &e : host->callLog()) {
            if (e.kind != sim::CallLogEntry::Kind::ExecFunction)
                continue;
            if (function.isEmpty() || e.callText.startsWith(function + QLatin1Char('(')))
                texts << e.callText;
        }
        return texts;
    }

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<RecordingMessageService> messages;
    sim::test::VemoDictionaryFixture dictionary;
    std::shared_ptr<sim::VemoSimulator> host;
    sim::CatalogueAnswers *answers = nullptr;

private:
    QString m_reason;
};

} // namespace qme::test
