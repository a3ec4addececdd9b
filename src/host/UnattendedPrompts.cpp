/*
 * A gate object stands in front of the platform's prompts and asks gbUnattendedRun at each box
 * whether to pass it on or to log it and answer at once. Installing keeps the former prompts in
 * m_shown and puts the gate into the platform services; removing reverses both. A changed mode
 * therefore takes effect at the next box, without a new install.
 */
#include "host/UnattendedPrompts.h"

#include "host/globals.h"
#include "model/Log.h"
#include "platform/Platform.h"

namespace qme {

namespace {

// The buttons of a box style, without its icon and default button.
constexpr int kButtonMask = 0x0F;

QString answerName(int answer)
{
    switch (answer) {
    case vbNo: return QStringLiteral("No");
    case vbCancel: return QStringLiteral("Cancel");
    case vbAbort: return QStringLiteral("Abort");
    default: return QStringLiteral("OK");
    }
}

class UnattendedPrompts : public Prompts
{
public:
    int messageBox(const QString &text, int style, const QString &title) override
    {
        if (!gbUnattendedRun())
            return m_shown->messageBox(text, style, title);
        const int answer = giUnattendedAnswer(style);
        gLogMessage(QStringLiteral("Box not shown, answered ") + answerName(answer)
                    + QStringLiteral(": ") + gsLogLine(text));
        return answer;
    }

    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override
    {
        if (!gbUnattendedRun())
            return m_shown->inputBox(prompt, title, preset);
        gLogMessage(QStringLiteral("Input box not shown, answered with nothing: ")
                    + gsLogLine(prompt));
        return QString();
    }

    Prompts *m_shown = nullptr; // the platform's prompts it stands in front of
};

UnattendedPrompts &gate()
{
    static UnattendedPrompts prompts;
    return prompts;
}

} // namespace

int giUnattendedAnswer(int style)
{
    // The mask leaves the button set alone: style 0x24 becomes 4, so an icon or default button
    // does not change the answer.
    switch (style & kButtonMask) {
    case vbYesNoCancel:
    case vbYesNo:
        return vbNo;
    case vbOKCancel:
    case vbRetryCancel:
        return vbCancel;
    case vbAbortRetryIgnore:
        return vbAbort;
    default:
        return vbOK;
    }
}

void gInstallUnattendedPrompts()
{
    PlatformServices services = installedPlatform();
    // Wrapping the gate in itself would make an attended box call itself without end.
    if (!services.prompts || services.prompts == &gate())
        return;
    gate().m_shown = services.prompts;
    services.prompts = &gate();
    installPlatform(services);
}

void gRemoveUnattendedPrompts()
{
    PlatformServices services = installedPlatform();
    // Prompts installed over the gate since then stay in place, and m_shown is kept.
    if (services.prompts != &gate())
        return;
    services.prompts = gate().m_shown;
    gate().m_shown = nullptr;
    installPlatform(services);
}

} // namespace qme
