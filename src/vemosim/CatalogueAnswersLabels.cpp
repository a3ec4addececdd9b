// Labels, group labels, message and question texts: get.label,
// get.group.labels, search.existing.labels, comp.seak, comp.label.dims,
// kxscm.dll.comm.get.orig.vrc, get.message, get.question.vrc and
// get.message.vrc.

#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswersSupport.h"

namespace qme::sim {

using namespace answers;

namespace {

const QString kLabels140 = QStringLiteral("kxadv140");
const QString kMessages450 = QStringLiteral("kxadv450");

// The longest label text comp.label.dims measures.
constexpr qsizetype kMaxLabelLength = 70;
// The characters of a search key.
constexpr qsizetype kSearchKeyLength = 10;
// get.message: an unknown code is answered by the code in this many
// characters and these marks.
constexpr qsizetype kUnknownCodeWidth = 15;
const QString kUnknownMarks = QStringLiteral("??????????");

// The size a label look-up settles on when the exact one is missing (option
// a 1): the same height and the largest length not above the one asked,
// else the lowest height with its largest length. Null when the code has
// no label at all.
const QVariantMap *nearestLabel(const QList<QVariantMap> &labels, qint64 length, qint64 height)
{
    const QVariantMap *sameHeight = nullptr;
    const QVariantMap *anySize = nullptr;
    for (const QVariantMap &label : labels) {
        const qint64 lhgt = numberOf(label, "lhgt");
        const qint64 leng = numberOf(label, "leng");
        if (lhgt == height && leng <= length
            && (!sameHeight || leng > numberOf(*sameHeight, "leng")))
            sameHeight = &label;
        if (!anySize || lhgt < numberOf(*anySize, "lhgt")
            || (lhgt == numberOf(*anySize, "lhgt") && leng > numberOf(*anySize, "leng")))
            anySize = &label;
    }
    return sameHeight ? sameHeight : anySize;
}

// A VRC look-up's answer: outputs first .. first + 2 the row's VRC and
// output first + 3 its text.
HandlerResult vrcAndText(const QVariantMap &row, int first, const QString &textColumn)
{
    HandlerResult result = returning(0);
    result.textOutputs.insert(first, textOf(row, "vers"));
    result.textOutputs.insert(first + 1, textOf(row, "rele"));
    result.textOutputs.insert(first + 2, textOf(row, "cust"));
    result.textOutputs.insert(first + 3, textOf(row, textColumn));
    return result;
}

} // namespace

void registerLabelAnswers(CatalogueAnswers &host)
{
    // get.label(language, package, code, B text, length, height, 1, option
    // a, option b): the exact label's text; with option a 1 the nearest
    // size of that code, with its length and height; else 1.
    host.registerLookup(
        kExtInt, QStringLiteral("get.label"), {TI, TI, TI, TO, NO, NO, NI, NI, NI},
        [](Dictionary &dictionary, const CallArgs &args) {
            const Rows labels = selectRows(
                dictionary, kLabels140, {keyText(args, 0), keyText(args, 1), trimmedText(args, 2)});
            if (labels.failure)
                return *labels.failure;
            const qint64 length = args.number(4);
            const qint64 height = args.number(5);
            for (const QVariantMap &label : labels.rows) {
                if (numberOf(label, "leng") == length && numberOf(label, "lhgt") == height) {
                    HandlerResult result = returning(0);
                    result.textOutputs.insert(3, textOf(label, "desc"));
                    return result;
                }
            }
            const QVariantMap *nearest
                = args.number(7) == 1 ? nearestLabel(labels.rows, length, height) : nullptr;
            if (!nearest)
                return returning(1);
            HandlerResult result = returning(0);
            result.textOutputs.insert(3, textOf(*nearest, "desc"));
            result.numberOutputs.insert(4, qint32(numberOf(*nearest, "leng")));
            result.numberOutputs.insert(5, qint32(numberOf(*nearest, "lhgt")));
            return result;
        });

    // get.group.labels(language, package, code, 40, B tab text, B frame
    // text): the group label's texts, or a label's text in both; else 1.
    host.registerLookup(
        kExtInt, QStringLiteral("get.group.labels"), {TI, TI, TI, NI, TO, TO},
        [](Dictionary &dictionary, const CallArgs &args) {
            const QString code = trimmedText(args, 2);
            if (const auto refused = checkLookupTexts(
                    dictionary, kLabels140,
                    {{"clan", keyText(args, 0)}, {"cpac", keyText(args, 1)}, {"clab", code}}))
                return *refused;
            const Rows group = querySim(dictionary,
                                        QStringLiteral("SELECT tdsc, fdsc FROM sim_group_labels "
                                                       "WHERE clan = ? AND cpac = ? AND clab = ?"),
                                        {keyText(args, 0), keyText(args, 1), code});
            if (group.failure)
                return *group.failure;
            HandlerResult result = returning(0);
            if (!group.rows.isEmpty()) {
                result.textOutputs.insert(4, textOf(group.rows.first(), "tdsc"));
                result.textOutputs.insert(5, textOf(group.rows.first(), "fdsc"));
                return result;
            }
            const Rows labels
                = selectRows(dictionary, kLabels140, {keyText(args, 0), keyText(args, 1), code});
            if (labels.failure)
                return *labels.failure;
            if (labels.rows.isEmpty())
                return returning(1);
            result.textOutputs.insert(4, textOf(labels.rows.first(), "desc"));
            result.textOutputs.insert(5, textOf(labels.rows.first(), "desc"));
            return result;
        });

    // search.existing.labels(language, package, description, B code,
    // height, length, found): the first label of the package whose text is
    // the description (trimmed, any case); found 0 when there is none.
    host.registerLookup(
        kLabels, QStringLiteral("search.existing.labels"), {TI, TI, TO, TO, NO, NO, NO},
        [](Dictionary &dictionary, const CallArgs &args) {
            const QString wanted = trimmedText(args, 2);
            if (const auto refused = checkLookupText(dictionary, kLabels140, "desc", wanted))
                return *refused;
            const Rows labels
                = selectRows(dictionary, kLabels140, {keyText(args, 0), keyText(args, 1)});
            if (labels.failure)
                return *labels.failure;
            HandlerResult result = returning(0);
            for (const QVariantMap &label : labels.rows) {
                if (textOf(label, "desc").trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
                    result.textOutputs.insert(2, textOf(label, "desc"));
                    result.textOutputs.insert(3, textOf(label, "clab"));
                    result.numberOutputs.insert(4, qint32(numberOf(label, "lhgt")));
                    result.numberOutputs.insert(5, qint32(numberOf(label, "leng")));
                    result.numberOutputs.insert(6, 1);
                    return result;
                }
            }
            result.numberOutputs.insert(6, 0);
            return result;
        });

    // comp.seak(description): its letters and digits in upper case, the
    // first 10.
    host.registerAnswer(kLabels, QStringLiteral("comp.seak"), {TI}, [](const CallArgs &args) {
        QString key;
        for (const QChar c : args.text(0)) {
            if (key.size() == kSearchKeyLength)
                break;
            if (c.isLetter() || c.isDigit())
                key.append(c.toUpper());
        }
        return returning(key);
    });

    // comp.label.dims(description, height, length): output 2 the length of
    // the trimmed description (at most 70), output 3 the height 1.
    host.registerAnswer(kLabels, QStringLiteral("comp.label.dims"), {TI, NO, NO},
                        [](const CallArgs &args) {
                            HandlerResult result = returning(0);
                            result.numberOutputs.insert(
                                1, qint32(qMin(args.text(0).trimmed().size(), kMaxLabelLength)));
                            result.numberOutputs.insert(2, 1);
                            return result;
                        });

    // kxscm.dll.comm.get.orig.vrc(package, version, release, customer, B2,
    // B4, B2, B4): the package and VRC where labels of this VRC are
    // created, else the four inputs.
    host.registerLookup(
        kScm, QStringLiteral("kxscm.dll.comm.get.orig.vrc"), {TI, TI, TI, TI, TO, TO, TO, TO},
        [](Dictionary &dictionary, const CallArgs &args) {
            if (const auto refused = checkPackageVrc(dictionary, args, 0))
                return *refused;
            const Rows facts = querySim(
                dictionary,
                QStringLiteral("SELECT orig_cpac, orig_vers, orig_rele, orig_cust "
                               "FROM sim_vrc_facts WHERE cpac = ? AND vers = ? AND rele = ? "
                               "AND cust = ?"),
                {keyText(args, 0), keyText(args, 1), keyText(args, 2), keyText(args, 3)});
            if (facts.failure)
                return *facts.failure;
            const bool original
                = !facts.rows.isEmpty() && !textOf(facts.rows.first(), "orig_cpac").isEmpty();
            const QStringList columns = {QStringLiteral("orig_cpac"), QStringLiteral("orig_vers"),
                                         QStringLiteral("orig_rele"), QStringLiteral("orig_cust")};
            HandlerResult result = returning(0);
            for (int i = 0; i < 4; ++i) {
                result.textOutputs.insert(
                    4 + i, original ? textOf(facts.rows.first(), columns.at(i)) : args.text(i));
            }
            return result;
        });

    // get.message(code, language, B text): the code is the package (2
    // characters) and the message code; an unknown one is answered by the
    // code and question marks. Always 0.
    host.registerLookup(
        kExtInt, QStringLiteral("get.message"), {TI, TI, TO},
        [](Dictionary &dictionary, const CallArgs &args) {
            const QString code = args.text(0);
            const Rows messages = selectRows(
                dictionary, kMessages450,
                {keyText(args, 1), withoutTrailingBlanks(code.left(2)), code.mid(2).trimmed()});
            if (messages.failure)
                return *messages.failure;
            HandlerResult result = returning(0);
            result.textOutputs.insert(
                2,
                messages.rows.isEmpty()
                    ? fitToLength(withoutTrailingBlanks(code), kUnknownCodeWidth) + kUnknownMarks
                    : textOf(messages.rows.first(), "mess"));
            return result;
        });

    // get.question.vrc(language, package, code, kind, B4, B2, B4, B text):
    // the question's VRC and text; else 1.
    host.registerLookup(
        kExtInt, QStringLiteral("get.question.vrc"), {TI, TI, TI, NI, TO, TO, TO, TO},
        [](Dictionary &dictionary, const CallArgs &args) {
            const QString code = trimmedText(args, 2);
            if (const auto refused = checkLookupTexts(
                    dictionary, kMessages450,
                    {{"clan", keyText(args, 0)}, {"cpac", keyText(args, 1)}, {"cmes", code}}))
                return *refused;
            const Rows questions
                = querySim(dictionary,
                           QStringLiteral("SELECT vers, rele, cust, ques FROM sim_questions "
                                          "WHERE clan = ? AND cpac = ? AND cque = ?"),
                           {keyText(args, 0), keyText(args, 1), code});
            if (questions.failure)
                return *questions.failure;
            if (questions.rows.isEmpty())
                return returning(1);
            return vrcAndText(questions.rows.first(), 4, QStringLiteral("ques"));
        });

    // get.message.vrc(language, package, code, 0, B4, B2, B4, B text): the
    // message's VRC and text; else 1.
    host.registerLookup(
        kExtInt, QStringLiteral("get.message.vrc"), {TI, TI, TI, NI, TO, TO, TO, TO},
        [](Dictionary &dictionary, const CallArgs &args) {
            const Rows messages
                = selectRows(dictionary, kMessages450,
                             {keyText(args, 0), keyText(args, 1), trimmedText(args, 2)});
            if (messages.failure)
                return *messages.failure;
            if (messages.rows.isEmpty())
                return returning(1);
            return vrcAndText(messages.rows.first(), 4, QStringLiteral("mess"));
        });
}

} // namespace qme::sim
