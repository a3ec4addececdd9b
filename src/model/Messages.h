#pragma once

#include <QString>
#include <QtGlobal>

namespace qme {

// Message kinds.
enum MessageKind : quint8 {
    kMsgQuestion = 0,
    kMsgError = 2,
    kMsgWarning = 3,
    kMsgStatus = 4,
};

// Shows one message of the program: a question, error, warning or status
// line named by kind and number, with up to three parameters. buttons is a
// message box style; -1 puts the text into the main window's status bar.
// Returns the answer of the box (0 for a status line).
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual qint32 showMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1,
                               const QString &p2, const QString &p3) = 0;
};

// Returns the previous service so that callers can restore it.
MessageService *installMessageService(MessageService *service);

qint32 glShowMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1 = {},
                     const QString &p2 = {}, const QString &p3 = {});

// A stand-in that shows "message <kind>.<number>" and its parameters, until
// the texts are fetched from the host.
class PlainMessageService : public MessageService
{
public:
    qint32 showMessage(quint8 kind, qint32 number, qint16 buttons, const QString &p1,
                       const QString &p2, const QString &p3) override;
};

} // namespace qme
