#pragma once

#include <QString>

namespace qme {

// Message box styles and answers, with the values the rest of the program
// passes around (styles combine by addition: vbYesNo + vbQuestion = 36).
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgAnswer : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The title every box without a title of its own carries.
inline const QString kApplicationTitle = QStringLiteral("Ulvex Quillmar Editor");

// Every message box and input box of the program goes through this
// interface, so that tests can answer them.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // Shows text with the buttons and icon of style; an empty title means
    // the application title. Returns the answer (vbOK, vbCancel, vbYes, ...).
    virtual int messageBox(const QString &text, int style, const QString &title) = 0;

    // Asks for one line of text; Cancel gives an empty text.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &preset) = 0;
};

} // namespace qme
