#include "model/MessageService.h"

#include "model/CommandScope.h"
#include "model/Log.h"
#include "model/MainWindowServices.h"
#include "model/TextSource.h"
#include "platform/Platform.h"

namespace qme {

namespace {

// The user language, as the host texts understand it.
const QString kUserLanguage = QStringLiteral("0");

// The option of every text the service asks for.
constexpr qint16 kTextOption = 11;

const QString kLineBreak = QStringLiteral("\r\n");

// The text without blanks (the space character only) at either end.
QString withoutBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Replaces every occurrence of what by with, searching again from the start
// after each replacement.
void replaceAll(QString &text, const QString &what, const QString &with)
{
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what))
        text.replace(at, what.size(), with);
}

// Replaces the first occurrence of what; false when there is none.
bool replaceFirst(QString &text, const QString &what, const QString &with)
{
    const qsizetype at = text.indexOf(what);
    if (at < 0)
        return false;
    text.replace(at, what.size(), with);
    return true;
}

qint32 noCode(quint8 kind, qint32 number)
{
    gLogMessage(QStringLiteral("Message without code: kind %1, number %2").arg(kind).arg(number));
    return 0;
}

} // namespace

QString msGetMessageCode(quint8 kind, qint32 number)
{
    if (kind == kMsgError)
        return gcolErrorCodes.value(number);
    if (kind == kMsgWarning)
        return gcolWarningCodes.value(number);
    return QString();
}

QString gsFillMessageParameters(const QString &text, const QString &p1, const QString &p2,
                                const QString &p3)
{
    QString filled = text;
    replaceAll(filled, QStringLiteral("%n"), kLineBreak);
    replaceAll(filled, QStringLiteral("++"), kLineBreak);

    const QString s = QStringLiteral("%s");
    if (replaceFirst(filled, s, p1)) {
        if (replaceFirst(filled, s, p2))
            replaceFirst(filled, s, p3);
    } else if (replaceFirst(filled, QStringLiteral("%1$s"), p1)) {
        if (replaceFirst(filled, QStringLiteral("%2$s"), p2))
            replaceFirst(filled, QStringLiteral("%3$s"), p3);
    } else if (!p1.isEmpty()) {
        filled += QLatin1Char(':') + p1 + QStringLiteral(", ") + p2 + QStringLiteral(", ") + p3;
    }
    return filled;
}

qint16 miShowMessageText(const QString &text, qint16 buttons, const QString &title,
                         const QString &p1, const QString &p2, const QString &p3)
{
    const QString filled = gsFillMessageParameters(text, p1, p2, p3);
    if (buttons == -1) {
        if (MainWindowServices *mainWindow = installedMainWindowServices())
            mainWindow->setStatusText(withoutBlanks(filled));
        return 0;
    }
    const bool wasOpen = gbMessageBoxOpen;
    gbMessageBoxOpen = true;
    const int answer = prompts().messageBox(withoutBlanks(filled), buttons,
                                            title.isEmpty() ? kApplicationTitle : title);
    gbMessageBoxOpen = wasOpen;
    gLogMessage(QStringLiteral("Message: ") + filled);
    return qint16(answer);
}

QString HostTextMessageService::fetchText(const QString &code, qint16 kind)
{
    if (m_fetching)
        return code;
    m_fetching = true;
    QString language = kUserLanguage;
    const QString text = textSource().getText(code, kind, language, kTextOption);
    m_fetching = false;
    return text;
}

QString HostTextMessageService::fetchTitle(const QString &labelCode)
{
    if (m_fetching)
        return QString();
    m_fetching = true;
    const QString title = textSource().getLabel(labelCode, kTextOption);
    m_fetching = false;
    return title;
}

QString HostTextMessageService::statusText(const QString &code)
{
    const quint64 command = gCommandNumber();
    if (command != m_statusCommand) {
        m_statusTexts.clear();
        m_statusCommand = command;
    }
    if (command != 0) {
        const auto kept = m_statusTexts.constFind(code);
        if (kept != m_statusTexts.constEnd())
            return kept.value();
    }
    // A text asked while another is being fetched is only its code: not
    // the host's text, so not kept. One the host could not give for the
    // moment has a stand-in, which serves the rest of the command: asking
    // again would only wait again.
    const bool fetched = !m_fetching;
    const QString text = fetchText(code, kTextMessage);
    if (command != 0 && fetched && gCommandNumber() == command)
        m_statusTexts.insert(code, text);
    return text;
}

qint32 HostTextMessageService::showMessage(quint8 kind, qint32 number, qint16 buttons,
                                           const QString &p1, const QString &p2, const QString &p3)
{
    QString title;
    QString text;
    if (kind == kMsgQuestion) {
        const tQuestionEntry question = gcolQuestionCodes.value(number);
        if (!question.sCode.isEmpty()) {
            if (!question.sTitleLabel.isEmpty())
                title = fetchTitle(question.sTitleLabel);
            text = fetchText(question.sCode, kTextQuestion);
        }
        if (text.isEmpty()) {
            // A question the host could not give for the moment is not
            // asked: the user learns why, and it counts as Cancel, so that
            // the command is not carried out.
            const bool unavailable = !question.sCode.isEmpty() && textSource().lastTextStoodIn();
            const bool wasOpen = gbMessageBoxOpen;
            gbMessageBoxOpen = true;
            if (unavailable)
                textSource().tellTextUnavailable();
            else
                prompts().messageBox(kQuestionMissingText, vbOKOnly, kApplicationTitle);
            gbMessageBoxOpen = wasOpen;
            return vbCancel;
        }
    } else if (kind == kMsgStatus) {
        const QString code = gcolStatusCodes.value(number);
        if (code.isEmpty())
            return noCode(kind, number);
        text = statusText(kToolsPackage + code);
    } else {
        const QString code = msGetMessageCode(kind, number);
        if (code.isEmpty())
            return noCode(kind, number);
        const QString key = kToolsPackage + code;
        const auto cached = gcolMessageTexts.constFind(key);
        if (cached != gcolMessageTexts.constEnd()) {
            text = cached.value();
        } else if (m_fetching) {
            text = key;
        } else {
            text = fetchText(key, kTextMessage);
            if (!textSource().lastTextStoodIn()) {
                gcolMessageTexts.insert(key, text);
            } else if (text == key && buttons != -1) {
                // The host could not give the text for the moment and
                // nothing but its code stood in: a box with the bare code
                // tells nothing. The user learns once that the host could
                // not answer (nothing more when the command has told it).
                const bool wasOpen = gbMessageBoxOpen;
                gbMessageBoxOpen = true;
                textSource().tellTextUnavailable();
                gbMessageBoxOpen = wasOpen;
                return vbCancel;
            }
        }
    }
    return miShowMessageText(text, buttons, title, p1, p2, p3);
}

} // namespace qme
