#pragma once

// Where the message service gets its texts: the host holds every message,
// question and label text of the editor. The host connection implements it
// and the composition root installs it.

#include <QString>
#include <QtGlobal>

namespace qme {

// Kinds of host texts.
enum TextKind : qint16 {
    kTextRecordLength = 2, // the record length of a table description, in decimal
    kTextMessage = 3,
    kTextLabel = 4,
    kTextQuestion = 5,
};

class TextSource
{
public:
    virtual ~TextSource() = default;

    // The text of code in language, blanks removed at both ends. A
    // language "0" stands for the user language and is replaced by it in
    // the caller's variable. option is handed to the host for labels.
    virtual QString getText(const QString &code, qint16 kind, QString &language, qint16 option) = 0;

    // The label's text in the user language, or the code itself when the
    // host has none.
    virtual QString getLabel(const QString &code, qint16 option) = 0;

    // True when the text last given could not be had from the host for the
    // moment and something else stood in for it (a copy of an earlier
    // fetch, or the code): it is shown, but not kept for later.
    virtual bool lastTextStoodIn() const { return false; }

    // Tells the user that the host could not answer for the moment, where
    // a text is needed that nothing stood in for (a question); at most once
    // a command.
    virtual void tellTextUnavailable() { }
};

// Returns the previous source so that callers can restore it.
TextSource *installTextSource(TextSource *source);
// The installed source; none installed is a programming error.
TextSource &textSource();

} // namespace qme
