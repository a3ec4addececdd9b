// Domains: get.domain.info, get.domain.vrc, vemo.format and the two batch
// calls the enumeration cache needs, get.domains and get.enum.set.

#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswersSupport.h"
#include "vemosim/HostCatalog.h"
#include "vemosim/RecordImage.h"

namespace qme::sim {

using namespace answers;

namespace {

// Answers the host's domain calls from the simulated catalogue: the attributes or VRC of one
// domain, a format check, and two batch calls that rewrite a text buffer naming many domains.
// registerDomainAnswers ties a handler to each call name. Whole domain keys are split by packageOf
// and codeOf, and findDomain then gathers what is known of the domain. The batch handlers walk
// their buffer and have domainRecord or enumAnswer build each part as a record image. A failed
// lookup travels up as a HandlerResult and ends the call, while an unknown domain is an ordinary
// answer.
const QString kDomains400 = QStringLiteral("kxadv400");

// A domain key: the package (2 characters) and the domain code (12).
constexpr qsizetype kPackageWidth = 2;
constexpr qsizetype kDomainKeyWidth = 14;
// The description language of the enumeration constants.
const QString kEnumLanguage = QStringLiteral("2");

// Host Booleans in record images.
constexpr qint64 kYes = 1;
constexpr qint64 kNo = 2;

// What the host knows of a domain: its kxadv400 row merged with its domain
// data. Empty when it lacks either.
struct Domain
{
    // Set when a lookup itself failed. Callers test it before known, because a failed lookup also
    // leaves known false and would otherwise pass for a missing domain.
    std::optional<HandlerResult> failure;
    QVariantMap row;
    bool known = false;
};

// Needs a row in both tables. When either has none, the result has no failure, known stays false
// and row stays empty, so callers never see half a domain.
Domain findDomain(const Dictionary &dictionary, const QString &package, const QString &code)
{
    Domain domain;
    const Rows definition = selectRows(dictionary, kDomains400, {package, code});
    if (definition.failure) {
        domain.failure = definition.failure;
        return domain;
    }
    if (definition.rows.isEmpty())
        return domain;
    const Rows data = querySim(dictionary,
                               QStringLiteral("SELECT dtyp, chkb, difl, segm, yesv FROM "
                                              "sim_domains WHERE cpac = ? AND cdom = ?"),
                               {package, code});
    if (data.failure) {
        domain.failure = data.failure;
        return domain;
    }
    if (data.rows.isEmpty())
        return domain;
    domain.row = definition.rows.first();
    // The merge replaces values under equal names, so a column present in both rows ends up with
    // the sim_domains value.
    domain.row.insert(data.rows.first());
    domain.known = true;
    return domain;
}

// A domain key split into package and code, the code trimmed.
QString packageOf(const QString &key)
{
    return withoutTrailingBlanks(key.left(kPackageWidth));
}

// Takes everything behind the package, however long, so a caller holding a longer record must
// first cut it to the key width, as domainRecord does. Blanks go from both ends here, whereas
// packageOf drops trailing ones only.
QString codeOf(const QString &key)
{
    return key.mid(kPackageWidth).trimmed();
}

// Whether a display format holds only what the host's formats are made
// of: letters, digits, blanks and . , : ; / - + % ( ).
bool isDisplayFormat(const QString &format)
{
    // An empty format passes, since no character fails the test; vemo.format still answers 0 for
    // it because its size is 0.
    static const QString marks = QStringLiteral(" .,:;/-+%()");
    for (const QChar c : format) {
        if (!c.isLetter() && !c.isDigit() && !marks.contains(c))
            return false;
    }
    return true;
}

// The number of constants of a domain.
std::optional<HandlerResult> countConstants(const Dictionary &dictionary, const QString &package,
                                            const QString &code, qint64 *count)
{
    // Fetches the constants' rows and counts them. The count is written on success only, so the
    // caller's variable keeps its value after a failure.
    const Rows constants = selectRows(dictionary, QStringLiteral("kxadv401"), {package, code});
    if (constants.failure)
        return constants.failure;
    *count = constants.rows.size();
    return std::nullopt;
}

// One 63-character domainset record answered for the request record.
std::optional<HandlerResult> domainRecord(const Dictionary &dictionary, const QString &request,
                                          QString *answer)
{
    // The request may carry more than the key; whatever follows the first 14 characters is ignored
    // and replaced by the answer.
    const QString key = request.left(kDomainKeyWidth);
    const Domain domain = findDomain(dictionary, packageOf(key), codeOf(key));
    if (domain.failure)
        return domain.failure;
    const ImageLayout *layout = findImageLayout(QStringLiteral("domainset"));
    // An unknown domain still gets a record of full length, so that the records behind it keep
    // their places. With a record length of 63, the key fills positions 0 to 13, "-1" stands at 14
    // and 15, and fitToLength makes up the other 47.
    if (!domain.known) {
        *answer = fitToLength(fitToLength(key, kDomainKeyWidth) + QStringLiteral("-1"),
                              layout->recordLength(dictionary.bytesPerChar()));
        return std::nullopt;
    }
    qint64 constants = 0;
    if (const auto failure = countConstants(dictionary, packageOf(key), codeOf(key), &constants))
        return failure;
    const QVariantMap &row = domain.row;
    // The two flags are translated on the way out: a stored 1 becomes kYes and any other value
    // kNo, which is 2 and not 0. The key goes in as requested, not as the trimmed parts used for
    // the lookups.
    const ImageWrite image = writeRecordImage(layout->name,
                                              {{"pacd", key},
                                               {"dtyp", numberOf(row, "dtyp")},
                                               {"chkb", numberOf(row, "chkb") == 1 ? kYes : kNo},
                                               {"difo", textOf(row, "difo")},
                                               {"digb", numberOf(row, "digb")},
                                               {"diga", numberOf(row, "diga")},
                                               {"leng", numberOf(row, "leng")},
                                               {"difl", numberOf(row, "difl")},
                                               {"segm", numberOf(row, "segm") == 1 ? kYes : kNo},
                                               {"ncns", constants}},
                                              dictionary.bytesPerChar(), ImageMode::Padded);
    if (!image.ok())
        return hostError(image.error, QStringLiteral("domain %1: %2").arg(key, image.reason));
    *answer = image.image;
    return std::nullopt;
}

// The answer of one get.enum.set request of extent characters for the
// domain key: its header and as many of its constants, in value order, as
// the request holds room for.
std::optional<HandlerResult> enumAnswer(const Dictionary &dictionary, ImageMode mode,
                                        const QString &key, qsizetype extent, QString *answer)
{
    const QString package = packageOf(key);
    const QString code = codeOf(key);
    const Domain domain = findDomain(dictionary, package, code);
    if (domain.failure)
        return domain.failure;
    const int bytesPerChar = dictionary.bytesPerChar();
    const ImageLayout *layout = findImageLayout(QStringLiteral("enum set"));
    // The header is the part sent once per domain; the rest of the layout's record length is what
    // each constant takes. This split holds only while cpac, cdom and yesv are the first columns
    // of the layout.
    const int header = layout->column(QStringLiteral("cpac"))->width
        + layout->column(QStringLiteral("cdom"))->width
        + layout->column(QStringLiteral("yesv"))->width;
    const int perConstant = layout->recordLength(bytesPerChar) - header;
    // The yes value counts only for a check box domain; others, and unknown ones, send 0.
    const qint64 yes
        = domain.known && numberOf(domain.row, "chkb") == 1 ? numberOf(domain.row, "yesv") : 0;

    QList<QVariantMap> constants;
    if (domain.known) {
        const Rows found = selectRows(dictionary, QStringLiteral("kxadv401"), {package, code});
        if (found.failure)
            return found.failure;
        constants = found.rows;
    }
    // The extent includes the header, and a constant that would fit only partly is dropped. If the
    // header were 20 and a constant 60, an extent of 200 would hold (200 - 20) / 60 = 3 constants
    // and one of 199 only 2. An extent no longer than the header leaves room for none.
    const qsizetype room = extent > header ? (extent - header) / perConstant : 0;
    // Cut before the descriptions are read, so no lookup is spent on constants that will not be
    // sent.
    if (constants.size() > room)
        constants.resize(room);

    // One map serves all images of the domain: the header columns stay fixed while the loop below
    // overwrites the three constant columns.
    QVariantMap row {{"cpac", package}, {"cdom", code},      {"yesv", yes},
                     {"cnst", 0},       {"ctnm", QString()}, {"edes", QString()}};
    // Written as a complete record with blank constant columns, of which only the header part is
    // kept. This happens even without constants, so an unknown or empty domain answers with its
    // header alone.
    const ImageWrite headerImage = writeRecordImage(layout->name, row, bytesPerChar, mode);
    if (!headerImage.ok())
        return hostError(headerImage.error, QStringLiteral("%1: %2").arg(key, headerImage.reason));
    *answer = headerImage.image.left(header);
    for (const QVariantMap &constant : std::as_const(constants)) {
        const Rows description
            = selectRows(dictionary, QStringLiteral("kxadv402"),
                         {package, code, numberOf(constant, "cnst"), kEnumLanguage});
        if (description.failure)
            return description.failure;
        row.insert("cnst", numberOf(constant, "cnst"));
        row.insert("ctnm", textOf(constant, "ctnm"));
        // A constant without a description in that language is still sent, with an empty text.
        row.insert("edes",
                   description.rows.isEmpty() ? QString()
                                              : textOf(description.rows.first(), "edes"));
        const ImageWrite image = writeRecordImage(layout->name, row, bytesPerChar, mode);
        if (!image.ok())
            return hostError(image.error, QStringLiteral("%1: %2").arg(key, image.reason));
        *answer += image.image.mid(header);
    }
    return std::nullopt;
}

} // namespace

// The get.enum.set handler keeps a reference to host and uses it at each call, so host must
// outlive the registered handlers.
void registerDomainAnswers(CatalogueAnswers &host)
{
    // get.domain.info(domain, 0, 0, B format, 0, 0, 0, 0): data type,
    // check box (1 or 0), display format, digb, diga, leng, lene; else 1.
    host.registerLookup(
        kExtInt, QStringLiteral("get.domain.info"), {TI, NO, NO, TO, NO, NO, NO, NO},
        [](Dictionary &dictionary, const CallArgs &args) {
            const QString key = args.text(0);
            const Domain domain = findDomain(dictionary, packageOf(key), codeOf(key));
            if (domain.failure)
                return *domain.failure;
            if (!domain.known)
                return returning(1);
            const QVariantMap &row = domain.row;
            HandlerResult result = returning(0);
            // Outputs are keyed by argument position counted from 0; the domain itself is argument
            // 0, so the first output is 1.
            result.numberOutputs.insert(1, qint32(numberOf(row, "dtyp")));
            // This call reports the check box as 1 or 0, unlike the record images, which use kYes
            // and kNo.
            result.numberOutputs.insert(2, numberOf(row, "chkb") == 1 ? 1 : 0);
            result.textOutputs.insert(3, textOf(row, "difo"));
            result.numberOutputs.insert(4, qint32(numberOf(row, "digb")));
            result.numberOutputs.insert(5, qint32(numberOf(row, "diga")));
            result.numberOutputs.insert(6, qint32(numberOf(row, "leng")));
            result.numberOutputs.insert(7, qint32(numberOf(row, "lene")));
            return result;
        });

    // get.domain.vrc(package, code, option, B4, B2, B4, B description):
    // the kxadv400 row's VRC and description; else 1.
    host.registerLookup(kExtInt, QStringLiteral("get.domain.vrc"), {TI, TI, NI, TO, TO, TO, TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            // Reads kxadv400 alone, without findDomain, so a domain lacking a
                            // sim_domains row is still answered here although get.domain.info
                            // returns 1 for it.
                            const Rows domains = selectRows(
                                dictionary, kDomains400, {keyText(args, 0), trimmedText(args, 1)});
                            if (domains.failure)
                                return *domains.failure;
                            if (domains.rows.isEmpty())
                                return returning(1);
                            const QVariantMap &row = domains.rows.first();
                            HandlerResult result = returning(0);
                            result.textOutputs.insert(3, textOf(row, "vers"));
                            result.textOutputs.insert(4, textOf(row, "rele"));
                            result.textOutputs.insert(5, textOf(row, "cust"));
                            result.textOutputs.insert(6, textOf(row, "desc"));
                            return result;
                        });

    // vemo.format(data type, format, maximum display length, maximum input
    // length): the length of the trimmed format; 0 for an empty one or one
    // holding other characters than formats are made of.
    host.registerAnswer(kExtInt, QStringLiteral("vemo.format"), {NI, TI, NI, NI},
                        [](const CallArgs &args) {
                            // Outer blanks are dropped before counting, inner ones count: " A(10)
                            // " gives 5, while "A*10" gives 0 because of the asterisk.
                            const QString format = args.text(1).trimmed();
                            return returning(isDisplayFormat(format) ? format.size() : 0);
                        });

    // get.domains(batch): each domainset record answered in place.
    host.registerLookup(kExtInt, QStringLiteral("get.domains"), {TO},
                        [](Dictionary &dictionary, const CallArgs &args) {
                            const QString batch = args.text(0);
                            // Depends on the dictionary's bytes per character, so it is worked out
                            // at each call.
                            const qsizetype length = findImageLayout(QStringLiteral("domainset"))
                                                         ->recordLength(dictionary.bytesPerChar());
                            QString answered;
                            for (qsizetype at = 0; at < batch.size(); at += length) {
                                const QString request = batch.mid(at, length);
                                // Blank records and a short rest at the end are copied unchanged,
                                // which keeps later records in place. With a length of 63, a batch
                                // of 150 has records at 0 and 63 and a rest of 24 characters from
                                // 126.
                                if (request.size() < length || request.trimmed().isEmpty()) {
                                    answered += request;
                                    continue;
                                }
                                QString record;
                                // One failure gives up the whole batch; the records answered so
                                // far are not returned.
                                if (const auto failure = domainRecord(dictionary, request, &record))
                                    return *failure;
                                answered += record;
                            }
                            HandlerResult result = returning(0);
                            result.textOutputs.insert(0, answered);
                            return result;
                        });

    // get.enum.set(batch, size): each request is a domain key and the room
    // for its constants up to the next key; the answers, one domain after
    // the other from the start, fill the batch.
    host.registerLookup(kExtInt, QStringLiteral("get.enum.set"), {TO, NI},
                        [&host](Dictionary &dictionary, const CallArgs &args) {
                            const QString batch = args.text(0);
                            // Finds the next non-blank character, so a key must not begin with a
                            // blank. A start beyond the end comes back unchanged, which is what
                            // ends the loop below.
                            const auto nextKey = [&batch](qsizetype from) {
                                while (from < batch.size() && batch.at(from) == QLatin1Char(' '))
                                    ++from;
                                return from;
                            };
                            QString answered;
                            for (qsizetype at = nextKey(0); at < batch.size();) {
                                // The search starts behind the full key width, so blanks padding a
                                // short code are not taken for the request's room. Keys at 0 and
                                // 200 give the first an extent of 200; the last one's room runs to
                                // the end of the batch.
                                const qsizetype next = nextKey(at + kDomainKeyWidth);
                                QString answer;
                                if (const auto failure = enumAnswer(dictionary, host.imageMode(),
                                                                    batch.mid(at, kDomainKeyWidth),
                                                                    next - at, &answer))
                                    return *failure;
                                answered += answer;
                                at = next;
                            }
                            HandlerResult result = returning(0);
                            // Answers are packed, not put back at their keys: a domain with fewer
                            // constants than room moves the next header forward. Fitting the text
                            // to the batch's size gives the caller back a buffer of the length it
                            // sent.
                            result.textOutputs.insert(0, fitToLength(answered, batch.size()));
                            return result;
                        });
}

} // namespace qme::sim
