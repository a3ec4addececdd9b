#pragma once

// The message service: every question, error, warning and status line of
// the editor, named by kind and number. A table per kind turns the number
// into a host message code; the text comes from the host in the user
// language (model/TextSource.h), up to three parameters are filled in, and
// the result is shown as a message box or as the main window's status line.

#include "model/Messages.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace qme {

// The package of the host's own tools; its code stands before the codes of
// errors, warnings and status lines.
inline const QString kToolsPackage = QStringLiteral("kx");

// The box shown for a question without a text. A question whose text the
// host could not give for the moment, with nothing to stand in for it, has
// the text source tell that instead (TextSource::tellTextUnavailable); both
// count as Cancel.
inline const QString kQuestionMissingText = QStringLiteral("Error retrieving question");

// ---- Code tables ------------------------------------------------------------------

// Errors (kind 2) by number.
inline const QHash<qint32, QString> gcolErrorCodes = {
    {3, QStringLiteral("qmrs0101")},  {4, QStringLiteral("qmrs0102")},
    {5, QStringLiteral("qmrs0103")},  {6, QStringLiteral("qmrs0104")},
    {7, QStringLiteral("qmrs0110")},  {9, QStringLiteral("qmrs0105")},
    {10, QStringLiteral("qmrs0106")}, {11, QStringLiteral("qmrs0107")},
    {13, QStringLiteral("qmrs0108")}, {14, QStringLiteral("qmrs0109")},
    {15, QStringLiteral("qmrs0114")}, {16, QStringLiteral("qmrs0115")},
    {17, QStringLiteral("qmrs0116")}, {18, QStringLiteral("qmrs0117")},
    {20, QStringLiteral("qmrs0119")}, {21, QStringLiteral("qmrs0120")},
    {22, QStringLiteral("qmrs0121")}, {23, QStringLiteral("qmrs0122")},
    {24, QStringLiteral("qmrs0123")}, {25, QStringLiteral("qmrs0124")},
    {26, QStringLiteral("qmrs0125")}, {27, QStringLiteral("qmrs0126")},
    {28, QStringLiteral("qmrs0127")}, {29, QStringLiteral("qmrs0128")},
    {30, QStringLiteral("qmrs0129")}, {31, QStringLiteral("qmrs0130")},
    {32, QStringLiteral("qmrs0131")}, {33, QStringLiteral("qmrs0132")},
    {34, QStringLiteral("qmrs0133")}, {35, QStringLiteral("qmrs0134")},
    {36, QStringLiteral("qmrs0139")}, {37, QStringLiteral("qmrs0140")},
    {38, QStringLiteral("qmrs0141")}, {39, QStringLiteral("qmrs0146")},
    {40, QStringLiteral("qmrs0148")}, {41, QStringLiteral("qmrs0149")},
    {43, QStringLiteral("qmrs0151")}, {44, QStringLiteral("qmrs0153")},
    {45, QStringLiteral("qmrs0154")},
};

// Warnings (kind 3) by number.
inline const QHash<qint32, QString> gcolWarningCodes = {
    {1, QStringLiteral("qmrs0201")},  {3, QStringLiteral("qmrs0212")},
    {4, QStringLiteral("qmrs0202")},  {5, QStringLiteral("qmrs0203")},
    {6, QStringLiteral("qmrs0204")},  {9, QStringLiteral("qmrs0207")},
    {10, QStringLiteral("qmrs0208")}, {11, QStringLiteral("qmrs0209")},
    {13, QStringLiteral("qmrs0213")}, {14, QStringLiteral("qmrs0214")},
    {15, QStringLiteral("qmrs0217")}, {16, QStringLiteral("qmrs0218")},
    {17, QStringLiteral("advd0014")},
};

// A question (kind 0): its code, used as it is, and the label code of its
// box title (empty: the application title).
struct tQuestionEntry
{
    QString sCode;
    QString sTitleLabel;
};

inline const QHash<qint32, tQuestionEntry> gcolQuestionCodes = {
    {1, {QStringLiteral("qmrs0001"), QStringLiteral("qmfrm.DelGroup")}},
    {2, {QStringLiteral("qmrs0002"), QStringLiteral("qmfrm.DelField")}},
    {3, {QStringLiteral("qmrs0003"), QString()}},
    {4, {QStringLiteral("qmrs0004"), QStringLiteral("qmfrm.DelSpCmd")}},
    {5, {QStringLiteral("qmrs0005"), QStringLiteral("qmfrm.DelSpCmd")}},
    {6, {QStringLiteral("qmrs0006"), QStringLiteral("qmfrm.DelGroup")}},
    {7, {QStringLiteral("qmrs0007"), QStringLiteral("qmfrm.DelField")}},
    {8, {QStringLiteral("qmrs0010"), QString()}},
    {9, {QStringLiteral("qmrs0011"), QString()}},
    {10, {QStringLiteral("qmrs0012"), QString()}},
    {11, {QStringLiteral("qmrs0013"), QString()}},
};

// Status lines (kind 4) by number.
inline const QHash<qint32, QString> gcolStatusCodes = {
    {1, QStringLiteral("qmrs0401")},  {2, QStringLiteral("qmrs0402")},
    {3, QStringLiteral("qmrs0403")},  {5, QStringLiteral("qmrs0405")},
    {6, QStringLiteral("qmrs0406")},  {7, QStringLiteral("qmrs0407")},
    {8, QStringLiteral("qmrs0408")},  {10, QStringLiteral("qmrs0410")},
    {11, QStringLiteral("qmrs0411")},
};

// ---- State of the run -----------------------------------------------------------

// Error and warning texts fetched in this run, by full code ("kx" and the
// code), as they came back: an empty text is kept too. Never cleared.
inline QHash<QString, QString> gcolMessageTexts;

// True while a message box of this service is open.
inline bool gbMessageBoxOpen = false;

// ---- Operations -------------------------------------------------------------------

// The code of an error (kind 2) or warning (kind 3); "" for any other kind
// and for a number without an entry.
QString msGetMessageCode(quint8 kind, qint32 number);

// Fills up to three parameters into a message text: "%n" and "++" become
// CR LF; then "%s" places take p1, p2, p3 in turn, or else "%1$s", "%2$s"
// and "%3$s" take theirs (each only when the one before was there); a text
// with neither gets ":" p1 ", " p2 ", " p3 appended when p1 is not empty.
QString gsFillMessageParameters(const QString &text, const QString &p1 = {}, const QString &p2 = {},
                                const QString &p3 = {});

// Fills the parameters into text and shows it: buttons -1 puts the trimmed
// text into the main window's status line (skipped when no main window is
// installed) and gives 0; otherwise a box with the trimmed text, buttons as
// its style and title (the application title when empty), logged as
// "Message: " and the filled text. Returns the box's answer.
qint16 miShowMessageText(const QString &text, qint16 buttons, const QString &title,
                         const QString &p1, const QString &p2, const QString &p3);

// The service that shows messages with the host's texts through the
// installed TextSource.
//
// A status line's text is fetched once per code within one command (see
// model/CommandScope.h) and taken again for the command's later lines of
// that code, such as the percentages of a store; outside a command it is
// fetched every time. Its parameters are filled in each time.
//
// Fetching a text is itself a host call, and a failing host call raises a
// warning. While a text is being fetched, a message raised meanwhile asks
// the host nothing: it takes its cached text, or else shows its own code
// ("kx" and the code) as the text, with its parameters filled in as usual,
// and nothing is cached for it. So a host that refuses the text calls
// costs a few boxes instead of an endless descent.
class HostTextMessageService : public MessageService
{
public:
    qint32 showMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1,
                       const QString &p2, const QString &p3) override;

private:
    // The text of code in the user language; the code itself while another
    // text is being fetched.
    QString fetchText(const QString &code, qint16 kind);
    // The title label's text; empty while another text is being fetched.
    QString fetchTitle(const QString &labelCode);
    // The status line's text of code, kept for the command running.
    QString statusText(const QString &code);

    bool m_fetching = false;
    // Status-line texts by full code, fetched in the command numbered
    // m_statusCommand.
    QHash<QString, QString> m_statusTexts;
    quint64 m_statusCommand = 0;
};

} // namespace qme
