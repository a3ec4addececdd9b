// The 4GL call catalogue against the simulated host: each wrapper's call
// text, library object and by-reference range, what it stores after a
// successful call and after a host error, its typed result, and the special
// behaviour of a few (label look-up, picture names, write boxes, sessions).

#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "host/Catalogue.h"
#include "host/HostTables.h"
#include "host/StartKeys.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "model/Log.h"
#include "model/globals.h"
#include "vemosim/VemoSimulator.h"

#include <QFile>
#include <QtTest>

#include <functional>

using namespace qme;
using namespace qme::test;
using sim::ArgKind;
using sim::CallArgs;
using sim::CallLogEntry;
using sim::HandlerResult;
using sim::VemoSimulator;

namespace {

constexpr ArgKind TI = ArgKind::TextIn;
constexpr ArgKind NI = ArgKind::NumberIn;
constexpr ArgKind TO = ArgKind::TextOut;
constexpr ArgKind NO = ArgKind::NumberOut;

QString sp(int count)
{
    return QString(count, QLatin1Char(' '));
}

QString pad(const QString &text, int width)
{
    // Only adds blanks and does not cut: pad("cu", 4) ends in two blanks, and a text that already
    // has the width comes back as it is. Outputs are compared at the full width of their host
    // field.
    return text + sp(width - int(text.size()));
}

// One value of an outcome, so that blanks and types show.
QString show(const QString &text)
{
    // The brackets make trailing blanks visible, so [D01] and [D01 ] can be told apart in a
    // failure report.
    return QLatin1Char('[') + text + QLatin1Char(']');
}
// Needed for string literals: without this overload a const char pointer would convert to bool,
// which the language prefers to building a QString, and each literal would show as true.
QString show(const char *text)
{
    return show(QString::fromUtf8(text));
}
QString show(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// Gives the same text as the 32-bit overload, so a plain 60 in an expected outcome matches a
// qint16 result of 60.
QString show(qint16 value)
{
    return QString::number(value);
}
QString show(qint32 value)
{
    return QString::number(value);
}
// A wrapper that got no usable answer returns an invalid QVariant, shown as none. A valid one
// shows its bool value, so an expected outcome(true) matches QVariant(true), and false stays
// distinct from no answer.
QString show(const QVariant &optional)
{
    return optional.isValid() ? show(optional.toBool()) : QStringLiteral("none");
}

// A wrapper's result and outputs as one comparable text.
template<typename... Values>
QString outcome(const Values &...values)
{
    // Expands to one show call per value, in order. The values 0, "old", 60 and 1 give 0 | [old] |
    // 60 | 1, so one comparison covers the result and all outputs, and a failure prints them
    // together.
    return QStringList {show(values)...}.join(QStringLiteral(" | "));
}

// Builds what the simulated host sends back. The map keys count arguments from 0, while the
// by-reference ranges in the table count from 1: text key 3 of get.label is its fourth argument,
// the start of the range 4 to 6.
HandlerResult answer(const QString &returnValue, QMap<int, QString> texts = {},
                     QMap<int, qint32> numbers = {})
{
    HandlerResult r;
    r.returnValue = returnValue;
    r.textOutputs = std::move(texts);
    r.numberOutputs = std::move(numbers);
    return r;
}

// One wrapper run twice: once answered, once refused with a host error.
struct WrapperCase
{
    // wrappers() runs the same invoke twice. The lambda sets up fresh variables each time, so both
    // runs send the identical callText, and the start values it picks, such as "old" or -1, show
    // in onFailure whether an output was touched.
    QString name;
    QString library;
    QString function;
    QList<ArgKind> signature; // what the host expects: count and kinds
    HandlerResult answer;
    std::function<QString()> invoke; // calls the wrapper, gives its outcome
    QString callText;
    int first = 0; // the by-reference range; 0 and 0 when none
    int last = 0;
    QString onSuccess;
    QString onFailure;
};

// A batch is sent and received at its own length. The quote travels doubled, so the call text
// holds q, two quotes, 1 and six blanks, and a shorter answer is filled with blanks to nine
// characters.
const QString kBatch = QStringLiteral("q\"1      "); // 9 characters, one quote

const QList<WrapperCase> &wrapperCases()
{
    // Built on the first call and then kept, so the indexes handed out by wrappers_data() and the
    // references taken in wrappers() mean the same rows. In a new row the signature, call text and
    // range have to agree: the host is registered with the first, and the test compares the other
    // two.
    static const QList<WrapperCase> cases = {
        // ---- labels ------------------------------------------------------------------
        {"glGetLabel", kLibExtInt, "get.label", {TI, TI, TI, TO, NO, NO, NI, NI, NI},
         answer("0", {{3, "File \"menu\""}}, {{4, 40}, {5, 2}}),
         [] {
             QString text = "old";
             qint16 length = 60, height = 1;
             // The caller's old text is not sent. The call carries 70 blanks in its place, the
             // language moves to the front, and a 1 is put between the height and the last two
             // values. The quotes of the answer come back single.
             const qint32 r = glGetLabel("kx", "qmmnu.File       ", "2", text, length, height, 1, 11);
             return outcome(r, text, length, height);
         },
         "get.label(\"2\",\"kx\",\"qmmnu.File       \",\"" + sp(70) + "\",60,1,1,1,11)", 4, 6,
         outcome(0, pad("File \"menu\"", 70), 40, 2), outcome(0, "old", 60, 1)},
        {"gvGetLabelSet", kLibExtInt, "get.label.set", {TI, NI, TO},
         answer("0", {{2, "r\"2"}}),
         [] {
             QString batch = kBatch;
             // This wrapper hands the quote back single, as r, one quote, 2 and six blanks. The
             // other batch wrappers in this table leave quotes doubled, so a caller has to know
             // which form it gets.
             const QVariant r = gvGetLabelSet(-1, batch);
             return outcome(r, batch);
         },
         "get.label.set(\"2\",-1,\"q\"\"1      \")", 3, 3, outcome(true, "r\"2      "),
         outcome(QVariant(), kBatch)},
        {"gbGetGroupLabels", kLibExtInt, "get.group.labels", {TI, TI, TI, NI, TO, TO},
         answer("0", {{4, "Head"}, {5, "Order \"header\""}}),
         [] {
             QString frame = "old frame", tab = "old tab";
             // The outputs cross over: the fifth argument of the call ends up in tab and the sixth
             // in frame. Head, sent under key 4, is therefore expected last, and the text under
             // key 5 first.
             const bool r = gbGetGroupLabels("dm", "qmgrp.head       ", frame, tab);
             return outcome(r, frame, tab);
         },
         "get.group.labels(\"2\",\"dm\",\"qmgrp.head       \",40,\"" + sp(70) + "\",\"" + sp(70)
                 + "\")",
         5, 6, outcome(true, pad("Order \"header\"", 70), pad("Head", 70)),
         outcome(false, "old frame", "old tab")},
        {"gbGetGroupLabelsSet", kLibExtInt, "get.group.labels.set", {TI, NI, TO},
         answer("0", {{2, "a\"b"}}),
         [] {
             QString batch = kBatch;
             // The quote of the answer stays doubled. The answer is nine characters wide for the
             // host but ten in the caller's batch: a, two quotes, b and six blanks.
             const bool r = gbGetGroupLabelsSet(batch);
             return outcome(r, batch);
         },
         "get.group.labels.set(\"2\", 40,\"q\"\"1      \")", 3, 3, outcome(true, "a\"\"b      "),
         outcome(false, kBatch)},
        {"gSearchExistingLabels", kLibLabels, "search.existing.labels",
         {TI, TI, TO, TO, NO, NO, NO},
         answer("", {{2, "Order \"no\""}, {3, "dmorno"}}, {{4, 1}, {5, 20}, {6, 1}}),
         [] {
             QString description = "Order \"no\"", code = "old";
             qint16 height = 0, length = 70, found = 0;
             // The description goes out with its own text and length, whereas code is replaced by
             // 17 blanks, so "old" is not sent but is still there after a host error. The empty
             // return value is no failure for this wrapper.
             gSearchExistingLabels("2", "dm", description, code, height, length, found);
             return outcome(description, code, height, length, found);
         },
         "search.existing.labels(\"2\",\"dm\",\"Order \"\"no\"\"\",\"" + sp(17) + "\",0,70,0)",
         3, 7, outcome("Order \"no\"", pad("dmorno", 17), 1, 20, 1),
         outcome("Order \"no\"", "old", 0, 70, 0)},
        {"gsComputeSearchKey", kLibLabels, "comp.seak", {TI}, answer("ORDERNUMBE"),
         [] { return outcome(gsComputeSearchKey("Order number")); },
         "comp.seak(\"Order number\")", 0, 0, outcome("ORDERNUMBE"), outcome("")},
        {"gvComputeLabelDims", kLibLabels, "comp.label.dims", {TI, NO, NO},
         answer("", {}, {{1, 12}, {2, 1}}),
         [] {
             qint16 height = 3, length = 7;
             // Height goes out before length, as 3,7, but the answers are taken the other way
             // round: 12 from the second argument becomes the length and 1 from the third the
             // height.
             gvComputeLabelDims("Order number", height, length);
             return outcome(height, length);
         },
         "comp.label.dims(\"Order number\",3,7)", 2, 3, outcome(1, 12), outcome(3, 7)},
        {"gGetOriginalVrc", kLibScm, "kxscm.dll.comm.get.orig.vrc",
         {TI, TI, TI, TI, TO, TO, TO, TO},
         answer("", {{4, "kx"}, {5, "B40"}, {6, "01"}, {7, "cu"}}),
         [] {
             QString p = "p", v = "v", r = "r", c = "c";
             // The start values p, v, r and c are not sent. Blanks of width 2, 4, 2 and 4 go out
             // instead and the answers come back at those widths, which is why cu is expected with
             // two trailing blanks.
             gGetOriginalVrc("dm", "D01 ", "00", "cust", p, v, r, c);
             return outcome(p, v, r, c);
         },
         "kxscm.dll.comm.get.orig.vrc(\"dm\",\"D01 \",\"00\",\"cust\",\"  \",\"    \",\"  \",\"    \")",
         5, 8, outcome("kx", "B40 ", "01", "cu  "), outcome("p", "v", "r", "c")},
        {"gbInsertKxadv140", kLibExtInt, "insert.kxadv140", {TI, TI, TI, NI, NI, TI, TI, TI, TI, TI},
         answer("0"),
         [] {
             // All ten arguments are inputs, so the case has no by-reference range. The quotes
             // inside the description have to be doubled, or the first of them would end the
             // literal early.
             return outcome(gbInsertKxadv140("2", "kx", "dmorno", 20, 1, "B40 ", "01", "    ",
                                             "Order \"no\"", "ORDERNO"));
         },
         "insert.kxadv140(\"2\",\"kx\",\"dmorno\",20,1,\"B40 \",\"01\",\"    \",\"Order \"\"no\"\"\","
         "\"ORDERNO\")",
         0, 0, outcome(true), outcome(false)},

        // ---- message and question texts ------------------------------------------------
        {"gGetMessage", kLibExtInt, "get.message", {TI, TI, TO}, answer("0", {{2, "Say \"hi\""}}),
         [] {
             QString text = "old";
             // The answer has 8 characters and is filled to 132 before its two quotes are doubled.
             // The expected text is therefore 10 characters and 124 blanks, 134 in all.
             gGetMessage("qmrs0001", "2", text);
             return outcome(text);
         },
         "get.message(\"qmrs0001\",\"2\",\"" + sp(132) + "\")", 3, 3,
         outcome("Say \"\"hi\"\"" + sp(124)), outcome("old")},
        {"gbGetQuestionVrc", kLibExtInt, "get.question.vrc", {TI, TI, TI, NI, TO, TO, TO, TO},
         answer("0", {{7, "Delete?"}}),
         [] {
             QString text = "old";
             // Four output fields go to the host, but only the last one, the 132 wide text,
             // reaches the caller. The other three still count for the signature and for the range
             // 5 to 8.
             const bool r = gbGetQuestionVrc("2", "kx", "qmrs0005", 2, text);
             return outcome(r, text);
         },
         "get.question.vrc(\"2\",\"kx\",\"qmrs0005\",2,\"    \",\"  \",\"    \",\"" + sp(132) + "\")",
         5, 8, outcome(true, pad("Delete?", 132)), outcome(false, "old")},
        {"gbGetMessageVrc", kLibExtInt, "get.message.vrc", {TI, TI, TI, NI, TO, TO, TO, TO},
         answer("0", {{7, "Text"}}), [] { return outcome(gbGetMessageVrc("dm", "dmord0001")); },
         "get.message.vrc(\"2\",\"dm\",\"dmord0001\",0,\"    \",\"  \",\"    \",\"" + sp(132) + "\")",
         5, 8, outcome(true), outcome(false)},

        // ---- domains ------------------------------------------------------------------------
        {"gvGetDomains", kLibExtInt, "get.domains", {TO}, answer("0", {{0, "d\"x"}}),
         [] {
             QString batch = kBatch;
             const QVariant r = gvGetDomains(batch);
             return outcome(r, batch);
         },
         "get.domains(\"q\"\"1      \")", 1, 1, outcome(true, "d\"\"x      "),
         outcome(QVariant(), kBatch)},
        {"gvGetEnumSet", kLibExtInt, "get.enum.set", {TO, NI}, answer("0", {{0, "e\"x"}}),
         [] {
             QString batch = kBatch;
             // The caller gives only the batch; the 32750 in the call text is added by the
             // wrapper.
             const QVariant r = gvGetEnumSet(batch);
             return outcome(r, batch);
         },
         "get.enum.set(\"q\"\"1      \",32750)", 1, 1, outcome(true, "e\"\"x      "),
         outcome(QVariant(), kBatch)},
        {"gGetDomainInfo", kLibExtInt, "get.domain.info", {TI, NO, NO, TO, NO, NO, NO, NO},
         answer("0", {{3, "ZZZ9"}}, {{1, 3}, {2, 1}, {4, 5}, {5, 2}, {6, 8}, {7, 70000}}),
         [] {
             qint16 type = -1, n5 = -1, n6 = -1, n7 = -1;
             bool checkBox = false;
             QString format = "old";
             qint32 n8 = -1;
             // The number 1 in the third argument becomes true for the check box. 70000 is
             // answered for n8 because that is the one 32-bit output; it would not fit the qint16
             // ones.
             gGetDomainInfo("dmorno", type, checkBox, format, n5, n6, n7, n8);
             return outcome(type, checkBox, format, n5, n6, n7, n8);
         },
         "get.domain.info(\"dmorno\",0,0,\"" + sp(30) + "\",0,0,0,0)", 2, 8,
         outcome(3, true, pad("ZZZ9", 30), 5, 2, 8, 70000),
         outcome(-1, false, "old", -1, -1, -1, -1)},
        {"gGetDomainInfo of a date", kLibExtInt, "get.domain.info",
         {TI, NO, NO, TO, NO, NO, NO, NO}, answer("0", {}, {{1, 7}, {6, 8}}),
         [] {
             qint16 type = -1, n5 = -1, n6 = -1, n7 = -1;
             bool checkBox = true;
             QString format = "old";
             qint32 n8 = -1;
             // With type 7 the wrapper turns the 8 of the seventh argument into 12, while the row
             // above with type 3 keeps its 8. Arguments the host leaves out come back as they were
             // sent, so the other numbers are 0 and the format is 30 blanks.
             gGetDomainInfo("dmdate", type, checkBox, format, n5, n6, n7, n8);
             return outcome(type, checkBox, format, n5, n6, n7, n8);
         },
         "get.domain.info(\"dmdate\",0,0,\"" + sp(30) + "\",0,0,0,0)", 2, 8,
         outcome(7, false, sp(30), 0, 0, 12, 0), outcome(-1, true, "old", -1, -1, -1, -1)},
        {"gbGetDomainVrc", kLibExtInt, "get.domain.vrc", {TI, TI, NI, TO, TO, TO, TO},
         answer("0", {{3, "B40"}, {4, "01"}, {5, "cust"}, {6, "Order \"no\""}}),
         [] {
             QString v = "v", r = "r", c = "c", d = "d";
             // The description field is 60 wide: 10 characters of answer and 50 blanks, with the
             // two quotes still doubled when the caller gets it.
             const bool ok = gbGetDomainVrc("dm", "orno", 1, v, r, c, d);
             return outcome(ok, v, r, c, d);
         },
         "get.domain.vrc(\"dm\",\"orno\",1,\"    \",\"  \",\"    \",\"" + sp(60) + "\")", 4, 7,
         outcome(true, "B40 ", "01", "cust", "Order \"\"no\"\"" + sp(50)),
         outcome(false, "v", "r", "c", "d")},
        {"glVemoFormat", kLibExtInt, "vemo.format", {NI, TI, NI, NI}, answer("4"),
         [] { return outcome(glVemoFormat(3, "ZZZ9", 0, 0)); }, "vemo.format(3,\"ZZZ9\",0,0)", 0,
         0, outcome(4), outcome(0)},

        // ---- tables and table fields -----------------------------------------------------
        {"gbGetTableFieldSet", kLibExtInt, "get.tablefield.set", {TI, TI, TI, TO},
         answer("0", {{3, "t\"x"}}),
         [] {
             QString batch = kBatch;
             const bool r = gbGetTableFieldSet("dm", "ord", "100", batch);
             return outcome(r, batch);
         },
         "get.tablefield.set(\"dm\",\"ord\",\"100\",\"q\"\"1      \")", 4, 4,
         outcome(true, "t\"\"x      "), outcome(false, kBatch)},
        {"gbGetTableFieldInfo", kLibExtInt, "get.tablefield.info",
         {TI, TI, TI, TI, TI, TI, TI, TO, TO, NO, TO, TO, NO, NO, NO, TO},
         answer("0", {{7, "dm"}, {8, "orno"}, {10, "dmorno"}, {11, "dm"}, {15, "0"}},
                {{9, 1}, {12, 1}, {13, 2}, {14, 0}}),
         [] {
             QString dp = "old", dc = "old", label = "old", ref = "old", init = "old";
             qint32 mandatory = 0, elements = 0, further1 = 0, further2 = 0;
             // After a host error the outputs do not keep "old": the texts are blanks of width 2,
             // 12, 17, 2 and 30, and the numbers are 0. Unlike gbGetTableVrc, this wrapper does
             // not preserve what the caller had in them.
             const bool r = gbGetTableFieldInfo("dm", "ord", "100", "B40 ", "01", "    ",
                                                "orno    ", dp, dc, mandatory, label, ref,
                                                elements, further1, further2, init);
             return outcome(r, dp, dc, mandatory, label, ref, elements, further1, further2, init);
         },
         "get.tablefield.info(\"dm\",\"ord\",\"100\",\"B40 \",\"01\",\"    \",\"orno    \",\"  \",\""
                 + sp(12) + "\",0,\"" + sp(17) + "\",\"  \",0,0,0,\"" + sp(30) + "\")",
         8, 16,
         outcome(true, "dm", pad("orno", 12), 1, pad("dmorno", 17), "dm", 1, 2, 0, pad("0", 30)),
         outcome(false, sp(2), sp(12), 0, sp(17), sp(2), 0, 0, 0, sp(30))},
        {"gbGetFieldInfo", kLibExtInt, "get.field.info", {TI, NO, NO, NO},
         answer("0", {}, {{1, 27}, {2, 70}, {3, 11}}),
         [] {
             qint32 position = 5, width = 6;
             qint16 type = 7;
             // Position and width go out as the caller holds them, 5 and 6, but the type is sent
             // as 0 although it is 7. After a host error the 7 is still there, so the 0 exists
             // only in the call text.
             const bool r = gbGetFieldInfo("kxadv140.desc", position, width, type);
             return outcome(r, position, width, type);
         },
         "get.field.info(\"kxadv140.desc\",5,6,0)", 2, 4, outcome(true, 27, 70, 11),
         outcome(false, 5, 6, 7)},
        {"gbGetTableVrc", kLibExtInt, "get.table.vrc", {TI, TI, TI, NI, TO, TO, TO},
         answer("0", {{4, "B40"}, {5, "01"}, {6, "cust"}}),
         [] {
             QString v = "v", r = "r", c = "c";
             const bool ok = gbGetTableVrc("dm", "ord", "100", 1, v, r, c);
             return outcome(ok, v, r, c);
         },
         "get.table.vrc(\"dm\",\"ord\",\"100\",1,\"    \",\"  \",\"    \")", 5, 7,
         outcome(true, "B40 ", "01", "cust"), outcome(false, "v", "r", "c")},
        {"gbCheckTableExists", kLibExtInt, "check.table.exists", {TI, TI, TI}, answer("1"),
         [] { return outcome(gbCheckTableExists("dm", "ord", "100")); },
         "check.table.exists(\"dm\",\"ord\",\"100\")", 0, 0, outcome(true), outcome(false)},
        {"glGetIndexFields", kLibExtInt, "get.index.fields", {TI, TI, TI, TI, TI, TI, TO},
         answer("1", {{6, "dmord100.orno"}}),
         [] {
             QString list = sp(576);
             const qint16 r = glGetIndexFields("dm", "ord", "100", "B40 ", "01", "    ", list);
             return outcome(r, list);
         },
         "get.index.fields(\"dm\",\"ord\",\"100\",\"B40 \",\"01\",\"    \",\"" + sp(576) + "\")", 7,
         7, outcome(1, pad("dmord100.orno", 576)), outcome(0, sp(576))},
        {"glGetViewFields", kLibExtInt, "get.view.fields", {TI, TI, TI, TI, TI, TI, TI, TI, TI, TO},
         answer("2", {{9, pad("dmord100.orno", 18) + "dmord100.pono"}}),
         [] {
             QString list = sp(576);
             // Names sit in slots of 18 characters: the answer pads the first to 18 and appends
             // the second. The 576 characters of the list therefore have room for 32 names, and
             // the result 2 says how many are filled.
             const qint16 r = glGetViewFields("dm", "ord", "1110m000", "dm", "ord", "100", "D01 ",
                                              "00", "cust", list);
             return outcome(r, list);
         },
         "get.view.fields(\"dm\",\"ord\",\"1110m000\",\"dm\",\"ord\",\"100\",\"D01 \",\"00\",\"cust\",\""
                 + sp(576) + "\")",
         10, 10, outcome(2, pad(pad("dmord100.orno", 18) + "dmord100.pono", 576)),
         outcome(0, sp(576))},
        {"glGetCombinedFields", kLibExtInt, "get.combined.fields", {TI, TO},
         answer("1", {{1, "dmord100.orno"}}),
         [] {
             QString list = "old";
             // "old" does not survive a host error here: the list is then 576 blanks, so the
             // wrapper overwrites it even when no answer comes.
             const qint16 r = glGetCombinedFields("dmord100.cmbf", list);
             return outcome(r, list);
         },
         "get.combined.fields(\"dmord100.cmbf\",\"" + sp(576) + "\")", 2, 2,
         outcome(1, pad("dmord100.orno", 576)), outcome(0, sp(576))},
        {"glValidateSearchDesc", kLibExtInt, "validate.searchdesc", {TI, TI, TI, TI, TI, TI, TI},
         answer("-2"),
         [] {
             // A refused call gives -1 and not 0, so a caller can tell it from a host that answers
             // 0.
             return outcome(glValidateSearchDesc("dm", "ord", "100", "B40 ", "01", "    ", "orno"));
         },
         "validate.searchdesc(\"dm\",\"ord\",\"100\",\"B40 \",\"01\",\"    \",\"orno\")", 0, 0,
         outcome(-2), outcome(-1)},

        // ---- handshake and versions --------------------------------------------------------
        {"glInitDllExtInt", kLibExtInt, "init.dllextint", {NI, NO, TO, TI, NO},
         answer("0", {{2, "y007"}}, {{1, 1}, {4, 2020}}),
         [] {
             qint32 bytes = 0, tools = 0;
             QString backend = "old";
             // The blanks after the commas and before the closing parenthesis are part of the
             // compared text. The range 2 to 5 also spans the input "86" at position 4, so tools
             // has to be taken from position 5 and not from the one right after the backend.
             const qint32 r = glInitDllExtInt("86", bytes, backend, tools);
             return outcome(r, bytes, backend, tools);
         },
         "init.dllextint(0, 0, \"    \", \"86\", 0 )", 2, 5, outcome(0, 1, "y007", 2020),
         outcome(0, 0, "old", 0)},
        {"gCalledFromVornakite", kLibExtInt, "called.from.Vornakite", {TI}, answer(""),
         [] { return outcome(gCalledFromVornakite()); }, "called.from.Vornakite( \"2020\")", 0, 0,
         outcome(true), outcome(false)},
        {"glGetScriptTiv", kLibExtInt, "get.script.tiv", {TI, TI, TI}, answer("1300"),
         [] { return outcome(glGetScriptTiv("dm", "ord", "1110m000")); },
         "get.script.tiv(\"dm\",\"ord\",\"1110m000\")", 0, 0, outcome(1300), outcome(0)},
        {"glGetVrcTiv", kLibTiv, "get.vrc.tiv", {TI, TI, TI, TI}, answer("1700"),
         [] { return outcome(glGetVrcTiv("dm", "D01 ", "00", "cust")); },
         "get.vrc.tiv(\"dm\",\"D01 \",\"00\",\"cust\")", 0, 0, outcome(1700), outcome(0)},
        {"gbIsDevelopmentVrc", kLibScm, "kxscm.dll.comm.is.dev.vrc", {TI, TI, TI, TI}, answer("1"),
         [] { return outcome(gbIsDevelopmentVrc("dm", "D01 ", "00", "cust")); },
         "kxscm.dll.comm.is.dev.vrc(\"dm\",\"D01 \",\"00\",\"cust\")", 0, 0, outcome(true),
         outcome(false)},

        // ---- forms, sessions and menus -------------------------------------------------------
        {"gbCheckFormType", kLibExtInt, "check.form.type", {TI, TI, TI, TI, TI, TI, TI},
         answer("0"),
         [] {
             return outcome(gbCheckFormType("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust"));
         },
         "check.form.type(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"cust\")", 0, 0,
         outcome(true), outcome(false)},
        {"gbGetSessionInfo", kLibExtInt, "get.session.info",
         {TI, TI, TI, TI, TI, TI, TO, TO, TO, NO, TO, TO},
         answer("0", {{6, "dm"}, {7, "ord"}, {8, "100"}, {10, "ord"}, {11, "1110m000s"}}, {{9, 1}}),
         [] {
             QString mp = "mp", mm = "mm", mn = "mn", sm = "sm", sc = "sc";
             qint16 type = 0;
             // Blank fields of width 2, 3, 3, 3 and 9 stand for the texts, and the type goes out
             // with the caller's 0. A host error leaves all six outputs as they were.
             const bool r = gbGetSessionInfo("dm", "ord", "1110m000", "D01 ", "00", "cust", mp, mm,
                                             mn, type, sm, sc);
             return outcome(r, mp, mm, mn, type, sm, sc);
         },
         "get.session.info(\"dm\",\"ord\",\"1110m000\",\"D01 \",\"00\",\"cust\",\"  \",\"   \",\"   \","
         "0,\"   \",\"         \")",
         7, 12, outcome(true, "dm", "ord", "100", 1, "ord", "1110m000s"),
         outcome(false, "mp", "mm", "mn", 0, "sm", "sc")},
        {"gbGetSessionVrcEx", kLibExtInt, "get.session.vrc",
         {TI, TI, TI, NI, TO, TO, TO, TO, TO, TO, NO, TO, TO},
         answer("0",
                {{4, "D01"}, {5, "00"}, {6, "cust"}, {7, "dm"}, {8, "ord"}, {9, "100"},
                 {11, "ord"}, {12, "1110m000s"}},
                {{10, 5}}),
         [] {
             QString v = "v", r = "r", c = "c", mp = "mp", mm = "mm", mn = "mn", sm = "sm",
                     sc = "sc";
             qint16 type = 1;
             // The type is an output that is sent with the caller's value, 1 here, and comes back
             // as 5. The last field is 9 blanks wide, enough for 1110m000s.
             const bool ok = gbGetSessionVrcEx("dm", "ord", "1110m000", 0, v, r, c, mp, mm, mn,
                                               type, sm, sc);
             return outcome(ok, v, r, c, mp, mm, mn, type, sm, sc);
         },
         "get.session.vrc(\"dm\",\"ord\",\"1110m000\",0,\"    \",\"  \",\"    \",\"  \",\"   \",\"   \","
         "1,\"   \",\"         \")",
         5, 13, outcome(true, "D01 ", "00", "cust", "dm", "ord", "100", 5, "ord", "1110m000s"),
         outcome(false, "v", "r", "c", "mp", "mm", "mn", 1, "sm", "sc")},
        {"gbGetSessionVrc", kLibExtInt, "get.session.vrc",
         {TI, TI, TI, NI, TO, TO, TO, TO, TO, TO, NO, TO, TO},
         answer("0",
                {{4, "D01"}, {5, "00"}, {6, "cust"}, {7, "dm"}, {8, "ord"}, {9, "100"},
                 {11, "ord"}, {12, "1110m"}},
                {{10, 5}}),
         [] {
             QString v = "v", r = "r", c = "c", mp = "mp", mm = "mm", mn = "mn";
             qint16 type = 1;
             // Same host function as in the row above, but this wrapper sends only 5 blanks for
             // the last argument and does not pass the last two answers on. They still count for
             // the signature and for the range 5 to 13.
             const bool ok = gbGetSessionVrc("dm", "ord", "1110m000", 1, v, r, c, mp, mm, mn, type);
             return outcome(ok, v, r, c, mp, mm, mn, type);
         },
         "get.session.vrc(\"dm\",\"ord\",\"1110m000\",1,\"    \",\"  \",\"    \",\"  \",\"   \",\"   \","
         "1,\"   \",\"     \")",
         5, 13, outcome(true, "D01 ", "00", "cust", "dm", "ord", "100", 5),
         outcome(false, "v", "r", "c", "mp", "mm", "mn", 1)},
        {"gbGetMenuVrc", kLibExtInt, "get.menu.vrc", {TI, TI, TI, TI, TI, NI, TO, TO, TO},
         answer("0", {{6, "D01"}, {7, "00"}, {8, "cust"}}),
         [] {
             QString v = "v", r = "r", c = "c";
             // The "2" at the front of the call text is not among the arguments given here; the
             // wrapper adds it.
             const bool ok = gbGetMenuVrc("dm", "ord", "menu0001", "1", 1, v, r, c);
             return outcome(ok, v, r, c);
         },
         "get.menu.vrc(\"2\",\"dm\",\"ord\",\"menu0001\",\"1\",1,\"    \",\"  \",\"    \")", 7, 9,
         outcome(true, "D01 ", "00", "cust"), outcome(false, "v", "r", "c")},
        {"gbCheckRuntimeFormVrc", kLibExtInt, "check.runtime.form.vrc", {TI, TI, TI, TI},
         answer("1"),
         [] { return outcome(gbCheckRuntimeFormVrc("dmord1110m000", "D01 ", "00", "cust")); },
         "check.runtime.form.vrc(\"dmord1110m000\",\"D01 \",\"00\",\"cust\")", 0, 0,
         outcome(true), outcome(false)},

        // ---- host sessions and host actions -------------------------------------------------
        {"gbStartVemoSession", kLibExtInt, "start.vemo.session", {TI, TI, TI, NI, TI, TO, TI},
         answer("0", {{5, "dmorno           02001"}}),
         [] {
             QString record = sp(100);
             // The record is the only output and goes out sixth, after the field list, although
             // the caller passes it fourth. The lock flag, false here, does not appear in the call
             // text. The answer of 22 characters is filled to the 100 of the record.
             const bool r = gbStartVemoSession("kxadv1140m000", "kxadv140",
                                               "2dmdmorno           +1+20", record, 0,
                                               "clab ,leng ,lhgt", false, "");
             return outcome(r, record);
         },
         "start.vemo.session(\"kxadv1140m000\",\"kxadv140\",\"2dmdmorno           +1+20\",0,"
         "\"clab ,leng ,lhgt\",\"" + sp(100) + "\",\"\")",
         6, 6, outcome(true, "dmorno           02001" + sp(78)), outcome(false, sp(100))},
        {"gbExtDumpForm", kLibExtInt, "ext.dump.form", {TI, TI, TI, TI, TI, TI, TI}, answer("0"),
         [] { return outcome(gbExtDumpForm()); },
         "ext.dump.form(\"dm\",\"ord\",\"1110m0001\",\"2\",\"D01 \",\"00\",\"cust\")", 0, 0,
         outcome(true), outcome(false)},
        {"gbExtEditScript", kLibExtInt, "ext.edit.script", {TI, TI, TI}, answer("0"),
         [] { return outcome(gbExtEditScript()); },
         "ext.edit.script(\"dm\",\"ord\",\"1110m000s\")", 0, 0, outcome(true), outcome(false)},
        {"gReadTechDoc", kLibExtInt, "read.tech.doc", {TI, TI, TI, TI, TI, TI, TI, TI},
         answer("0"),
         [] {
             // There is no result and no output, so the outcome is empty in both runs. What the
             // row checks is the call text and that a host error brings exactly one message.
             gReadTechDoc("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust", "orno");
             return QString();
         },
         "read.tech.doc(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"cust\",\"orno\")", 0, 0,
         QString(), QString()},
        {"gWriteTechDoc", kLibExtInt, "write.tech.doc", {TI, TI, TI, TI, TI, TI, TI, TI},
         answer("0"),
         [] {
             gWriteTechDoc("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust", "orno");
             return QString();
         },
         "write.tech.doc(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"cust\",\"orno\")", 0,
         0, QString(), QString()},
        {"gbCheckTechDocExists", kLibExtInt, "check.tech.doc.exists", {TI, TI, TI, TI, TI, TI, TI},
         answer("1"),
         [] {
             return outcome(
                 gbCheckTechDocExists("dm", "ord", "1110m0001", "D01 ", "00", "cust", "orno"));
         },
         "check.tech.doc.exists(\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"cust\",\"orno\")", 0,
         0, outcome(true), outcome(false)},

        // ---- icons and pictures ------------------------------------------------------------
        {"gbValidateIconName", kLibExtInt, "validate.iconname", {TI, TI}, answer("1"),
         [] { return outcome(gbValidateIconName(gsFormImageGroup(), "truck")); },
         "validate.iconname(\"form_dm\",\"truck\")", 0, 0, outcome(true), outcome(false)},
        {"glSelectIcon", kLibExtInt, "select.icon", {TI, TO}, answer("0", {{1, "lorry"}}),
         [] {
             QString name = "truck";
             // Padding happens on a copy: the call carries truck with 11 blanks, yet after a host
             // error the caller's name is still truck without them. Only a successful call hands
             // back the full 16 characters.
             const qint16 r = glSelectIcon(gsFormImageGroup(), name);
             return outcome(r, name);
         },
         "select.icon(\"form_dm\",\"truck           \")", 2, 2, outcome(0, pad("lorry", 16)),
         outcome(-1, "truck")},
        {"glGetPicture", kLibExtInt, "get.picture", {TI, TI, TO, TO},
         answer("0", {{3, "truck.png"}}),
         [] {
             QString name = "old";
             // Two output fields go out, 768 and 256 blanks wide, and the name is taken from the
             // second. It comes back trimmed, not at the width of the field.
             const qint16 r = glGetPicture(gsFormImageGroup(), "truck", name);
             return outcome(r, name);
         },
         "get.picture(\"form_dm\",\"truck\",\"" + sp(768) + "\",\"" + sp(256) + "\")", 3, 4,
         outcome(0, "truck.png"), outcome(-1, "old")},
        {"glRemoveFileFromServer", kLibExtInt, "remove.file.from.server", {TI, TI}, answer("0"),
         [] { return outcome(glRemoveFileFromServer(" ", "truck")); },
         "remove.file.from.server(\"\",\"truck\")", 0, 0, outcome(0), outcome(-1)},

        // ---- writes -------------------------------------------------------------------------------
        {"gvExecuteKirvSet", kLibExtInt, "execute.kirv.set", {TI, NI, NI}, answer("0"),
         [] { return outcome(gvExecuteKirvSet("i \"\"x\"\"", 1)); },
         "execute.kirv.set(\"i \"\"x\"\"\",1,0)", 3, 3, outcome(true), outcome(QVariant())},
        {"gbUpdateKxadv302", kLibExtInt, "update.kxadv302",
         {TI, TI, TI, TI, TI, TI, TI, NI, NI, TI, TI}, answer("0"),
         [] {
             // The flag travels as 1 for true, and the insert row below shows 2 for false, so 0 is
             // not sent for either. An empty text becomes an empty literal without a filling
             // blank.
             return outcome(gbUpdateKxadv302("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust", 7,
                                             true, "a\"b", ""));
         },
         "update.kxadv302(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"cust\",7,1,\"a\"\"b\","
         "\"\")",
         0, 0, outcome(true), outcome(false)},
        {"gbInsertKxadv302", kLibExtInt, "insert.kxadv302",
         {TI, TI, TI, TI, TI, TI, TI, NI, NI, TI, TI}, answer("0"),
         [] {
             return outcome(gbInsertKxadv302("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust", 8,
                                             false, "", "x"));
         },
         "insert.kxadv302(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01 \",\"00\",\"cust\",8,2,\"\",\"x\")",
         0, 0, outcome(true), outcome(false)},
    };
    return cases;
}

// A result answer, or an answer whose outputs do not fit, and what the
// wrapper makes of it.
struct ResultCase
{
    // The host accepts the call in each of these rows; what varies is the answer. expected shows
    // how the wrapper judged it, and logged is filled where the answer could not be used at all.
    QString name;
    QString library;
    QString function;
    QList<ArgKind> signature;
    HandlerResult answer;
    std::function<QString()> invoke;
    QString expected;
    QString logged; // the "Unexpected answer" line, or empty
};

const QList<ResultCase> &resultCases()
{
    const auto checkFormType = [] {
        return outcome(gbCheckFormType("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust"));
    };
    const auto tableVrc = [] {
        // The letters mark outputs that were not stored. A readable result replaces all three even
        // when it means no, with blanks where the host filled in nothing; a malformed result
        // leaves v, r and c in place.
        QString v = "v", r = "r", c = "c";
        const bool ok = gbGetTableVrc("dm", "ord", "100", 0, v, r, c);
        return outcome(ok, v, r, c);
    };
    const auto session = [] {
        // Starts with words rather than blanks, so that a record emptied by the wrapper would
        // show. The host returns the field as it was sent when the answer names no text for it.
        QString record = "as sent";
        const bool r = gbStartVemoSession("kxadv3500m000", "kxadv300", "", record, 0, "", false,
                                          "");
        // Both 0 and 5 count as success and -1 does not, so this wrapper is not judged by a plain
        // comparison with 0 as gbCheckFormType is.
        return outcome(r, record);
    };
    const auto label = [] {
        QString text = "old";
        qint16 length = 60, height = 1;
        const qint32 r = glGetLabel("kx", "qmmnu.File", "2", text, length, height, 1, 0);
        return outcome(r, text, length, height);
    };
    const QList<ArgKind> formType {TI, TI, TI, TI, TI, TI, TI};
    const QList<ArgKind> vrc {TI, TI, TI, NI, TO, TO, TO};
    const QList<ArgKind> start {TI, TI, TI, NI, TI, TO, TI};
    const QList<ArgKind> getLabel {TI, TI, TI, TO, NO, NO, NI, NI, NI};
    // Blanks around a number are accepted, and an empty answer counts as 0. 4294967296 is 2 to the
    // power of 32 and would become 0, the success value, if its upper bits were dropped, so it has
    // to be refused and logged. A readable number that means no, such as 1 for check.form.type, is
    // not logged.
    static const QList<ResultCase> cases = {
        {"ok when 0: 0", kLibExtInt, "check.form.type", formType, answer("0"), checkFormType,
         outcome(true), ""},
        {"ok when 0: empty answer", kLibExtInt, "check.form.type", formType, answer(""),
         checkFormType, outcome(true), ""},
        {"ok when 0: blanks around", kLibExtInt, "check.form.type", formType, answer(" 0 "),
         checkFormType, outcome(true), ""},
        {"ok when 0: 1", kLibExtInt, "check.form.type", formType, answer("1"), checkFormType,
         outcome(false), ""},
        {"ok when 0: not a number", kLibExtInt, "check.form.type", formType, answer("0x"),
         checkFormType, outcome(false), "Unexpected answer of check.form.type: 0x"},
        {"ok when 0: beyond 32 bits", kLibExtInt, "check.form.type", formType,
         answer("4294967296"), checkFormType, outcome(false),
         "Unexpected answer of check.form.type: 4294967296"},
        {"ok when 0 with outputs: 1 keeps the host's outputs", kLibExtInt, "get.table.vrc", vrc,
         answer("1", {{4, "X"}}), tableVrc, outcome(false, "X   ", "  ", "    "), ""},
        {"malformed result stores no output", kLibExtInt, "get.table.vrc", vrc,
         answer(" 1x", {{4, "X"}}), tableVrc, outcome(false, "v", "r", "c"),
         "Unexpected answer of get.table.vrc:  1x"},
        {"ok when not 0: 0", kLibScm, "kxscm.dll.comm.is.dev.vrc", {TI, TI, TI, TI}, answer("0"),
         [] { return outcome(gbIsDevelopmentVrc("dm", "D01 ", "00", "cust")); }, outcome(false),
         ""},
        {"ok when not 0: -3", kLibScm, "kxscm.dll.comm.is.dev.vrc", {TI, TI, TI, TI},
         answer("-3"), [] { return outcome(gbIsDevelopmentVrc("dm", "D01 ", "00", "cust")); },
         outcome(true), ""},
        {"ok when 1: 2", kLibExtInt, "check.table.exists", {TI, TI, TI}, answer("2"),
         [] { return outcome(gbCheckTableExists("dm", "ord", "100")); }, outcome(false), ""},
        {"ok when 1: 0", kLibExtInt, "validate.iconname", {TI, TI}, answer("0"),
         [] { return outcome(gbValidateIconName("form_dm", "truck")); }, outcome(false), ""},
        {"session: -1", kLibExtInt, "start.vemo.session", start, answer("-1"), session,
         outcome(false, "as sent"), ""},
        {"session: 0, record unchanged", kLibExtInt, "start.vemo.session", start, answer("0"),
         session, outcome(true, "as sent"), ""},
        {"session: 5", kLibExtInt, "start.vemo.session", start, answer("5"), session,
         outcome(true, "as sent"), ""},
        {"session: not a number", kLibExtInt, "start.vemo.session", start, answer("cancel"),
         session, outcome(false, "as sent"), "Unexpected answer of start.vemo.session: cancel"},
        {"number 16-bit: does not fit", kLibExtInt, "validate.searchdesc",
         {TI, TI, TI, TI, TI, TI, TI}, answer("40000"),
         [] {
             // 40000 is a valid 32-bit number but more than the 32767 a qint16 holds; cast, it
             // would become -25536. The wrapper gives its failure value -1 and logs the answer.
             // glVemoFormat returns 32 bits, so the same 40000 passes in the next row.
             return outcome(glValidateSearchDesc("dm", "ord", "100", "B40 ", "01", "    ", "orno"));
         },
         outcome(-1), "Unexpected answer of validate.searchdesc: 40000"},
        {"number 32-bit: 40000", kLibExtInt, "vemo.format", {NI, TI, NI, NI}, answer("40000"),
         [] { return outcome(glVemoFormat(3, "ZZZ9", 0, 0)); }, outcome(40000), ""},
        {"optional: 3", kLibExtInt, "get.domains", {TO}, answer("3"),
         [] {
             // 3 is a readable number other than 0, so the host did answer and said no: the
             // QVariant is valid and false.
             QString batch = "b";
             return outcome(gvGetDomains(batch));
         },
         outcome(false), ""},
        {"optional: malformed gives no value", kLibExtInt, "get.domains", {TO}, answer("yes"),
         [] {
             // No number can be read from this answer, so the QVariant stays invalid and a caller
             // can tell it from a host that said no.
             QString batch = "b";
             return outcome(gvGetDomains(batch));
         },
         outcome(QVariant()), "Unexpected answer of get.domains: yes"},
        {"text: empty answer is no search key", kLibLabels, "comp.seak", {TI}, answer(""),
         [] { return outcome(gsComputeSearchKey("!!")); }, outcome(""), ""},
        {"text: a key of 0", kLibLabels, "comp.seak", {TI}, answer("0"),
         [] { return outcome(gsComputeSearchKey("0")); }, outcome("0"), ""},
        {"label: result 1", kLibExtInt, "get.label", getLabel, answer("1"), label,
         outcome(1, sp(70), 60, 1), ""},
        {"label: malformed result keeps the outputs", kLibExtInt, "get.label", getLabel,
         answer("none", {{3, "File"}}), label, outcome(0, "old", 60, 1),
         "Unexpected answer of get.label: none"},
        {"label: 16-bit output does not fit", kLibExtInt, "get.label", getLabel,
         answer("0", {{3, "File"}}, {{4, 70000}}), label, outcome(0, "old", 60, 1),
         "Unexpected answer of get.label: 70000"},
        {"label dims: output does not fit", kLibLabels, "comp.label.dims", {TI, NO, NO},
         answer("", {}, {{1, 12}, {2, -40000}}),
         [] {
             // 12 would fit but -40000 does not, and then neither output is stored. The label row
             // above follows the same rule: 70000 for the length also keeps the text File from the
             // caller.
             qint16 height = 0, length = 0;
             gvComputeLabelDims("Order", height, length);
             return outcome(height, length);
         },
         outcome(0, 0), "Unexpected answer of comp.label.dims: -40000"},
    };
    return cases;
}

// The log file of the test, or empty.
QString readLog()
{
    // init() points gsTempPath at the platform double's folder and turns logging on. A file that
    // cannot be opened counts as an empty log, which is what the checks for a missing line expect
    // when nothing was written.
    QFile file(gsTempPath + QStringLiteral("/QuilmrEd.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each of its data rows, so a row
// starts with a new simulator and new doubles. wrappers() and results() work through the two big
// tables by index; the other tests look at behaviour that needs more than one fixed answer, such
// as message boxes, locked windows or the use of an answer in a start key.
class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void wrappers_data();
    void wrappers();
    void results_data();
    void results();
    void labelLookUp_data();
    void labelLookUp();
    void writeRefusals_data();
    void writeRefusals();
    void pictureNames_data();
    void pictureNames();
    void sessionLocks_data();
    void sessionLocks();
    void iconNameWidth_data();
    void iconNameWidth();
    void startKeyLookups();

private:
    // Makes the host give one fixed answer for a function, whatever the arguments hold.
    void registerAnswer(const QString &library, const QString &function,
                        const QList<ArgKind> &signature, const HandlerResult &result);
    // Null until a call has been logged, otherwise a pointer into the simulator's log. Ask again
    // after each wrapper call to get the newest entry.
    const CallLogEntry *lastCall() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingMainWindow> m_mainWindow;
    std::unique_ptr<RecordingPropertySheet> m_sheet;
    // Shared with the global goVemoApplication, so cleanup() has to release both.
    std::shared_ptr<VemoSimulator> m_host;
};

void TestCatalogue::init()
{
    // The doubles come first, because gsTempPath is read from the platform double a few lines
    // further down.
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_mainWindow = std::make_unique<RecordingMainWindow>();
    m_sheet = std::make_unique<RecordingPropertySheet>();
    gsTempPath = m_platform->files->tempPath();
    gbLogging = true;
    gbLogFirstWrite = false;

    glBytesPerChar = 1;
    gInitFormTableDescriptions();
    gInitTableDescriptions();

    // Source of the values that wrappers add by themselves. gbExtDumpForm() takes no argument, yet
    // its call text holds dm, ord, 1110m0001, 2, D01, 00 and cust from here, with D01 filled to
    // four characters. The package also shows in form_dm, the image group of the icon rows, and
    // the two script fields in the call of gbExtEditScript().
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sModule = QStringLiteral("ord");
    gFormContext.sFormCode = QStringLiteral("1110m0001");
    gFormContext.sFormLanguage = QStringLiteral("2");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    gFormContext.sVrcVersion = QStringLiteral("D01");
    gFormContext.sVrcRelease = QStringLiteral("00");
    gFormContext.sVrcCustomer = QStringLiteral("cust");
    gFormContext.sScriptModule = QStringLiteral("ord");
    gFormContext.sScriptCode = QStringLiteral("1110m000s");
    // gCalledFromVornakite() takes no argument either and sends this value as its only one.
    gsToolsVersionArg = QStringLiteral("2020");

    m_host = std::make_shared<VemoSimulator>(VemoSimulator::Config {});
    goVemoApplication = m_host;
}

void TestCatalogue::cleanup()
{
    // The global and the member both own the simulator, so both are reset for it to go away. The
    // changed globals return to neutral values so that a later row does not inherit them, and the
    // doubles are destroyed in reverse order of creation, the platform last.
    goVemoApplication.reset();
    m_host.reset();
    gResetTableDescriptions();
    glBytesPerChar = 0;
    gFormContext = tFormContext();
    gsToolsVersionArg.clear();
    gsMainTable.clear();
    gbLogging = false;
    m_sheet.reset();
    m_mainWindow.reset();
    m_messages.reset();
    m_platform.reset();
}

void TestCatalogue::registerAnswer(const QString &library, const QString &function,
                                   const QList<ArgKind> &signature, const HandlerResult &result)
{
    // The handler runs later, when the wrapper calls the host, so it keeps its own copy of the
    // result. A failed QVERIFY leaves only this helper: the failure is recorded, but the calling
    // test goes on.
    QVERIFY(m_host->registerFunction(library, function, signature,
                                     [result](const CallArgs &) { return result; }));
}

const CallLogEntry *TestCatalogue::lastCall() const
{
    return m_host->callLog().isEmpty() ? nullptr : &m_host->callLog().last();
}

void TestCatalogue::wrappers_data()
{
    // A row carries only its index, so wrappers() finds its case by looking into the same static
    // table.
    QTest::addColumn<int>("index");
    const QList<WrapperCase> &cases = wrapperCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases.at(i).name)) << i;
}

void TestCatalogue::wrappers()
{
    QFETCH(int, index);
    const WrapperCase &c = wrapperCases().at(index);
    registerAnswer(c.library, c.function, c.signature, c.answer);

    // -7 is a value that no case uses as a range. If it is still there after the call, the wrapper
    // has not parsed an echo.
    giRefArgFirst = -7;
    giRefArgLast = -7;
    QCOMPARE(c.invoke(), c.onSuccess);
    const CallLogEntry *call = lastCall();
    QVERIFY(call);
    QCOMPARE(call->library, c.library);
    QCOMPARE(call->callText, c.callText);
    QCOMPARE(call->lastError, 0);
    // The expected text, the text the host received and the text kept in gsLastCall have to be one
    // and the same string.
    QCOMPARE(gsLastCall, c.callText);
    // A first of 0 marks a case without by-reference arguments, for which both limits must still
    // be -7. Otherwise the wrapper has to have parsed exactly the range in the table, since a
    // narrower one would lose outputs.
    QCOMPARE(giRefArgFirst, qint16(c.first == 0 ? -7 : c.first));
    QCOMPARE(giRefArgLast, qint16(c.first == 0 ? -7 : c.last));
    QVERIFY(m_messages->records.isEmpty());

    // Refused by the host: the call path warns, the wrapper stores nothing.
    m_host->injectHostError(c.library, c.function);
    // invoke starts again from its own initial values, so whatever the first run stored cannot
    // hide an output that the refused call changes.
    QCOMPARE(c.invoke(), c.onFailure);
    QCOMPARE(lastCall()->callText, c.callText);
    // The first run left the list empty, so this one record belongs to the refused call. Its p1
    // carries the whole call text.
    QCOMPARE(m_messages->records.size(), 1);
    QCOMPARE(m_messages->records.first().p1, c.callText);
    // A host error is reported by a message and must not also be logged as an unreadable answer.
    QVERIFY(!readLog().contains("Unexpected answer"));
}

void TestCatalogue::results_data()
{
    QTest::addColumn<int>("index");
    const QList<ResultCase> &cases = resultCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases.at(i).name)) << i;
}

void TestCatalogue::results()
{
    QFETCH(int, index);
    const ResultCase &c = resultCases().at(index);
    registerAnswer(c.library, c.function, c.signature, c.answer);
    // The counter is global and init() does not reset it, so only its growth during this row is
    // compared.
    const quint64 missedBefore = glHostAnswersMissed;
    QCOMPARE(c.invoke(), c.expected);
    // The host itself reported no error, so a failed outcome in this test comes from the answer
    // alone, and no message is shown for it.
    QCOMPARE(lastCall()->lastError, 0);
    QVERIFY(m_messages->records.isEmpty());
    const QString log = readLog();
    // The line end belongs to the search text, so the logged value is compared up to its last
    // character: 0x must not be followed by anything else.
    if (c.logged.isEmpty())
        QVERIFY(!log.contains("Unexpected answer"));
    else
        QVERIFY2(log.contains(c.logged + QStringLiteral("\r\n")), qPrintable(log));
    // An answer that could not be read is no answer: whatever it was to
    // fill is filled again at its next use. A real one, 1 or 0, is.
    QCOMPARE(glHostAnswersMissed - missedBefore, quint64(c.logged.isEmpty() ? 0 : 1));
}

void TestCatalogue::labelLookUp_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("callText"); // empty: no call
    QTest::addColumn<QString>("result");

    // The description as it is sent: 70 blanks in quotes, although the caller's text is "old".
    const QString desc = "\"" + sp(70) + "\"";
    // With length 0 the host is not called at all. The text is still emptied and the result is 0,
    // the same number as for a success.
    QTest::newRow("length 0 asks nothing") << "dm" << "dmorno" << 0 << "" << outcome(0, "", 0, 1);
    // For kxocm999.stts the package dm is replaced by kx, and the eighth argument becomes 1
    // although the test passes 0. The next row shows that blanks around the code do not prevent
    // this, but that they are sent along unchanged.
    QTest::newRow("status field of kxocm999")
            << "dm" << "kxocm999.stts" << 20
            << "get.label(\"2\",\"kx\",\"kxocm999.stts\"," + desc + ",20,1,1,1,1)"
            << outcome(0, pad("Status", 70), 20, 1);
    QTest::newRow("status field with blanks around")
            << "dm" << " kxocm999.stts    " << 20
            << "get.label(\"2\",\"kx\",\" kxocm999.stts    \"," + desc + ",20,1,1,1,1)"
            << outcome(0, pad("Status", 70), 20, 1);
    // Only the one field gets this treatment: for stat the package stays dm and the eighth
    // argument stays 0.
    QTest::newRow("another field of kxocm999 keeps its package")
            << "dm" << "kxocm999.stat" << 20
            << "get.label(\"2\",\"dm\",\"kxocm999.stat\"," + desc + ",20,1,1,0,1)"
            << outcome(0, pad("Status", 70), 20, 1);
}

void TestCatalogue::labelLookUp()
{
    QFETCH(QString, package);
    QFETCH(QString, code);
    QFETCH(int, length);
    QFETCH(QString, callText);
    QFETCH(QString, result);
    registerAnswer(kLibExtInt, "get.label", {TI, TI, TI, TO, NO, NO, NI, NI, NI},
                   answer("0", {{3, "Status"}}));

    QString text = "old";
    qint16 len = qint16(length), height = 1;
    // The closing 0 and 1 reach the host as arguments eight and nine, after the 1 that the wrapper
    // adds as the seventh. A 1 in place of the 0 in the call text therefore comes from the
    // wrapper.
    const qint32 r = glGetLabel(package, code, "2", text, len, height, 0, 1);
    QCOMPARE(outcome(r, text, len, height), result);
    if (callText.isEmpty()) {
        QVERIFY(m_host->callLog().isEmpty());
    } else {
        QCOMPARE(m_host->callLog().size(), 1);
        QCOMPARE(lastCall()->callText, callText);
    }
}

void TestCatalogue::writeRefusals_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("answerText"); // empty: a host error
    QTest::addColumn<QString>("box");        // empty: none
    QTest::addColumn<QString>("result");

    // Adds the same three refusals for each write function. The box shows the number unchanged
    // after fixed words, so 103, 105 and -4 differ only in the number, and the negative one is a
    // refusal too.
    const auto rows = [](const char *function, const QString &refused) {
        const QString name = QString::fromLatin1(function);
        QTest::addRow("%s refused", function) << name << "103" << "KIrv error occurred : 103"
                                              << refused;
        QTest::addRow("%s value too long", function)
                << name << "105" << "KIrv error occurred : 105" << refused;
        QTest::addRow("%s negative", function) << name << "-4" << "KIrv error occurred : -4"
                                               << refused;
    };
    rows("insert.kxadv140", outcome(false));
    // gvExecuteKirvSet returns a QVariant, so a refusal by the host is a valid false, whereas its
    // host error row below expects no value at all.
    rows("execute.kirv.set", outcome(QVariant(false)));
    rows("update.kxadv302", outcome(false));
    rows("insert.kxadv302", outcome(false));
    // After a host error the wrapper opens no box of its own. The empty box column makes the test
    // check that nothing was prompted.
    QTest::newRow("insert.kxadv140 host error") << "insert.kxadv140" << "" << "" << outcome(false);
    QTest::newRow("execute.kirv.set host error")
            << "execute.kirv.set" << "" << "" << outcome(QVariant());
    QTest::newRow("update.kxadv302 host error") << "update.kxadv302" << "" << "" << outcome(false);
    QTest::newRow("insert.kxadv302 host error") << "insert.kxadv302" << "" << "" << outcome(false);
}

void TestCatalogue::writeRefusals()
{
    QFETCH(QString, function);
    QFETCH(QString, answerText);
    QFETCH(QString, box);
    QFETCH(QString, result);

    const QList<ArgKind> row302 {TI, TI, TI, TI, TI, TI, TI, NI, NI, TI, TI};
    const QHash<QString, QList<ArgKind>> signatures {
        {"insert.kxadv140", {TI, TI, TI, NI, NI, TI, TI, TI, TI, TI}},
        {"execute.kirv.set", {TI, NI, NI}},
        {"update.kxadv302", row302},
        {"insert.kxadv302", row302},
    };
    // In the host error rows this registers an empty answer, which on its own can count as
    // success, as the results table shows for check.form.type. The injected error is what makes
    // the call fail.
    registerAnswer(kLibExtInt, function, signatures.value(function), answer(answerText));
    if (answerText.isEmpty())
        m_host->injectHostError(kLibExtInt, function);
    // Announced before the call, because the box opens inside the wrapper.
    if (!box.isEmpty())
        m_platform->prompts.expectMessage(box, vbOKOnly);

    QString actual;
    if (function == "insert.kxadv140")
        actual = outcome(gbInsertKxadv140("2", "kx", "dmorno", 20, 1, "B40 ", "01", "    ",
                                          "Order number", "ORDERNUMBE"));
    else if (function == "execute.kirv.set")
        actual = outcome(gvExecuteKirvSet("u001002003", 0));
    else if (function == "update.kxadv302")
        actual = outcome(gbUpdateKxadv302("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust", 1,
                                          true, "x", ""));
    else
        actual = outcome(gbInsertKxadv302("2", "dm", "ord", "1110m0001", "D01 ", "00", "cust", 1,
                                          true, "x", ""));
    QCOMPARE(actual, result);
    // Catches a box that was announced but did not come. The size checks below catch one that came
    // without being announced.
    QVERIFY(m_platform->prompts.verifyAllShown());
    if (box.isEmpty()) {
        QVERIFY(m_platform->prompts.shown().isEmpty());
    } else {
        QCOMPARE(m_platform->prompts.shown().size(), 1);
        QCOMPARE(m_platform->prompts.shown().first().text, box);
        QCOMPARE(m_platform->prompts.shown().first().title, kApplicationTitle);
    }
}

void TestCatalogue::pictureNames_data()
{
    QTest::addColumn<QString>("answerText");
    QTest::addColumn<QString>("fileName"); // argument 4 as the host writes it
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name"); // the caller's name afterwards
    QTest::addColumn<bool>("refused");

    QTest::newRow("plain name") << "0" << "truck.png" << 0 << "truck.png" << false;
    // Blanks are trimmed before the name is stored, so the caller gets a name that can be used as
    // it is.
    QTest::newRow("blanks around") << "0" << "  truck.png " << 0 << "truck.png" << false;
    // Refused are a slash, a backslash, a colon, two dots in a row and control characters. The
    // characters decide, not the place the name leads to, so a..png is refused although it names
    // no other folder.
    QTest::newRow("parent folder") << "0" << "../evil.png" << -1 << "old" << true;
    QTest::newRow("dots inside") << "0" << "a..png" << -1 << "old" << true;
    QTest::newRow("sub-folder") << "0" << "sub/truck.png" << -1 << "old" << true;
    QTest::newRow("root") << "0" << "/etc/passwd" << -1 << "old" << true;
    QTest::newRow("backslash") << "0" << "..\\..\\evil.png" << -1 << "old" << true;
    QTest::newRow("drive") << "0" << "C:evil.png" << -1 << "old" << true;
    // The escape ends before the u, which is no hex digit, so the name holds one character of
    // value 1 between tr and uck.
    QTest::newRow("control character") << "0" << "tr\x01uck.png" << -1 << "old" << true;
    // An empty name contradicts result 0 and is refused. With result 1, no picture, an empty name
    // is accepted, and the caller's name is emptied with it.
    QTest::newRow("empty on success") << "0" << "" << -1 << "old" << true;
    QTest::newRow("no picture, empty name") << "1" << "" << 1 << "" << false;
    // The name is checked for result 1 as well. The refusal then replaces the 1 by -1 and leaves
    // the caller's name alone.
    QTest::newRow("no picture, unsafe name") << "1" << "../x" << -1 << "old" << true;
}

void TestCatalogue::pictureNames()
{
    QFETCH(QString, answerText);
    QFETCH(QString, fileName);
    QFETCH(int, result);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    registerAnswer(kLibExtInt, "get.picture", {TI, TI, TO, TO}, answer(answerText, {{3, fileName}}));

    QString actual = "old";
    QCOMPARE(int(glGetPicture("form_dm", "truck", actual)), result);
    QCOMPARE(actual, name);
    // The log names the file after trimming. For an empty name the search text is only the fixed
    // words, so the accepted row with result 1 also shows that no refusal of any name was logged.
    QCOMPARE(readLog().contains("Refused picture file name of get.picture: " + fileName.trimmed()),
             refused);
}

void TestCatalogue::sessionLocks_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("mainVisible");
    QTest::addColumn<bool>("sheetVisible");
    QTest::addColumn<QString>("answerText"); // empty: a host error
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("mainCalls");
    QTest::addColumn<QStringList>("sheetCalls");
    QTest::addColumn<QString>("during"); // main and sheet enabled while the session ran

    // With lock set, a window is disabled only if it is visible. Afterwards both are enabled again
    // and the main window takes the focus, even when it was hidden.
    const QStringList unlocked {"disable", "enable", "focus"};
    QTest::newRow("lock, both visible")
            << true << true << true << "0" << true << unlocked
            << QStringList {"disable", "enable"} << "false false";
    // The hidden sheet gets an enable without a disable before it. It stayed enabled while the
    // session ran, hence "false true".
    QTest::newRow("lock, sheet hidden")
            << true << true << false << "0" << true << unlocked << QStringList {"enable"}
            << "false true";
    QTest::newRow("lock, main window hidden")
            << true << false << true << "0" << true << QStringList {"enable", "focus"}
            << QStringList {"disable", "enable"} << "true false";
    // Unlocking does not depend on the outcome: the answer -1 and a host error lead to the same
    // calls as a success. Otherwise the user would be left with disabled windows after a failed
    // session.
    QTest::newRow("lock, session could not run")
            << true << true << true << "-1" << false << unlocked
            << QStringList {"disable", "enable"} << "false false";
    QTest::newRow("lock, host error")
            << true << true << true << "" << false << unlocked
            << QStringList {"disable", "enable"} << "false false";
    // Without lock neither window gets a call, so both stay enabled during the session.
    QTest::newRow("no lock") << false << true << true << "0" << true << QStringList()
                             << QStringList() << "true true";
    QTest::newRow("no lock, host error")
            << false << true << true << "" << false << QStringList() << QStringList()
            << "true true";
}

void TestCatalogue::sessionLocks()
{
    QFETCH(bool, lock);
    QFETCH(bool, mainVisible);
    QFETCH(bool, sheetVisible);
    QFETCH(QString, answerText);
    QFETCH(bool, result);
    QFETCH(QStringList, mainCalls);
    QFETCH(QStringList, sheetCalls);
    QFETCH(QString, during);

    m_mainWindow->visible = mainVisible;
    m_sheet->visible = sheetVisible;
    // Filled by the handler, which runs in the middle of the wrapper call and so sees the windows
    // as they are while the session is open. It captures these locals by reference, so the host
    // may call it only until this function returns.
    QString seen;
    bool busyMeanwhile = false;
    QVERIFY(m_host->registerFunction(
        kLibExtInt, "start.vemo.session", {TI, TI, TI, NI, TI, TO, TI},
        [&](const CallArgs &) {
            seen = show(m_mainWindow->enabled) + ' ' + show(m_sheet->enabled);
            busyMeanwhile = m_platform->busy.isBusy();
            HandlerResult r;
            r.returnValue = answerText;
            // Key 5 is the sixth argument, the record.
            r.textOutputs.insert(5, "dmorno           02001");
            return r;
        }));
    if (answerText.isEmpty())
        m_host->injectHostError(kLibExtInt, "start.vemo.session");

    QString record = sp(100);
    QCOMPARE(gbStartVemoSession("kxadv1140m000", "kxadv140", "2dmdmorno           +1+20", record,
                                0, "clab ,leng ,lhgt", lock, ""),
             result);
    QCOMPARE(m_mainWindow->calls, mainCalls);
    QCOMPARE(m_sheet->calls, sheetCalls);
    // After an injected host error the handler has not filled these two, so they are not compared,
    // and the during value of those rows has no effect.
    if (!answerText.isEmpty()) {
        QCOMPARE(seen, during);
        QVERIFY(busyMeanwhile);
    }
    // The busy state goes on once and off once in each row, with or without lock and also after a
    // host error. A missing second change would leave the program showing as busy.
    QCOMPARE(m_platform->busy.changes, QList<bool>({true, false}));
    // The record is stored for the answer -1 too, although the result is then false. Only a host
    // error leaves the 100 blanks.
    QCOMPARE(record, answerText.isEmpty() ? sp(100) : pad("dmorno           02001", 100));
}

void TestCatalogue::iconNameWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sent");
    QTest::newRow("short") << "truck" << "truck           ";
    QTest::newRow("exactly 16") << "abcdefghijklmnop" << "abcdefghijklmnop";
    // The 17th letter is dropped and nothing is reported, so two names that differ only after the
    // 16th character are sent alike.
    QTest::newRow("17 cut to 16") << "abcdefghijklmnopq" << "abcdefghijklmnop";
    // The width is counted before doubling: six characters and ten blanks make 16, and the second
    // quote makes the text in the call 17 long. Counting afterwards would send one blank too few.
    QTest::newRow("quote doubled") << "tr\"uck" << "tr\"\"uck          ";
}

void TestCatalogue::iconNameWidth()
{
    QFETCH(QString, name);
    QFETCH(QString, sent);
    registerAnswer(kLibExtInt, "select.icon", {TI, TO}, answer("1"));
    // glSelectIcon changes its argument, so it gets a copy and name keeps the input of the row.
    QString icon = name;
    QCOMPARE(glSelectIcon("form_dm", icon), qint16(1));
    QCOMPARE(lastCall()->callText, "select.icon(\"form_dm\",\"" + sent + "\")");
}

void TestCatalogue::startKeyLookups()
{
    // The table-field zoom asks the host for the VRC of the table.
    registerAnswer(kLibExtInt, "get.table.vrc", {TI, TI, TI, NI, TO, TO, TO},
                   answer("0", {{4, "B40"}, {5, "01"}, {6, "cu"}}));
    // The look-up splits this into dm, ord and 100 for the host call. The field name orno set
    // below is not part of the expected key.
    gsMainTable = QStringLiteral("dmord100");
    HostStartKeyLookups lookups;
    tStartKeySources sources;
    sources.txtFieldName = QStringLiteral("orno");
    QString key;
    mSetKeyInBuf(QStringLiteral("kxadv422_2"), key, true, sources, &lookups);
    // The parts have fixed widths: dmord100, then 4 characters of version, 2 of release and 4 of
    // customer. B40 therefore ends in a blank before 01, and cu gets two blanks at the end.
    QCOMPARE(key, QString("dmord100B40 01cu  "));
    QCOMPARE(lastCall()->callText,
             QString("get.table.vrc(\"dm\",\"ord\",\"100\",1,\"    \",\"  \",\"    \")"));

    // A table the host does not know: the form's VRC.
    registerAnswer(kLibExtInt, "get.table.vrc", {TI, TI, TI, NI, TO, TO, TO}, answer("1"));
    // Emptied so that the second key cannot pass with contents left from the first.
    key.clear();
    mSetKeyInBuf(QStringLiteral("kxadv422_2"), key, true, sources, &lookups);
    // The answer 1 is readable but means no, so B40, 01 and cu give way to D01, 00 and cust from
    // gFormContext, laid out with the same widths.
    QCOMPARE(key, QString("dmord100D01 00cust"));
}

// A core application is enough, because the main window and the property sheet are recording
// doubles.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
