/*
 * Answers session requests from a list of expectations, which come from a JSON script or are added
 * through expect. A script passes through JsonScan, which finds the first syntax fault and notes
 * where each value starts, then QJsonDocument, then ScriptReader, which builds the expectations
 * and uses the noted offsets to place its messages. Requests are held against the head of the
 * list, which is removed once it matches, so the order of expectations matters. Requests that do
 * not fit are cancelled and kept as failures, which verdict joins with the expectations left over.
 * Those left over also go to stderr, from hostEnds or else from the destructor.
 */
#include "vemosim/ScriptedProvider.h"

#include "vemosim/HostCatalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace qme::sim {

namespace {

// A script's "call" must be one of these names, and matches compares it unchanged with the
// function of a request.
const QString kStartSession = QStringLiteral("start.vemo.session");
const QString kSelectIcon = QStringLiteral("select.icon");
const QString kReadDoc = QStringLiteral("read.tech.doc");
const QString kWriteDoc = QStringLiteral("write.tech.doc");
const QString kEditScript = QStringLiteral("ext.edit.script");

// Each line of the text gets the prefix, so a list of several left-over expectations stays
// recognisable line by line.
void writeError(const QString &text)
{
    QByteArray lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines += "Vemo simulator: session script: " + line.toUtf8() + '\n';
    std::fputs(lines.constData(), stderr);
    std::fflush(stderr);
}

// For messages: the quotes make empty texts and trailing blanks visible. Quotes inside the text
// are not escaped.
QString quotedText(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Whether a given pick value equals a row's value.
bool sameValue(const QVariant &rowValue, const QVariant &given)
{
    // The type of the row's value decides how to compare. A row number 42 equals a given 42 or "
    // 42 ", while "42a" fails to convert and so matches nothing.
    if (isNumberValue(rowValue)) {
        bool ok = true;
        const qint64 number = isNumberValue(given) ? given.toLongLong()
                                                   : given.toString().trimmed().toLongLong(&ok);
        return ok && number == rowValue.toLongLong();
    }
    // A row text is compared as text without surrounding blanks, so a row's "0042" does not equal
    // a given number 42, which becomes "42".
    const QString text
        = isNumberValue(given) ? QString::number(given.toLongLong()) : given.toString().trimmed();
    return rowValue.toString().trimmed() == text;
}

// A strict reading of a JSON text (RFC 8259) that finds the first fault
// where it is, and the start offset of every value by its path
// ("/expect/0/answer") for reasons about valid texts.
class JsonScan
{
public:
    // The whole scan runs here, so the results are ready once the object exists. The text is held
    // by reference and has to outlive the scan.
    explicit JsonScan(const QByteArray &text) : m_text(text)
    {
        if (value(QString(), 0)) {
            skipBlanks();
            if (m_pos < m_text.size())
                fault(QStringLiteral("nothing may follow the script's object"));
        }
    }

    // An empty message stands for success, so each fault must come with a message that is not
    // empty.
    bool ok() const { return m_error.isEmpty(); }
    qsizetype errorOffset() const { return m_errorOffset; }
    QString error() const { return m_error; }
    // A path that was not met gives 0, the start of the text. Callers that report an absent member
    // therefore pass the path of the object around it.
    qsizetype offsetOf(const QString &path) const { return m_offsets.value(path, 0); }

private:
    // Deeper than any script needs.
    static constexpr int kMaxDepth = 200;

    // Past the end this gives '\0', which matches no JSON character, so the loops below stop
    // without a bounds check of their own. A NUL byte in the text looks the same; atEnd tells the
    // two apart.
    char at() const { return m_pos < m_text.size() ? m_text.at(m_pos) : '\0'; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool fault(const QString &message) { return fault(m_pos, message); }

    // Keeps the first fault and ignores later ones. The result is false in each case, so that a
    // reading method can report and give up in one return statement.
    bool fault(qsizetype offset, const QString &message)
    {
        if (m_error.isEmpty()) {
            m_error = message;
            m_errorOffset = offset;
        }
        return false;
    }

    // These four are the blanks JSON knows; isspace would let through more, such as a form feed.
    void skipBlanks()
    {
        while (at() == ' ' || at() == '\t' || at() == '\n' || at() == '\r')
            ++m_pos;
    }

    // Expects m_pos on the opening quote and leaves it just behind the closing one. A missing
    // closing quote is reported at the opening quote, since the end of the text would not show
    // which text was left open.
    bool string(QString *decoded = nullptr)
    {
        const qsizetype start = m_pos;
        ++m_pos;
        for (;;) {
            if (atEnd())
                return fault(start, QStringLiteral("the text has no closing double quote"));
            // Unsigned, because where char is signed the bytes of UTF-8 characters beyond ASCII
            // would be negative and pass for control characters below 0x20.
            const auto c = static_cast<unsigned char>(at());
            if (c == '"')
                break;
            if (c < 0x20)
                return fault(QStringLiteral("a control character must be escaped in a text"));
            if (c == '\\') {
                ++m_pos;
                if (at() == 'u') {
                    for (int i = 0; i < 4; ++i) {
                        ++m_pos;
                        if (!isxdigit(static_cast<unsigned char>(at())))
                            return fault(QStringLiteral("\\u takes four hexadecimal digits"));
                    }
                } else if (atEnd() || !QByteArrayView("\"\\/bfnrt").contains(at())) {
                    return fault(QStringLiteral("an unknown escape in a text"));
                }
            }
            ++m_pos;
        }
        ++m_pos;
        if (decoded) {
            const QByteArray literal = m_text.mid(start, m_pos - start);
            *decoded = QJsonDocument::fromJson('[' + literal + ']').array().at(0).toString();
        }
        return true;
    }

    bool number()
    {
        if (at() == '-')
            ++m_pos;
        // A leading zero ends the whole part. In [012] the number is 0, and the array then reports
        // the 1, where it expects a comma or a bracket.
        if (at() == '0') {
            ++m_pos;
        } else if (isDigit(at())) {
            while (isDigit(at()))
                ++m_pos;
        } else {
            return fault(QStringLiteral("a number needs digits"));
        }
        if (at() == '.') {
            ++m_pos;
            if (!isDigit(at()))
                return fault(QStringLiteral("a number needs digits after \".\""));
            while (isDigit(at()))
                ++m_pos;
        }
        if (at() == 'e' || at() == 'E') {
            ++m_pos;
            if (at() == '+' || at() == '-')
                ++m_pos;
            if (!isDigit(at()))
                return fault(QStringLiteral("a number needs digits in its exponent"));
            while (isDigit(at()))
                ++m_pos;
        }
        return true;
    }

    // Nothing is consumed on a mismatch, so the fault points to the start of the word. Characters
    // that follow the word, as in "truex", are left for the caller to refuse.
    bool word(const QByteArray &literal)
    {
        if (m_text.mid(m_pos, literal.size()) != literal)
            return fault(QStringLiteral("a value is expected"));
        m_pos += literal.size();
        return true;
    }

    bool object(const QString &path, int depth)
    {
        ++m_pos;
        skipBlanks();
        // The empty object is dealt with before the loop, because after a comma the loop insists
        // on another name. That is how {"a":1,} is refused at its closing brace.
        if (at() == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            skipBlanks();
            if (at() != '"')
                return fault(QStringLiteral("a member name in double quotes is expected"));
            QString key;
            if (!string(&key))
                return false;
            skipBlanks();
            if (at() != ':')
                return fault(QStringLiteral("\":\" is expected after a member name"));
            ++m_pos;
            // The decoded name goes into the path as it stands, just as ScriptReader builds its
            // paths from the keys. Both sides have to build them alike or the offset is not found.
            if (!value(path + QLatin1Char('/') + key, depth + 1))
                return false;
            skipBlanks();
            if (at() == '}') {
                ++m_pos;
                return true;
            }
            if (at() != ',')
                return fault(QStringLiteral("\",\" or \"}\" is expected"));
            ++m_pos;
        }
    }

    bool array(const QString &path, int depth)
    {
        ++m_pos;
        skipBlanks();
        if (at() == ']') {
            ++m_pos;
            return true;
        }
        // Elements are numbered from 0 in the path, matching the indexes ScriptReader counts.
        // After a comma a value must follow, so [1,] is refused.
        for (int i = 0;; ++i) {
            if (!value(path + QLatin1Char('/') + QString::number(i), depth + 1))
                return false;
            skipBlanks();
            if (at() == ']') {
                ++m_pos;
                return true;
            }
            if (at() != ',')
                return fault(QStringLiteral("\",\" or \"]\" is expected"));
            ++m_pos;
        }
    }

    bool value(const QString &path, int depth)
    {
        skipBlanks();
        // Noted after the blanks and before the value is read, so the offset is that of the
        // value's first character. The root is noted under the empty path.
        m_offsets.insert(path, m_pos);
        // object and array call back into this method, so the limit also bounds the recursion. The
        // root has depth 0; a value at depth 201 is refused.
        if (depth > kMaxDepth)
            return fault(QStringLiteral("the script is nested too deeply"));
        switch (at()) {
        case '{':
            return object(path, depth);
        case '[':
            return array(path, depth);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            if (at() == '-' || isDigit(at()))
                return number();
            return fault(atEnd() ? QStringLiteral("the script ends where a value is expected")
                                 : QStringLiteral("a value is expected"));
        }
    }

    // A reference to the caller's bytes, not a copy.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
    QHash<QString, qsizetype> m_offsets;
    QString m_error;
    qsizetype m_errorOffset = 0;
};

// "line:column" of a byte offset of text, both counted from 1; columns
// count characters.
QString lineAndColumn(const QByteArray &text, qsizetype offset)
{
    // An offset beyond the text is taken as its end, so a fault at the end still gets a place.
    offset = qBound(qsizetype(0), offset, text.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(text.at(i));
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. In "cé="
            // the é takes two bytes, so "=" at offset 3 is in column 3, not 4.
            ++column;
        }
    }
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

// Reads a script into expectations; the first fault found ends it.
class ScriptReader
{
public:
    // Scans the text at once. The caller should look at scan() before calling read, because after
    // a fault the offsets of later values are missing.
    ScriptReader(const QByteArray &text, const QString &source)
        : m_text(text), m_source(source), m_scan(text)
    {
    }

    // A fault of the JSON text itself.
    const JsonScan &scan() const { return m_scan; }

    // Expectations are appended as they are read, so after a failure the list may hold those
    // before the fault; fromJson then discards it.
    bool read(const QJsonObject &root, QList<SessionExpectation> *expectations)
    {
        // Done before "expect" is looked up, so a misspelt "expects" is reported by name rather
        // than as a missing "expect".
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != QLatin1String("expect"))
                return fail(QLatin1Char('/') + it.key(), unknownMember(it.key()));
        }
        const QJsonValue expect = root.value(QLatin1String("expect"));
        // A missing member has no offset of its own, so the place of the object that lacks it is
        // given instead.
        if (!expect.isArray())
            return fail(expect.isUndefined() ? QString() : QStringLiteral("/expect"),
                        QStringLiteral("\"expect\" must be a list of expected requests"));
        const QJsonArray list = expect.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            SessionExpectation expectation;
            if (!readExpectation(list.at(i), QStringLiteral("/expect/%1").arg(i), &expectation))
                return false;
            expectations->append(std::move(expectation));
        }
        return true;
    }

    QString error() const { return m_error; }

    // Gives the source with line and column, such as "script.json:3:15".
    QString where(const QString &path) const
    {
        return m_source + QLatin1Char(':') + lineAndColumn(m_text, m_scan.offsetOf(path));
    }

    // Unlike JsonScan's fault this overwrites an earlier message, so callers must return at once
    // after it.
    bool fail(const QString &path, const QString &message)
    {
        m_error = where(path) + QStringLiteral(": ") + message;
        return false;
    }

private:
    static QString unknownMember(const QString &key)
    {
        return QStringLiteral("unknown member \"%1\"").arg(key);
    }

    // A whole number of a JSON value.
    static bool wholeNumber(const QJsonValue &value, qint64 *number)
    {
        if (!value.isDouble())
            return false;
        // 3 and 3.0 both pass as whole numbers; 3.5 does not.
        const double d = value.toDouble();
        // Whole numbers up to 2^53 are exact in a double.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
            return false;
        *number = qint64(d);
        return true;
    }

    // Column values: texts and whole numbers.
    bool readValues(const QJsonValue &value, const QString &path, QVariantMap *values)
    {
        // A missing member arrives here as an undefined value and is refused just like an empty
        // object.
        if (!value.isObject() || value.toObject().isEmpty())
            return fail(path, QStringLiteral("expected an object of column values"));
        const QJsonObject object = value.toObject();
        // Texts are stored as QString and numbers as qint64. Null, true, false, fractions and
        // nested values are refused.
        for (auto it = object.begin(); it != object.end(); ++it) {
            qint64 number = 0;
            if (it.value().isString())
                values->insert(it.key(), it.value().toString());
            else if (wholeNumber(it.value(), &number))
                values->insert(it.key(), number);
            else
                return fail(path + QLatin1Char('/') + it.key(),
                            QStringLiteral("a column value must be a text or a whole number"));
        }
        return true;
    }

    // An empty list is accepted and gives no edits. Each edit needs an op, a table and at least
    // one value, deletes included.
    bool readEdits(const QJsonValue &value, const QString &path, QList<RowEdit> *edits)
    {
        if (!value.isArray())
            return fail(path, QStringLiteral("\"edits\" must be a list"));
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString editPath = path + QLatin1Char('/') + QString::number(i);
            if (!list.at(i).isObject())
                return fail(editPath, QStringLiteral("an edit must be an object"));
            const QJsonObject object = list.at(i).toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                static const QStringList members {QStringLiteral("op"), QStringLiteral("table"),
                                                  QStringLiteral("values")};
                if (!members.contains(it.key()))
                    return fail(editPath + QLatin1Char('/') + it.key(), unknownMember(it.key()));
            }
            RowEdit edit;
            // A missing op or one that is not a text reads as an empty text here and so ends in
            // the failure below.
            const QString op = object.value(QLatin1String("op")).toString();
            if (op == QLatin1String("insert"))
                edit.op = RowEdit::Op::Insert;
            else if (op == QLatin1String("update"))
                edit.op = RowEdit::Op::Update;
            else if (op == QLatin1String("delete"))
                edit.op = RowEdit::Op::Delete;
            else
                return fail(object.contains(QLatin1String("op")) ? editPath + QStringLiteral("/op")
                                                                 : editPath,
                            QStringLiteral("\"op\" must be \"insert\", \"update\" or \"delete\""));
            if (!object.value(QLatin1String("table")).isString())
                return fail(editPath, QStringLiteral("an edit needs the \"table\" it changes"));
            edit.table = object.value(QLatin1String("table")).toString();
            if (!readValues(object.value(QLatin1String("values")),
                            object.contains(QLatin1String("values"))
                                ? editPath + QStringLiteral("/values")
                                : editPath,
                            &edit.values))
                return false;
            edits->append(std::move(edit));
        }
        return true;
    }

    // Checks first whether the call may be answered in this way, then reads the content by its
    // kind. {"text": "abc"} is refused for select.icon before its content is looked at.
    bool readAnswer(const QJsonValue &value, const QString &path, const QString &call,
                    SessionAnswer *answer)
    {
        // With exactly one member, begin() below is the answer's kind and its content.
        if (!value.isObject() || value.toObject().size() != 1)
            return fail(path, QStringLiteral("an answer must be an object of exactly one member"));
        const QJsonObject object = value.toObject();
        const QString kind = object.begin().key();
        const QJsonValue content = object.begin().value();
        const QString contentPath = path + QLatin1Char('/') + kind;

        // Which calls each kind of answer may serve. A kind added here also needs its own branch
        // below, since whatever is left at the end is taken as an icon.
        static const QHash<QString, QStringList> allowed {
            {QStringLiteral("pick"), {kStartSession}},
            {QStringLiteral("cancel"),
             {kStartSession, kSelectIcon, kReadDoc, kWriteDoc, kEditScript}},
            {QStringLiteral("result"), {kStartSession}},
            {QStringLiteral("edits"), {kStartSession}},
            {QStringLiteral("text"), {kWriteDoc}},
            {QStringLiteral("icon"), {kSelectIcon}},
        };
        const auto calls = allowed.constFind(kind);
        if (calls == allowed.cend())
            return fail(contentPath, QStringLiteral("unknown answer \"%1\"").arg(kind));
        if (!calls->contains(call))
            return fail(contentPath,
                        QStringLiteral("%1 cannot answer with \"%2\"").arg(call, kind));

        if (kind == QLatin1String("pick")) {
            answer->kind = SessionAnswer::Kind::Pick;
            // These values are only what to look for; nextAnswer replaces them with the full row
            // it finds.
            return readValues(content, contentPath, &answer->row);
        }
        if (kind == QLatin1String("cancel")) {
            // The literal true is required; false or 1 is refused.
            if (content != QJsonValue(true))
                return fail(contentPath, QStringLiteral("\"cancel\" takes true"));
            answer->kind = SessionAnswer::Kind::Cancel;
            return true;
        }
        if (kind == QLatin1String("result")) {
            qint64 number = 0;
            // wholeNumber lets through values up to 2^53, so the range is checked before
            // narrowing: 2147483647 passes, 2147483648 is refused.
            if (!wholeNumber(content, &number) || number < std::numeric_limits<qint32>::min()
                || number > std::numeric_limits<qint32>::max())
                return fail(contentPath, QStringLiteral("\"result\" takes a whole number"));
            answer->kind = SessionAnswer::Kind::Result;
            answer->result = qint32(number);
            return true;
        }
        if (kind == QLatin1String("edits")) {
            answer->kind = SessionAnswer::Kind::Edits;
            return readEdits(content, contentPath, &answer->edits);
        }
        // text and icon: a text, or null for no choice.
        if (content.isNull()) {
            answer->kind = SessionAnswer::Kind::Cancel;
            return true;
        }
        if (!content.isString())
            return fail(contentPath, QStringLiteral("\"%1\" takes a text or null").arg(kind));
        if (kind == QLatin1String("text")) {
            answer->kind = SessionAnswer::Kind::Text;
            answer->text = content.toString();
        } else {
            answer->kind = SessionAnswer::Kind::Icon;
            answer->icon = content.toString();
        }
        return true;
    }

    // The call is read before the other members, because it decides which of them and which
    // answers are allowed.
    bool readExpectation(const QJsonValue &value, const QString &path,
                         SessionExpectation *expectation)
    {
        if (!value.isObject())
            return fail(path, QStringLiteral("an expected request must be an object"));
        const QJsonObject object = value.toObject();
        // Kept with the expectation so that describe can point to its place in the script long
        // after the reader is gone.
        expectation->origin = where(path);

        const QJsonValue call = object.value(QLatin1String("call"));
        static const QStringList calls {kStartSession, kSelectIcon, kReadDoc, kWriteDoc,
                                        kEditScript};
        if (!call.isString() || !calls.contains(call.toString())) {
            return fail(call.isUndefined() ? path : path + QStringLiteral("/call"),
                        QStringLiteral("\"call\" must name one of %1").arg(calls.join(u", ")));
        }
        expectation->call = call.toString();

        // Pairs each matching member with the optional it fills. One the script leaves out stays
        // unset, and matches then does not compare it.
        const QList<std::pair<QString, std::optional<QString> *>> matches {
            {QStringLiteral("session"), &expectation->session},
            {QStringLiteral("table"), &expectation->table},
            {QStringLiteral("startKey"), &expectation->startKeyPrefix},
            {QStringLiteral("columns"), &expectation->columns}};
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString memberPath = path + QLatin1Char('/') + it.key();
            if (it.key() == QLatin1String("call") || it.key() == QLatin1String("answer"))
                continue;
            const auto match = std::find_if(matches.cbegin(), matches.cend(),
                                            [&](const auto &m) { return m.first == it.key(); });
            if (match == matches.cend())
                return fail(memberPath, unknownMember(it.key()));
            if (expectation->call != kStartSession)
                return fail(
                    memberPath,
                    QStringLiteral("\"%1\" belongs to %2 only").arg(it.key(), kStartSession));
            if (!it.value().isString())
                return fail(memberPath, QStringLiteral("\"%1\" takes a text").arg(it.key()));
            *match->second = it.value().toString();
        }

        // Without an "answer" the expectation keeps the one it was constructed with.
        if (object.contains(QLatin1String("answer")))
            return readAnswer(object.value(QLatin1String("answer")),
                              path + QStringLiteral("/answer"), expectation->call,
                              &expectation->answer);
        return true;
    }

    const QByteArray &m_text;
    QString m_source;
    JsonScan m_scan;
    QString m_error;
};

} // namespace

// Criteria that are not set accept any request. Session and table are compared without surrounding
// blanks, columns exactly, and the start key by its beginning: "AB" accepts "AB01" but not "
// AB01".
bool SessionExpectation::matches(const SessionRequest &request) const
{
    if (request.function != call)
        return false;
    if (session && request.session.trimmed() != session->trimmed())
        return false;
    if (table && request.table.trimmed() != table->trimmed())
        return false;
    if (startKeyPrefix && !request.startKey.startsWith(*startKeyPrefix))
        return false;
    if (columns && request.format.columns != *columns)
        return false;
    return true;
}

// Names only the criteria that are set. The dots after the start key show that it is a prefix.
QString SessionExpectation::describe() const
{
    QString text = call;
    if (session)
        text += QStringLiteral(" session ") + quotedText(*session);
    if (table)
        text += QStringLiteral(" table ") + quotedText(*table);
    if (startKeyPrefix)
        text += QStringLiteral(" start key ") + quotedText(*startKeyPrefix + QStringLiteral("..."));
    if (columns)
        text += QStringLiteral(" columns ") + quotedText(*columns);
    text += QStringLiteral(" answering ") + sessionAnswerKindName(answer.kind);
    if (!origin.isEmpty())
        text += QStringLiteral(" (") + origin + QLatin1Char(')');
    return text;
}

QString describeSessionRequest(const SessionRequest &request)
{
    // The texts go into one arg call, which replaces all markers in a single pass, so a title that
    // contains "%1" is not taken for a marker.
    switch (request.kind) {
    case SessionKind::Pick:
    case SessionKind::FormCommands:
    case SessionKind::Maintenance:
    case SessionKind::FormSession:
        return QStringLiteral("%1 session %2 table %3 start key %4 columns %5")
            .arg(request.function, quotedText(request.session), quotedText(request.table),
                 quotedText(request.startKey), quotedText(request.format.columns));
    case SessionKind::IconChoice:
        return QStringLiteral("%1 image group %2 icon %3")
            .arg(request.function, quotedText(request.iconGroup), quotedText(request.iconName));
    case SessionKind::DocumentView:
    case SessionKind::DocumentEdit:
    case SessionKind::ScriptView:
        return QStringLiteral("%1 %2").arg(request.function, quotedText(request.title));
    }
    return request.function;
}

// Speaks up when expectations remain and hostEnds has not been called since the last expect. The
// check for an empty list matters, as writeError would print a bare prefix for an empty text.
ScriptedProvider::~ScriptedProvider()
{
    if (!m_leftOversReported && !m_expectations.isEmpty())
        writeError(leftOvers());
}

// Gives the provider, or a null pointer with the reason in error. error may be null, and it is
// cleared on success.
std::shared_ptr<ScriptedProvider> ScriptedProvider::fromJson(const QByteArray &json,
                                                             const QString &source, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return std::shared_ptr<ScriptedProvider>();
    };
    // A copy, because the byte order mark has to go: JsonScan would refuse it as no value. The
    // copy outlives the reader, which refers to it.
    QByteArray text = json;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);

    ScriptReader reader(text, source);
    if (!reader.scan().ok()) {
        return refuse(QStringLiteral("%1:%2: %3")
                          .arg(source, lineAndColumn(text, reader.scan().errorOffset()),
                               reader.scan().error()));
    }
    // What the scan lets pass but the reader refuses (text that is not
    // UTF-8) keeps the reader's less exact place.
    QJsonParseError parseError;
    // Runs after the scan, whose faults are placed more exactly.
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return refuse(
            QStringLiteral("%1:%2: %3")
                .arg(source, lineAndColumn(text, parseError.offset), parseError.errorString()));
    }
    // A list at the top is valid JSON and gets this far. The empty path places the message at the
    // root value.
    if (!document.isObject()) {
        reader.fail(QString(),
                    QStringLiteral("a session script must be an object with \"expect\""));
        return refuse(reader.error());
    }
    QList<SessionExpectation> expectations;
    if (!reader.read(document.object(), &expectations))
        return refuse(reader.error());
    // Created once the script has been read in full, so a faulty script yields no partly filled
    // provider.
    auto provider = std::make_shared<ScriptedProvider>();
    provider->m_expectations = std::move(expectations);
    if (error)
        error->clear();
    return provider;
}

// The path also serves as the source named in front of the places in messages.
std::shared_ptr<ScriptedProvider> ScriptedProvider::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot read the session script: %2")
                         .arg(path, file.errorString());
        return {};
    }
    return fromJson(file.readAll(), path, error);
}

// Clears the flag, so an expectation added after hostEnds is still reported if nobody requests it.
void ScriptedProvider::expect(SessionExpectation expectation)
{
    m_expectations.append(std::move(expectation));
    m_leftOversReported = false;
}

// One request can use up several expectations. If storing the first answer ends in InUse, the next
// expectation must match the same request and supplies a new answer. When none fits, nextAnswer
// gives a cancel, which is not stored, and that ends the loop.
SessionAnswer ScriptedProvider::answer(const SessionRequest &request)
{
    for (;;) {
        const SessionAnswer given = nextAnswer(request);
        // Edits and texts are the answers to be stored; the others go straight back, as they do
        // when the request has no store function.
        const bool stores
            = given.kind == SessionAnswer::Kind::Edits || given.kind == SessionAnswer::Kind::Text;
        if (!stores || !request.store)
            return given;
        const SessionStore stored = request.store(given);
        // Outcomes other than InUse, whatever they are, end the loop with the answer that was
        // given.
        if (stored.outcome != SessionStore::Outcome::InUse)
            return given;
        // The session stays open: the user is told, and the next
        // expectation is the user's next answer in it. The told box lets go
        // of what the command holds, as a box shown to someone does.
        m_told.append(stored.reason);
        // Delivers the queued calls posted to the application object right here, as control does
        // not return to the event loop while this loop runs. Without an application object there
        // is nothing to deliver to.
        if (QCoreApplication *application = QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
    }
}

SessionAnswer ScriptedProvider::nextAnswer(const SessionRequest &request)
{
    // Only the head of the list is compared. On a mismatch it stays there, so it can still match a
    // later request and otherwise shows up among the left-overs.
    if (m_expectations.isEmpty() || !m_expectations.constFirst().matches(request)) {
        const QString failure
            = QStringLiteral("unexpected request %1; %2")
                  .arg(describeSessionRequest(request),
                       m_expectations.isEmpty()
                           ? QStringLiteral("nothing more was expected")
                           : QStringLiteral("expected ") + m_expectations.constFirst().describe());
        m_failures.append(failure);
        return SessionAnswer::cancel(failure);
    }
    // Taken off the list before check runs, so the list already lacks it if check calls back into
    // the provider.
    const SessionExpectation expectation = m_expectations.takeFirst();
    if (expectation.check)
        expectation.check(request);
    if (expectation.answer.kind != SessionAnswer::Kind::Pick)
        return expectation.answer;

    // All rows are tried instead of stopping at the first hit, because a pick has to be
    // unambiguous: two matching rows are a failure, just like none.
    QList<QVariantMap> found;
    for (const QVariantMap &row : request.rows) {
        bool same = true;
        // A column the row does not have makes it differ. An empty set of values would match every
        // row; a script cannot give one, as readValues refuses it.
        for (auto it = expectation.answer.row.cbegin(); same && it != expectation.answer.row.cend();
             ++it)
            same = row.contains(it.key()) && sameValue(row.value(it.key()), it.value());
        if (same)
            found.append(row);
    }
    // Here the expectation is already used up, unlike after a request that did not match.
    if (found.size() != 1) {
        QStringList values;
        for (auto it = expectation.answer.row.cbegin(); it != expectation.answer.row.cend(); ++it)
            values.append(it.key() + QLatin1Char('=') + it.value().toString());
        const QString failure = QStringLiteral("the pick %1 matches %2 rows of %3, not one; "
                                               "expected %4")
                                    .arg(values.join(u' '))
                                    .arg(found.size())
                                    .arg(request.table, expectation.describe());
        m_failures.append(failure);
        return SessionAnswer::cancel(failure);
    }
    // The answer goes out with the complete row of the request in place of the few values that
    // identified it.
    SessionAnswer answer = expectation.answer;
    answer.row = found.constFirst();
    return answer;
}

// Only records the failure for verdict; the expectation behind the refused answer is not put back.
void ScriptedProvider::answerRefused(const SessionRequest &request, const QString &reason)
{
    m_failures.append(QStringLiteral("the host refused the answer to %1: %2")
                          .arg(describeSessionRequest(request), reason));
}

// One line for each expectation in list order, and an empty text when none is left, which the
// callers test for.
QString ScriptedProvider::leftOvers() const
{
    QStringList lines;
    for (const SessionExpectation &expectation : m_expectations)
        lines.append(QStringLiteral("expected but never requested: ") + expectation.describe());
    return lines.join(u'\n');
}

// Returns the text on each call but writes it once, until expect adds something new. The flag is
// set even when nothing is left.
QString ScriptedProvider::hostEnds()
{
    const QString text = leftOvers();
    if (!text.isEmpty() && !m_leftOversReported)
        writeError(text);
    m_leftOversReported = true;
    return text;
}

// Failures come first, in the order they happened, then the left-overs. An empty text means that
// each request was matched and answered and no expectation remains; the reasons gathered in m_told
// do not count as failures.
QString ScriptedProvider::verdict() const
{
    QStringList lines = m_failures;
    const QString left = leftOvers();
    if (!left.isEmpty())
        lines.append(left);
    return lines.join(u'\n');
}

} // namespace qme::sim
