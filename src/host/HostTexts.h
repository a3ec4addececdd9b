#pragma once

// The host's texts: messages, labels and questions in the user language,
// with the fallback to the base language "2" and a per-language copy of
// every text in the registry; and the record length of a table description
// as text, for the readers of rows.

#include "model/TextSource.h"

#include <QString>
#include <QtGlobal>

namespace qme {

// The base language, asked when the user language has no text.
inline const QString kBaseLanguage = QStringLiteral("2");

// Set when the first missing label of the run has been reported.
inline bool gbMissingLabelReported = false;

// The text of code in language, blanks removed at both ends. Kinds:
// kTextRecordLength (the record length of the description named by code, in
// decimal), kTextMessage, kTextLabel (option goes to get.label as its second
// option), kTextQuestion; any other kind gives "".
//
// A language "0" is replaced by gsUserLanguage in the caller's variable.
// When the language given reads as the number 0 ("0", or a text not
// beginning with a digit) and the host has no text, the text of the base
// language is given instead; a record length never falls back. A message
// the host does not know gives its code. A text of kinds 3 to 5 that the
// host cannot give because the dictionary is in use shows no box: its copy
// in the registry stands in, else its code ("" for a question), with no
// fallback to the base language; *pStoodIn, when given, then says so (and
// is false for a text the host gave).
//
// A new or changed text of kinds 3 to 5 is copied into the registry, under
// the subkey "Language." and the language asked, with the code as the value
// name. Only a language of one letter or digit names such a subkey; for any
// other the copy is not written and the log says so.
QString gsGetText(const QString &sCode, qint16 iKind, QString &sLanguage, qint16 iOption,
                  bool *pStoodIn = nullptr);
// The same for a language the caller does not keep.
QString gsGetText(const QString &sCode, qint16 iKind, const QString &sLanguage, qint16 iOption,
                  bool *pStoodIn = nullptr);

// The label's text in the user language. "qmmnu.InsWorkflow" gives "" for a
// tools release below 1800 without asking the host. Before "qmmnu.File" is
// asked while the registry holds no copy of it in the user language, status
// message 3 says that the texts are being read. A label the host does not
// have gives its code; the first one of the run is reported with warning 1.
// *pStoodIn as for gsGetText.
QString gsGetLabel(const QString &sLabelCode, qint16 iOption, bool *pStoodIn = nullptr);

// The registry key that holds the copies of the texts of language.
QString gsLanguageKey(const QString &sLanguage);

// The message service's access to the host texts.
class HostTextSource : public TextSource
{
public:
    QString getText(const QString &code, qint16 kind, QString &language, qint16 option) override;
    QString getLabel(const QString &code, qint16 option) override;
    bool lastTextStoodIn() const override { return m_stoodIn; }
    // The in-use answer of the call path (kDictionaryInUseReadText), once a
    // command.
    void tellTextUnavailable() override;

private:
    bool m_stoodIn = false;
};

} // namespace qme
