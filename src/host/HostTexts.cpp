#include "host/HostTexts.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/HostFill.h"
#include "model/Log.h"
#include "model/Messages.h"
#include "model/RegistrySettings.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/Prompts.h"

#include <optional>

namespace qme {

namespace {

// The language that stands for the user language.
const QString kUserLanguage = QStringLiteral("0");

// The host tools package, which holds the editor's texts; get.label asks
// for a label of one line up to 60 characters, 1 as the first option.
const QString kToolsPackageCode = QStringLiteral("kx");
constexpr qint16 kLabelLength = 60;
constexpr qint16 kLabelHeight = 1;
constexpr qint16 kLabelOptionA = 1;

// The kind of text get.question.vrc is asked for.
constexpr qint16 kQuestionKind = 2;

// Where the host's answer for a message it does not know carries its mark:
// characters 16 to 25.
constexpr qsizetype kUnknownMarkStart = 15;
const QString kUnknownMark = QStringLiteral("??????????");

const QString kInsertWorkflowLabel = QStringLiteral("qmmnu.InsWorkflow");
constexpr qint32 kWorkflowToolsRelease = 1800;
const QString kFileMenuLabel = QStringLiteral("qmmnu.File");

// Status message 3: the texts are being read from the host.
constexpr qint32 kStatusReadingTexts = 3;
// Warning 1: a label code the host does not know.
constexpr qint32 kWarningUnknownLabel = 1;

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

// A language names a subkey of its own only when it is one letter or digit;
// anything else ("/", "\", "", "22") would name some other key.
bool namesLanguageKey(const QString &language)
{
    return language.size() == 1 && language.at(0).isLetterOrNumber();
}

QString readCopy(const QString &code, const QString &language)
{
    if (!namesLanguageKey(language))
        return QString();
    return gsGetRegString(gsLanguageKey(language), code, QString());
}

QString labelCodeForHost(const QString &code)
{
    const qint32 width = glGetFieldLength(QStringLiteral("kxadv422"), QStringLiteral("clab"));
    if (code.size() >= width)
        return code;
    return code + QString(width - code.size(), QLatin1Char(' '));
}

} // namespace

QString gsLanguageKey(const QString &sLanguage)
{
    return kRegistryKey + QStringLiteral("\\Language.") + sLanguage;
}

QString gsGetText(const QString &sCode, qint16 iKind, QString &sLanguage, qint16 iOption,
                  bool *pStoodIn)
{
    if (pStoodIn)
        *pStoodIn = false;
    const bool mayFallBack = gdValueOfText(sLanguage) == 0.0;
    if (sLanguage == kUserLanguage)
        sLanguage = gsUserLanguage;

    const bool copied = iKind == kTextMessage || iKind == kTextLabel || iKind == kTextQuestion;
    QString copy;
    if (copied)
        copy = readCopy(sCode, sLanguage);

    // A text the host cannot give because another editor or program holds
    // the dictionary is no fault of the text: no box of its own, and the
    // copy an earlier fetch left stands in, else the code.
    std::optional<DictionaryInUseQuiet> quiet;
    if (copied)
        quiet.emplace();
    const DictionaryInUseWatch inUse;
    // Whether the host answered the call: a refusal has been told by the
    // call path's box.
    const HostAnswerWatch answered;

    QString text;
    bool unknownMessage = false;
    switch (iKind) {
    case kTextRecordLength:
        text = QString::number(mGetRecordLength(sCode));
        break;
    case kTextMessage:
        gGetMessage(sCode, sLanguage, text);
        text = gsCutAtNul(text);
        if (text.startsWith(sCode)
            && text.mid(kUnknownMarkStart, kUnknownMark.size()) == kUnknownMark) {
            text = sCode;
            unknownMessage = true;
        }
        break;
    case kTextLabel: {
        qint16 length = kLabelLength;
        qint16 height = kLabelHeight;
        if (glGetLabel(kToolsPackageCode, labelCodeForHost(sCode), sLanguage, text, length, height,
                       kLabelOptionA, iOption)
            != 0)
            text.clear();
        break;
    }
    case kTextQuestion:
        if (gbGetQuestionVrc(sLanguage, kToolsPackageCode, sCode, kQuestionKind, text))
            text = gsCutAtNul(text);
        else
            text.clear();
        break;
    default:
        return QString();
    }

    if (copied && inUse.met()) {
        if (pStoodIn)
            *pStoodIn = true;
        // Whatever shows the stand-in is filled again at its next use.
        gNoteHostAnswerMissed();
        const QString kept = withoutBlanks(copy);
        if (!kept.isEmpty() || iKind == kTextQuestion)
            return kept;
        return sCode;
    }

    const QString result = withoutBlanks(text);
    if (copied && !unknownMessage && !result.isEmpty() && result != withoutBlanks(copy)) {
        if (namesLanguageKey(sLanguage)) {
            gbSaveRegStringCopy(gsLanguageKey(sLanguage), sCode, result, !gbUnattendedRun());
        } else {
            gLogMessage(QStringLiteral("No registry copy of ") + sCode
                        + QStringLiteral(" for the language '") + sLanguage + QLatin1Char('\''));
        }
    }

    // The base language is asked when the host has no text in the language
    // asked, or refused the call. A refusal has been told: the base
    // language's call shows no box for one, so that a host that refuses the
    // text is told once.
    if ((result.isEmpty() || unknownMessage) && mayFallBack && iKind != kTextRecordLength) {
        std::optional<HostRefusalQuiet> toldOnce;
        if (!answered.allReal())
            toldOnce.emplace();
        QString base = kBaseLanguage;
        return gsGetText(sCode, iKind, base, iOption, pStoodIn);
    }
    return result;
}

QString gsGetText(const QString &sCode, qint16 iKind, const QString &sLanguage, qint16 iOption,
                  bool *pStoodIn)
{
    QString language = sLanguage;
    return gsGetText(sCode, iKind, language, iOption, pStoodIn);
}

QString gsGetLabel(const QString &sLabelCode, qint16 iOption, bool *pStoodIn)
{
    if (sLabelCode == kInsertWorkflowLabel && glToolsRelease < kWorkflowToolsRelease)
        return QString();
    if (sLabelCode == kFileMenuLabel
        && withoutBlanks(readCopy(sLabelCode, gsUserLanguage)).isEmpty())
        glShowMessage(kMsgStatus, kStatusReadingTexts, -1);

    QString language = kUserLanguage;
    const QString text = gsGetText(sLabelCode, kTextLabel, language, iOption, pStoodIn);
    if (!text.isEmpty())
        return text;
    if (!gbMissingLabelReported) {
        gbMissingLabelReported = true;
        glShowMessage(kMsgWarning, kWarningUnknownLabel, vbExclamation, sLabelCode);
    }
    return sLabelCode;
}

QString HostTextSource::getText(const QString &code, qint16 kind, QString &language, qint16 option)
{
    bool stoodIn = false;
    const QString text = gsGetText(code, kind, language, option, &stoodIn);
    m_stoodIn = stoodIn;
    return text;
}

QString HostTextSource::getLabel(const QString &code, qint16 option)
{
    // A warning of a missing label fetches its own text on the way: what
    // is noted is this label's.
    bool stoodIn = false;
    const QString text = gsGetLabel(code, option, &stoodIn);
    m_stoodIn = stoodIn;
    return text;
}

void HostTextSource::tellTextUnavailable()
{
    gTellDictionaryInUse(kDictionaryInUseReadText);
}

} // namespace qme
