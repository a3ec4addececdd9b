// The simulated host's answers to the 4GL catalogue, as call texts in and
// answers out: one contract table over the look-ups on a fresh dictionary
// with a few fixture rows, the batch answers of get.domains and
// get.enum.set, the settings, the answer override and the refusals.

#include "SimulatorTestSupport.h"
#include "VemoDictionaryFixture.h"
#include "vemosim/CallText.h"
#include "vemosim/CatalogueAnswers.h"
#include "vemosim/VemoSimulator.h"

#include <QtTest>

using namespace qme::sim;
using namespace qme::sim::test;

namespace {

// Each test here sends call texts to a simulated host and compares error number, return value and
// returned call text with what is expected. Before each test row, init builds a fresh dictionary,
// fills its tables, starts a simulator on it and adds, through CatalogueAnswers, facts such as
// TIVs, domain data and field lists. The contract table covers single look-ups row by row, while
// the other tests build fixed-width batches, change settings, replace answers or run without a
// dictionary. Calls to the simulator made in init go through the member call, whereas a second
// simulator needs the free function.
const QString kScm = QStringLiteral("okxscm.dll.comm");

// Used in the expected records for columns that stay blank, so that the columns behind them keep
// their position.
QString sp(int count)
{
    return QString(count, QLatin1Char(' '));
}

// A literal of text filled with blanks to width.
QString lit(const QString &text, int width = -1)
{
    // The default width of -1 skips the filling, which suits batches that already have their exact
    // length; lit(zoom + unknown) only gets its quotes. Any width from 0 up goes through
    // fitToLength first.
    return quoteLiteral(width < 0 ? text : fitToLength(text, width));
}

// Stands for an output argument in a call text. Its width matters, because the host fits the
// answer into the room sent: the script code 1110m002s comes back whole in blanks(9) but as 1110m
// in blanks(5).
QString blanks(int width)
{
    return lit(QString(), width);
}

// A label row is told apart by language, package, code, height and length, so one code can have
// several rows that differ in size. Version and release are the same for all of them and play no
// part in the choice between sizes.
QVariantMap label(const char *clan, const char *cpac, const char *clab, int lhgt, int leng,
                  const char *desc)
{
    return {{"clan", clan}, {"cpac", cpac},  {"clab", clab}, {"lhgt", lhgt},
            {"leng", leng}, {"vers", "D01"}, {"rele", "00"}, {"desc", desc}};
}

// The length goes into both leng and lene, so a test cannot tell from these rows which of the two
// columns an answer was read from.
QVariantMap domain(const char *cpac, const char *cdom, const char *desc, int leng, const char *difo,
                   int digb, int diga)
{
    return {{"cpac", cpac}, {"cdom", cdom}, {"vers", "D01"}, {"rele", "00"}, {"desc", desc},
            {"leng", leng}, {"lene", leng}, {"difo", difo},  {"digb", digb}, {"diga", diga}};
}

// Package, module and session code are fixed, so each call makes another VRC of the same session.
// The arguments are the columns in which the rows differ, and the answers show them: stsc 1, mfln
// 001 and cprs 1110m000s come back for D01.
QVariantMap session(const char *vers, int stsc, const char *cprs, const char *mfln)
{
    return {{"cpac", "dm"}, {"cmod", "ord"}, {"cses", "1110m000"}, {"vers", vers},
            {"rele", "00"}, {"cust", ""},    {"stsc", stsc},       {"cmop", "ord"},
            {"cprs", cprs}, {"mpac", "dm"},  {"mmod", "ord"},      {"mfln", mfln}};
}

// All rows belong to table dmord001 in VRC D02 00. The parameter order is not that of the answer:
// get.tablefield.info gives domain, mand, label, rfpa, dept, acti, comb and iniv, so keep an eye
// on the neighbouring numbers when adding a field.
QVariantMap tableField(const char *fdnm, int fdno, const char *cdom, int mand, const char *clab,
                       const char *rfpa, int dept, int acti, int comb, const char *iniv)
{
    return {{"cpac", "dm"}, {"cmod", "ord"}, {"flno", "001"}, {"vers", "D02"}, {"rele", "00"},
            {"cust", ""},   {"fdnm", fdnm},  {"fdno", fdno},  {"comb", comb},  {"pacd", "dm"},
            {"cdom", cdom}, {"dept", dept},  {"mand", mand},  {"iniv", iniv},  {"acti", acti},
            {"rfpa", rfpa}, {"clab", clab}};
}

// One call and its answer. An empty echo stands for the call text itself.
struct Contract
{
    // Becomes the Qt Test row name, so it should be unique within the table to make a failure
    // traceable.
    const char *name;
    QString library;
    // Quotes inside a text argument are doubled. In comp.seak the literal "a-1 ""b"" 2" is the
    // text a-1 "b" 2, of which the key keeps letters and digits in upper case: A1B2.
    QString call;
    // 0 means that the host accepted the call, even when nothing was found. The refusals in the
    // table use 2 for a function asked of the wrong library, 4 for a wrong number or kind of
    // arguments and 6 for a text longer than its column.
    qint32 lastError;
    // Empty for refused calls. It is also empty for the accepted search key of " -- ", which has
    // no letter or digit to keep, so an empty value alone does not prove a refusal.
    QString returnValue;
    // The whole call text with the output arguments filled in. Spacing and unpadded inputs stay as
    // sent, which is why the handshake row repeats the odd blanks of its call.
    QString echo;
};

// Returns the rows by value and touches neither dictionary nor simulator. Since init runs anew for
// each row, no row can rely on what an earlier one did.
QList<Contract> contracts()
{
    // Ends before the text argument, which goes in and comes back. After it follow length, height,
    // a number, the option a switch and a last number: ",15,1,1,0,1)" asks for length 15 and
    // height 1 without option a.
    const QString getLabel = QStringLiteral("get.label(\"2\",\"dm\",\"dmorno           \",");
    // Takes the VRC as input, unlike sessionVrc. The answer is for exactly that VRC: D01 gives
    // script 1110m000s, and D03, which has no row, gives 1 although other versions exist.
    const QString sessionInfo = QStringLiteral("get.session.info(\"dm\",\"ord\",\"1110m000\",");
    // Followed by vrcOuts instead of a VRC, because here the host finds the VRC itself. With rows
    // for D01 and D02 it answers D02 and that row's data.
    const QString sessionVrc = QStringLiteral("get.session.vrc(\"dm\",\"ord\",\"1110m000\",1,");
    // Version, release and customer slots of 4, 2 and 4 characters. Answers are filled with blanks
    // to those widths, so D02 is expected as "D02 " and an empty customer as four blanks.
    const QString vrcOuts = blanks(4) + "," + blanks(2) + "," + blanks(4);
    // Ends with a comma so that each row can add a script code slot of its own width. The 0 is the
    // slot for stsc; the unquoted number must stay a number, as a text there would be of the wrong
    // kind.
    const QString sessionOuts
        = blanks(2) + "," + blanks(3) + "," + blanks(3) + ",0," + blanks(3) + ",";
    // The version and customer are sent with trailing blanks, while searchDesc sends the same VRC
    // without them. Both must find the D02 rows, so blanks at the end do not count in the look-up.
    const QString fieldInfo
        = QStringLiteral("get.tablefield.info(\"dm\",\"ord\",\"001\",\"D02 \",\"00\",\"    \",");
    // For qty the slots are filled with dm, qty, mand 2, dmqty, a blank rfpa, then dept 1, acti 2,
    // comb 2 and the initial value 1. The field cuno has rfpa dm and mand 0 instead.
    const QString fieldOuts = blanks(2) + "," + blanks(12) + ",0," + blanks(17) + "," + blanks(2)
        + ",0,0,0," + blanks(30);
    // Room for 32 names of 18 characters each. An answer puts every name at a multiple of 18, so
    // the second one begins at offset 18, and the return value tells how many there are.
    const QString slots = blanks(576);
    // The search field is added by each row. The result is 0 for orno, whose domain data has type
    // 6, -2 for qty with type 4 and for cuno without domain data, and -1 for a field the table
    // lacks.
    const QString searchDesc
        = QStringLiteral("validate.searchdesc(\"dm\",\"ord\",\"001\",\"D02\",\"00\",\"\",");

    // The meaning of a return value depends on the function: get.table.vrc gives 0 when found and
    // 1 when not, while check.table.exists gives 1 for an existing table and 0 otherwise. For
    // labels, three sizes of dmorno exist in language 2: 10 and 20 at height 1, and 15 at height
    // 2. Length 15 at height 1 therefore fails without option a. With it, 10 is the largest length
    // not above 15; at height 3, which has no row, the lowest height and its largest length win,
    // giving 20.
    return {
        // ---- versions ---------------------------------------------------------------
        {"handshake: the default settings", kExtInt, "init.dllextint(0, 0, \"    \", \"86\", 0 )",
         0, "0", "init.dllextint(0, 1, \"y007\", \"86\", 2020 )"},
        {"script TIV of the session's latest VRC", kExtInt,
         "get.script.tiv(\"dm\",\"ord\",\"1110m000\")", 0, "1300", ""},
        {"script TIV of an unknown session", kExtInt, "get.script.tiv(\"dm\",\"ord\",\"9999m000\")",
         0, "0", ""},
        {"VRC TIV", kTiv, "get.vrc.tiv(\"dm\",\"D01 \",\"00\",\"    \")", 0, "1700", ""},
        {"VRC TIV unknown", kTiv, "get.vrc.tiv(\"dm\",\"D09\",\"00\",\"\")", 0, "0", ""},
        {"development VRC", kScm, "kxscm.dll.comm.is.dev.vrc(\"dm\",\"D01\",\"00\",\"\")", 0, "1",
         ""},
        {"released VRC", kScm, "kxscm.dll.comm.is.dev.vrc(\"dm\",\"D02\",\"00\",\"\")", 0, "0", ""},
        {"unknown VRC is no development VRC", kScm,
         "kxscm.dll.comm.is.dev.vrc(\"xx\",\"D01\",\"00\",\"\")", 0, "0", ""},

        // ---- forms, sessions, menus --------------------------------------------------
        {"form and session in the VRC", kExtInt,
         "check.form.type(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D01\",\"00\",\"\")", 0, "0", ""},
        {"form not in that VRC", kExtInt,
         "check.form.type(\"2\",\"dm\",\"ord\",\"1110m0001\",\"D02\",\"00\",\"\")", 0, "1", ""},
        {"form without its session", kExtInt,
         "check.form.type(\"2\",\"dm\",\"ord\",\"2230m0001\",\"D01\",\"00\",\"\")", 0, "1", ""},
        {"session info of the VRC asked", kExtInt,
         sessionInfo + "\"D01\",\"00\",\"\"," + sessionOuts + blanks(9) + ")", 0, "0",
         sessionInfo + "\"D01\",\"00\",\"\",\"dm\",\"ord\",\"001\",1,\"ord\",\"1110m000s\")"},
        {"session info of another VRC", kExtInt,
         sessionInfo + "\"D03\",\"00\",\"\"," + sessionOuts + blanks(9) + ")", 0, "1", ""},
        {"session VRC: the highest", kExtInt,
         sessionVrc + vrcOuts + "," + sessionOuts + blanks(9) + ")", 0, "0",
         sessionVrc + "\"D02 \",\"00\",\"    \",\"dm\",\"ord\",\"002\",2,\"ord\",\"1110m002s\")"},
        {"session VRC: script code cut to B5", kExtInt,
         sessionVrc + vrcOuts + "," + sessionOuts + blanks(5) + ")", 0, "0",
         sessionVrc + "\"D02 \",\"00\",\"    \",\"dm\",\"ord\",\"002\",2,\"ord\",\"1110m\")"},
        {"session VRC of an unknown session", kExtInt,
         "get.session.vrc(\"dm\",\"ord\",\"9999m000\",0," + vrcOuts + "," + sessionOuts + blanks(9)
             + ")",
         0, "1", ""},
        {"menu VRC", kExtInt,
         "get.menu.vrc(\"2\",\"dm\",\"ord\",\"menu0001\",\"1\",1," + vrcOuts + ")", 0, "0",
         "get.menu.vrc(\"2\",\"dm\",\"ord\",\"menu0001\",\"1\",1,\"D01 \",\"00\",\"    \")"},
        {"menu of another parallel number", kExtInt,
         "get.menu.vrc(\"2\",\"dm\",\"ord\",\"menu0001\",\"2\",1," + vrcOuts + ")", 0, "1", ""},
        {"no runtime form dumped yet", kExtInt,
         "check.runtime.form.vrc(\"dmord1110m000\",\"D01\",\"00\",\"\")", 0, "0", ""},
        {"technical documentation exists", kExtInt,
         "check.tech.doc.exists(\"dm\",\"ord\",\"1110m0001\",\"D01\",\"00\",\"\",\"orno    \")", 0,
         "1", ""},
        {"no technical documentation", kExtInt,
         "check.tech.doc.exists(\"dm\",\"ord\",\"1110m0001\",\"D01\",\"00\",\"\",\"qty\")", 0, "0",
         ""},

        // ---- labels ------------------------------------------------------------------
        {"label of that size", kExtInt, getLabel + blanks(70) + ",20,1,1,0,1)", 0, "0",
         getLabel + lit("Order number", 70) + ",20,1,1,0,1)"},
        {"label size missing without option a", kExtInt, getLabel + blanks(70) + ",15,1,1,0,1)", 0,
         "1", ""},
        {"label size missing keeps the text sent", kExtInt,
         getLabel + lit("Old text", 70) + ",15,1,1,0,1)", 0, "1", ""},
        {"label height missing without option a", kExtInt, getLabel + blanks(70) + ",20,2,1,0,1)",
         0, "1", ""},
        {"label of that size replaces the text sent", kExtInt,
         getLabel + lit("Old text", 70) + ",20,1,1,0,1)", 0, "0",
         getLabel + lit("Order number", 70) + ",20,1,1,0,1)"},
        {"label of another package without option a", kExtInt,
         "get.label(\"2\",\"kx\",\"dmorno           \"," + blanks(70) + ",20,1,1,0,1)", 0, "1", ""},
        {"option a: same height, largest length not above", kExtInt,
         getLabel + blanks(70) + ",15,1,1,1,1)", 0, "0",
         getLabel + lit("Order no.", 70) + ",10,1,1,1,1)"},
        {"option a: any size, lowest height then largest length", kExtInt,
         getLabel + blanks(70) + ",5,3,1,1,1)", 0, "0",
         getLabel + lit("Order number", 70) + ",20,1,1,1,1)"},
        {"label of another language", kExtInt,
         "get.label(\"3\",\"dm\",\"dmorno\"," + blanks(70) + ",20,1,1,0,1)", 0, "0",
         "get.label(\"3\",\"dm\",\"dmorno\"," + lit("Auftragsnummer", 70) + ",20,1,1,0,1)"},
        {"unknown label code", kExtInt,
         "get.label(\"2\",\"dm\",\"dmnone\"," + blanks(70) + ",20,1,1,1,1)", 0, "1", ""},
        {"host texts: package kx, 70 blanks", kExtInt,
         "get.label(\"2\",\"kx\",\"qmmnu.File       \"," + blanks(70) + ",60,1,1,1,11)", 0, "0",
         "get.label(\"2\",\"kx\",\"qmmnu.File       \"," + lit("File", 70) + ",60,1,1,1,11)"},
        {"label code of 20 characters", kExtInt,
         "get.label(\"2\",\"dm\",\"dmordernumberfield12\"," + blanks(70) + ",20,1,1,0,1)", 6, "",
         ""},
        {"group label: tab text, then frame text", kExtInt,
         "get.group.labels(\"2\",\"dm\",\"dmhead           \",40," + blanks(70) + "," + blanks(70)
             + ")",
         0, "0",
         "get.group.labels(\"2\",\"dm\",\"dmhead           \",40," + lit("Head", 70) + ","
             + lit("Order header", 70) + ")"},
        {"group label from a field label", kExtInt,
         "get.group.labels(\"2\",\"dm\",\"dmnote\",40," + blanks(70) + "," + blanks(70) + ")", 0,
         "0",
         "get.group.labels(\"2\",\"dm\",\"dmnote\",40," + lit("Remarks", 70) + ","
             + lit("Remarks", 70) + ")"},
        {"no group label", kExtInt,
         "get.group.labels(\"2\",\"dm\",\"dmnone\",40," + blanks(70) + "," + blanks(70) + ")", 0,
         "1", ""},
        {"existing label found ignoring case and blanks", kLabels,
         "search.existing.labels(\"2\",\"dm\"," + lit(" order NUMBER", 70) + "," + blanks(17)
             + ",0,70,0)",
         0, "0",
         "search.existing.labels(\"2\",\"dm\"," + lit("Order number", 70) + "," + lit("dmorno", 17)
             + ",1,20,1)"},
        {"no existing label", kLabels,
         "search.existing.labels(\"2\",\"dm\"," + lit("Delivery date", 70) + "," + blanks(17)
             + ",0,70,0)",
         0, "0", ""},
        {"search key", kLabels, "comp.seak(\"Order number\")", 0, "ORDERNUMBE", ""},
        {"search key of signs and digits", kLabels, "comp.seak(\"a-1 \"\"b\"\" 2\")", 0, "A1B2",
         ""},
        {"search key of no letter", kLabels, "comp.seak(\" -- \")", 0, "", ""},
        {"label dimensions", kLabels, "comp.label.dims(\" Order number \",0,0)", 0, "0",
         "comp.label.dims(\" Order number \",12,1)"},
        {"label dimensions of a long text", kLabels,
         "comp.label.dims(" + lit(QString(80, QLatin1Char('x'))) + ",0,0)", 0, "0",
         "comp.label.dims(" + lit(QString(80, QLatin1Char('x'))) + ",70,1)"},
        {"original VRC", kScm,
         "kxscm.dll.comm.get.orig.vrc(\"dm\",\"D01\",\"00\",\"\"," + blanks(2) + "," + vrcOuts
             + ")",
         0, "0",
         "kxscm.dll.comm.get.orig.vrc(\"dm\",\"D01\",\"00\",\"\",\"kx\",\"B40 \",\"01\",\"    \")"},
        {"no original VRC: the inputs", kScm,
         "kxscm.dll.comm.get.orig.vrc(\"dm\",\"D02\",\"00\",\"\"," + blanks(2) + "," + vrcOuts
             + ")",
         0, "0",
         "kxscm.dll.comm.get.orig.vrc(\"dm\",\"D02\",\"00\",\"\",\"dm\",\"D02 \",\"00\",\"    \")"},

        // ---- messages and questions ---------------------------------------------------------
        {"message", kExtInt, "get.message(\"qmrs0001\",\"2\"," + blanks(132) + ")", 0, "0",
         "get.message(\"qmrs0001\",\"2\"," + lit("Save the form?", 132) + ")"},
        {"unknown message", kExtInt, "get.message(\"qmrs9999\",\"2\"," + blanks(132) + ")", 0, "0",
         "get.message(\"qmrs9999\",\"2\"," + lit("qmrs9999       ??????????", 132) + ")"},
        {"question", kExtInt,
         "get.question.vrc(\"2\",\"kx\",\"qmq001\",2," + vrcOuts + "," + blanks(132) + ")", 0, "0",
         "get.question.vrc(\"2\",\"kx\",\"qmq001\",2,\"B40 \",\"01\",\"    \","
             + lit("Delete %s?", 132) + ")"},
        {"unknown question", kExtInt,
         "get.question.vrc(\"2\",\"kx\",\"qmq999\",2," + vrcOuts + "," + blanks(132) + ")", 0, "1",
         ""},
        {"message VRC", kExtInt,
         "get.message.vrc(\"2\",\"qm\",\"rs0001\",0," + vrcOuts + "," + blanks(132) + ")", 0, "0",
         "get.message.vrc(\"2\",\"qm\",\"rs0001\",0,\"B40 \",\"01\",\"    \","
             + lit("Save the form?", 132) + ")"},
        {"message VRC of another language", kExtInt,
         "get.message.vrc(\"3\",\"qm\",\"rs0001\",0," + vrcOuts + "," + blanks(132) + ")", 0, "1",
         ""},

        // ---- domains -----------------------------------------------------------------------
        {"domain info", kExtInt, "get.domain.info(\"dmqty\",0,0," + blanks(30) + ",0,0,0,0)", 0,
         "0", "get.domain.info(\"dmqty\",4,0," + lit("ZZZ9.99", 30) + ",9,2,0,0)"},
        {"domain info of a check box", kExtInt,
         "get.domain.info(\"dmyeno\",0,0," + blanks(30) + ",0,0,0,0)", 0, "0",
         "get.domain.info(\"dmyeno\",7,1," + blanks(30) + ",0,0,1,1)"},
        {"domain without domain data", kExtInt,
         "get.domain.info(\"dmbare\",0,0," + blanks(30) + ",0,0,0,0)", 0, "1", ""},
        {"domain VRC", kExtInt,
         "get.domain.vrc(\"dm\",\"orno\",0," + vrcOuts + "," + blanks(60) + ")", 0, "0",
         "get.domain.vrc(\"dm\",\"orno\",0,\"D01 \",\"00\",\"    \"," + lit("Order number", 60)
             + ")"},
        {"unknown domain VRC", kExtInt,
         "get.domain.vrc(\"dm\",\"none\",0," + vrcOuts + "," + blanks(60) + ")", 0, "1", ""},
        {"format length", kExtInt, "vemo.format(4,\"  (9,999.99-) \",0,0)", 0, "11", ""},
        {"format length ignores type and maxima", kExtInt, "vemo.format(1,\"ZZ9\",40,30)", 0, "3",
         ""},
        {"empty format", kExtInt, "vemo.format(4,\"   \",0,0)", 0, "0", ""},
        {"format with a foreign character", kExtInt, "vemo.format(4,\"ZZ9#\",0,0)", 0, "0", ""},

        // ---- tables and fields ------------------------------------------------------------
        {"table VRC: the highest", kExtInt,
         "get.table.vrc(\"dm\",\"ord\",\"001\",0," + vrcOuts + ")", 0, "0",
         "get.table.vrc(\"dm\",\"ord\",\"001\",0,\"D02 \",\"00\",\"    \")"},
        {"unknown table VRC", kExtInt, "get.table.vrc(\"dm\",\"ord\",\"999\",1," + vrcOuts + ")", 0,
         "1", ""},
        {"table exists", kExtInt, "check.table.exists(\"dm\",\"ord\",\"001\")", 0, "1", ""},
        {"table does not exist", kExtInt, "check.table.exists(\"dm\",\"ord\",\"999\")", 0, "0", ""},
        {"table-field data", kExtInt, fieldInfo + "\"qty     \"," + fieldOuts + ")", 0, "0",
         fieldInfo + "\"qty     \",\"dm\"," + lit("qty", 12) + ",2," + lit("dmqty", 17) + ","
             + blanks(2) + ",1,2,2," + lit("1", 30) + ")"},
        {"table-field data of a reference field", kExtInt,
         fieldInfo + "\"cuno\"," + fieldOuts + ")", 0, "0",
         fieldInfo + "\"cuno\",\"dm\"," + lit("cuno", 12) + ",0," + lit("dmcuno", 17)
             + ",\"dm\",2,1,1," + blanks(30) + ")"},
        {"unknown table field", kExtInt, fieldInfo + "\"none\"," + fieldOuts + ")", 0, "1", ""},
        {"column of a layout", kExtInt, "get.field.info(\"kxadv140.desc\",0,0,0)", 0, "0",
         "get.field.info(\"kxadv140.desc\",36,70,11)"},
        {"fixed column of a layout", kExtInt, "get.field.info(\"kxadv140.clab\",0,0,0)", 0, "0",
         "get.field.info(\"kxadv140.clab\",4,17,6)"},
        {"no such column", kExtInt, "get.field.info(\"kxadv140.none\",0,0,0)", 0, "1", ""},
        {"index fields", kExtInt,
         "get.index.fields(\"dm\",\"ord\",\"001\",\"D02\",\"00\",\"\"," + slots + ")", 0, "2",
         "get.index.fields(\"dm\",\"ord\",\"001\",\"D02\",\"00\",\"\","
             + lit(fitToLength("dmord001.orno", 18) + "dmord001.pono", 576) + ")"},
        {"view fields", kExtInt,
         "get.view.fields(\"dm\",\"ord\",\"1110m000\",\"dm\",\"ord\",\"001\",\"D02\",\"00\",\"\","
             + slots + ")",
         0, "3",
         "get.view.fields(\"dm\",\"ord\",\"1110m000\",\"dm\",\"ord\",\"001\",\"D02\",\"00\",\"\","
             + lit(fitToLength("dmord001.orno", 18) + fitToLength("dmord001.cuno", 18)
                       + "dmord001.qty",
                   576)
             + ")"},
        {"combined fields", kExtInt, "get.combined.fields(\"dmord001.cuno\"," + slots + ")", 0, "2",
         "get.combined.fields(\"dmord001.cuno\","
             + lit(fitToLength("dmcom001.cuno", 18) + "dmcom001.cofc", 576) + ")"},
        {"combined fields of a plain field", kExtInt,
         "get.combined.fields(\"dmord001.orno\"," + slots + ")", 0, "0", ""},
        {"search field of a text domain", kExtInt, searchDesc + "\"orno\")", 0, "0", ""},
        {"search field of a number domain", kExtInt, searchDesc + "\"qty\")", 0, "-2", ""},
        {"search field without domain data", kExtInt, searchDesc + "\"cuno\")", 0, "-2", ""},
        {"no such search field", kExtInt, searchDesc + "\"none\")", 0, "-1", ""},
        {"search text longer than a field name", kExtInt, searchDesc + "\"ordernumber\")", 6, "",
         ""},

        // ---- icons --------------------------------------------------------------------------
        {"icon of the group", kExtInt, "validate.iconname(\"form_dm\",\"truck           \")", 0,
         "1", ""},
        {"icon of another group", kExtInt, "validate.iconname(\"form_tc\",\"truck\")", 0, "0", ""},
        {"icon name longer than its column", kExtInt,
         "validate.iconname(\"form_dm\",\"truck_with_trailer\")", 6, "", ""},
        {"nothing to remove is fine", kExtInt, "remove.file.from.server(\"\",\"truck\")", 0, "0",
         ""},

        // ---- refusals ----------------------------------------------------------------------
        // A batch shorter than one record holds no request: it comes back blank.
        {"get.label.set batch shorter than a record", kExtInt, "get.label.set(\"2\",1,\"x\")", 0,
         "0", "get.label.set(\"2\",1,\" \")"},
        {"get.group.labels.set batch shorter than a record", kExtInt,
         "get.group.labels.set(\"2\", 40,\"x\")", 0, "0", "get.group.labels.set(\"2\", 40,\" \")"},
        {"get.tablefield.set batch shorter than a record", kExtInt,
         "get.tablefield.set(\"dm\",\"ord\",\"001\",\"x\")", 0, "0",
         "get.tablefield.set(\"dm\",\"ord\",\"001\",\" \")"},
        {"wrong library object", kLabels, getLabel + blanks(70) + ",20,1,1,0,1)", 2, "", ""},
        {"VRC version longer than its column", kTiv, "get.vrc.tiv(\"dm\",\"D0100\",\"00\",\"\")", 6,
         "", ""},
        {"table number longer than its column", kExtInt,
         "get.index.fields(\"dm\",\"ord\",\"0001\",\"D02\",\"00\",\"\"," + slots + ")", 6, "", ""},
        {"session code longer than its column", kExtInt,
         "check.runtime.form.vrc(\"dmord1110m00099\",\"D01\",\"00\",\"\")", 6, "", ""},
        {"question code longer than its column", kExtInt,
         "get.question.vrc(\"2\",\"kx\",\"qmquestion0001\",2," + vrcOuts + "," + blanks(132) + ")",
         6, "", ""},
        {"wrong argument count", kExtInt, "check.table.exists(\"dm\",\"ord\")", 4, "", ""},
        {"wrong argument kind", kExtInt,
         "get.table.vrc(\"dm\",\"ord\",\"001\",\"0\"," + vrcOuts + ")", 4, "", ""},
    };
}

} // namespace

// Holds one dictionary fixture, one simulator on it and that simulator's CatalogueAnswers, all
// renewed for every test function and every data row. A test may therefore change settings or rows
// freely without affecting the next one.
class TestCatalogueAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test recognises init and cleanup by name and calls them around each row, not once per
    // class; renamed, they would run as ordinary tests and the others would find no simulator.
    void init();
    void cleanup();

    // The _data suffix ties this slot to contract. Qt Test calls it to fill the table and does not
    // count it as a test of its own.
    void contract_data();
    void contract();
    void domainRecords();
    void enumConstants_data();
    void enumConstants();
    void settingsChangeTheHandshake();
    void answerOverride();
    void noDictionary();

private:
    // Shorthand for calls to the simulator made in init. A test that builds another simulator must
    // not use it for that one, because the text would go to m_sim.
    Outcome call(const QString &library, const QString &text)
    {
        // The full qualification is needed, since inside the class the plain name call finds this
        // member and hides the free function.
        return qme::sim::test::call(*m_sim, library, text);
    }

    // Declared before m_sim, so that members destroyed in reverse order drop the simulator before
    // the fixture whose config it was built with.
    VemoDictionaryFixture m_fixture;
    std::unique_ptr<VemoSimulator> m_sim;
    // Obtained from m_sim and not deleted here. It is null outside init and cleanup, and must not
    // be used once m_sim is gone.
    CatalogueAnswers *m_answers = nullptr;
};

// The steps depend on each other: the dictionary must exist before rows go in, and the simulator
// must exist before CatalogueAnswers can be asked for. A failed check returns at once, and Qt Test
// then skips the test function for that row.
void TestCatalogueAnswers::init()
{
    QVERIFY2(m_fixture.create(), qPrintable(m_fixture.reason()));
    // The && chain stops at the first insert that fails, so the reason reported below belongs to
    // that table. Several rows matter by what they lack or by their order. Form 2230m0001 has no
    // session row, domain bare gets no domain data, and yeno has no texts in kxadv402. The
    // adv.zoom constants go in as 2, 1, 3 but must come back by value, and the language 3 text
    // Sitzung must not appear in the answer.
    const bool inserted = m_fixture.insert("kxadv140",
                                           {label("2", "dm", "dmorno", 1, 10, "Order no."),
                                            label("2", "dm", "dmorno", 1, 20, "Order number"),
                                            label("2", "dm", "dmorno", 2, 15, "Order num."),
                                            label("3", "dm", "dmorno", 1, 20, "Auftragsnummer"),
                                            label("2", "dm", "dmnote", 1, 30, "Remarks"),
                                            label("2", "kx", "qmmnu.File", 1, 60, "File")})
        && m_fixture.insert("kxadv450",
                            {{{"clan", "2"},
                              {"cpac", "qm"},
                              {"cmes", "rs0001"},
                              {"vers", "B40"},
                              {"rele", "01"},
                              {"mess", "Save the form?"}}})
        && m_fixture.insert("kxadv400",
                            {domain("dm", "orno", "Order number", 8, "", 0, 0),
                             domain("dm", "qty", "Quantity", 0, "ZZZ9.99", 9, 2),
                             domain("dm", "yeno", "Yes or no", 1, "", 0, 0),
                             domain("dm", "bare", "No data", 0, "", 0, 0),
                             domain("kx", "adv.zoom", "Zoom type", 0, "", 0, 0)})
        && m_fixture.insert(
            "kxadv401",
            {{{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"ctnm", "session"}, {"cnst", 2}},
             {{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"ctnm", "none"}, {"cnst", 1}},
             {{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"ctnm", "menu"}, {"cnst", 3}},
             {{"cpac", "dm"}, {"cdom", "yeno"}, {"ctnm", "yes"}, {"cnst", 1}},
             {{"cpac", "dm"}, {"cdom", "yeno"}, {"ctnm", "no"}, {"cnst", 2}}})
        && m_fixture.insert(
            "kxadv402",
            {{{"cpac", "kx"},
              {"cdom", "adv.zoom"},
              {"cnst", 1},
              {"clan", "2"},
              {"edes", "No zoom"}},
             {{"cpac", "kx"},
              {"cdom", "adv.zoom"},
              {"cnst", 2},
              {"clan", "2"},
              {"edes", "Session"}},
             {{"cpac", "kx"},
              {"cdom", "adv.zoom"},
              {"cnst", 2},
              {"clan", "3"},
              {"edes", "Sitzung"}},
             {{"cpac", "kx"}, {"cdom", "adv.zoom"}, {"cnst", 3}, {"clan", "2"}, {"edes", "Menu"}}})
        && m_fixture.insert("kxadv420",
                            {{{"cpac", "dm"},
                              {"cmod", "ord"},
                              {"flno", "001"},
                              {"vers", "D01"},
                              {"rele", "00"},
                              {"cust", ""}},
                             {{"cpac", "dm"},
                              {"cmod", "ord"},
                              {"flno", "001"},
                              {"vers", "D02"},
                              {"rele", "00"},
                              {"cust", ""}}})
        && m_fixture.insert("kxadv422",
                            {tableField("orno", 1, "orno", 1, "dmorno", "", 1, 1, 2, ""),
                             tableField("qty", 2, "qty", 2, "dmqty", "", 1, 2, 2, "1"),
                             tableField("cuno", 3, "cuno", 0, "dmcuno", "dm", 2, 1, 1, "")})
        && m_fixture.insert(
            "kxadv200",
            {session("D01", 1, "1110m000s", "001"), session("D02", 2, "1110m002s", "002")})
        && m_fixture.insert("kxadv300",
                            {{{"clan", "2"},
                              {"cpac", "dm"},
                              {"cmod", "ord"},
                              {"cfrm", "1110m0001"},
                              {"vers", "D01"},
                              {"rele", "00"},
                              {"cust", ""},
                              {"desc", "Orders"}},
                             {{"clan", "2"},
                              {"cpac", "dm"},
                              {"cmod", "ord"},
                              {"cfrm", "2230m0001"},
                              {"vers", "D01"},
                              {"rele", "00"},
                              {"cust", ""},
                              {"desc", "Orphan"}}})
        && m_fixture.insert("kxadv360",
                            {{{"clan", "2"},
                              {"cpac", "dm"},
                              {"cmod", "ord"},
                              {"cmen", "menu0001"},
                              {"parm", "1"},
                              {"vers", "D01"},
                              {"rele", "00"}}})
        && m_fixture.insert("kxdsk903", {{{"icgp", "form_dm"}, {"icon", "truck"}}})
        && m_fixture.insert("kxadv150",
                            {{{"cpac", "dm"},
                              {"vers", "D01"},
                              {"rele", "00"},
                              {"cust", ""},
                              {"ktex", 4},
                              {"rkey", "ord1110m0001orno"},
                              {"hdre", 2},
                              {"text", "The order."}}});
    QVERIFY2(inserted, qPrintable(m_fixture.reason()));

    m_sim = std::make_unique<VemoSimulator>(m_fixture.config());
    // Fetched anew for each simulator, as a pointer from an earlier row would belong to a
    // simulator already destroyed.
    m_answers = CatalogueAnswers::of(*m_sim);
    QVERIFY(m_answers);

    // QVERIFY shows only the failed expression, so the reason carried by the result is printed
    // first. The result is passed on unchanged for QVERIFY to judge.
    const auto ok = [](const RowResult &result) {
        if (!result.ok())
            qWarning("%s", qPrintable(result.reason));
        return result.ok();
    };
    // D01 is a development VRC with TIV 1700 and original kx B40 01. These values answer
    // get.vrc.tiv, is.dev.vrc and get.orig.vrc; an unknown VRC such as D09 gives TIV 0.
    QVERIFY(ok(m_answers->setVrcFacts({"dm", "D01", "00", "", true, 1700, "kx", "B40", "01", ""})));
    // The empty original makes get.orig.vrc return the VRC asked for, dm D02 00, instead of
    // blanks.
    QVERIFY(ok(m_answers->setVrcFacts({"dm", "D02", "00", "", false, 1650, "", "", "", ""})));
    // TIVs are stored by script code, not by session. For session 1110m000 the host takes the
    // highest VRC, D02, whose cprs is 1110m002s, and so answers 1300 from the next line, not 1100.
    QVERIFY(ok(m_answers->setScriptTiv("dm", "ord", "1110m000s", 1100)));
    QVERIFY(ok(m_answers->setScriptTiv("dm", "ord", "1110m002s", 1300)));
    QVERIFY(ok(m_answers->setQuestion("2", "kx", "qmq001", "B40", "01", "", "Delete %s?")));
    // Tab text and frame text differ for dmhead. The label dmnote has no such entry, so its field
    // label Remarks from kxadv140 serves as both texts.
    QVERIFY(ok(m_answers->setGroupLabel("2", "dm", "dmhead", "Head", "Order header")));
    // Domain data holds the type, the check box flag, a length, a segment flag and the yes value.
    // Without an entry, get.domain.info gives 1 even if the domain has a row in kxadv400, as
    // dmbare shows.
    QVERIFY(ok(m_answers->setDomainData({"dm", "orno", 6, false, 0, false, 0})));
    // The 7 is the length of the format ZZZ9.99 and comes back as difl 007 in get.domains. The
    // stored leng of this domain is 0.
    QVERIFY(ok(m_answers->setDomainData({"dm", "qty", 4, false, 7, false, 0})));
    // The flag true reads 1 in both domain answers, but false reads 2 in get.domains and 0 in
    // get.domain.info. The last 1 is the value meaning yes and heads the enum answer as 001.
    QVERIFY(ok(m_answers->setDomainData({"dm", "yeno", 7, true, 0, false, 1})));
    QVERIFY(ok(m_answers->setDomainData({"kx", "adv.zoom", 7, false, 0, true, 0})));
    // The order of the names is kept in the answer, and their number becomes the return value,
    // here 2.
    QVERIFY(ok(m_answers->setIndexFields("dm", "ord", "001", {"dmord001.orno", "dmord001.pono"})));
    QVERIFY(ok(m_answers->setViewFields("dm", "ord", "1110m000",
                                        {"dmord001.orno", "dmord001.cuno", "dmord001.qty"})));
    QVERIFY(ok(m_answers->setCombinedFields("dmord001.cuno", {"dmcom001.cuno", "dmcom001.cofc"})));
}

// Undoes init from the top down: first the borrowed pointer, then the simulator, then the
// dictionary below it. Dropping the fixture first would leave a live simulator on a dictionary
// that is gone.
void TestCatalogueAnswers::cleanup()
{
    m_answers = nullptr;
    m_sim.reset();
    // Assigning an empty fixture discards the old one, so the next create starts from nothing and
    // finds no rows left over.
    m_fixture = VemoDictionaryFixture();
}

void TestCatalogueAnswers::contract_data()
{
    QTest::addColumn<QString>("library");
    // Named callText because QFETCH declares a local variable of the column's name; one named call
    // would hide the member function that contract needs.
    QTest::addColumn<QString>("callText");
    QTest::addColumn<int>("lastError");
    QTest::addColumn<QString>("returnValue");
    QTest::addColumn<QString>("echo");
    for (const Contract &c : contracts()) {
        // The empty echo is replaced by the call text here, so contract can compare without a
        // special case. A row whose outputs must stay untouched simply leaves its echo empty.
        QTest::newRow(c.name) << c.library << c.call << c.lastError << c.returnValue
                              << (c.echo.isEmpty() ? c.call : c.echo);
    }
}

void TestCatalogueAnswers::contract()
{
    QFETCH(QString, library);
    QFETCH(QString, callText);
    QFETCH(int, lastError);
    QFETCH(QString, returnValue);
    QFETCH(QString, echo);

    // A refused call counts as a valid outcome: the status must be ok for rows with error 2, 4 or
    // 6 as well, and only lastError tells them from answered calls.
    const Outcome answer = call(library, callText);
    QVERIFY(answer.status.ok());
    QCOMPARE(answer.lastError, lastError);
    QCOMPARE(answer.returnValue, returnValue);
    QCOMPARE(answer.echo, echo);
}

// get.domains: each 63-character record answered in place, an unknown
// domain with data type -1 and the rest blank.
void TestCatalogueAnswers::domainRecords()
{
    // A request record carries just package and domain in its first 14 characters; the other 49
    // are blank room for the answer. Every record must be exactly 63 long, because the four are
    // joined without separators and one short record would shift all that follow.
    const QString zoom = fitToLength("kxadv.zoom", 63);
    const QString unknown = fitToLength("dmnone", 63);
    const QString checkBox = fitToLength("dmyeno", 63);
    const QString quantity = fitToLength("dmqty", 63);
    const Outcome answer
        = call(kExtInt, "get.domains(" + lit(zoom + unknown + checkBox + quantity) + ")");
    // One unknown domain among the four does not make the batch fail: the error stays 0, the
    // return value stays 0, and the failure shows only in that record's data type.
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, QStringLiteral("0"));

    // pacd 14, dtyp 2, chkb 1, difo 30, digb 3, diga 3, leng 3, difl 3,
    // segm 1, ncns 3.
    const QString expected = QStringLiteral("kxadv.zoom    072") + sp(30) + "000000000000" + "1003"
        + "dmnone        -1" + sp(47) + "dmyeno        071" + sp(30) + "000000001000" + "2002"
        + "dmqty         042" + fitToLength("ZZZ9.99", 30) + "009002000007" + "2000";
    // For dmqty the answer reads type 04, check box 2 for no, the format in 30 characters, then
    // 009, 002, 000 and 007 for digits before and after the point, length and format length, and 2
    // with 000 for no segment and no constants. Together with the 14 of the name this is 14 + 3 +
    // 30 + 12 + 4 = 63. The unknown record fills up as 14 + 2 + 47.
    QCOMPARE(answer.echo, "get.domains(" + lit(expected) + ")");
}

void TestCatalogueAnswers::enumConstants_data()
{
    QTest::addColumn<int>("bytesPerChar");
    QTest::addColumn<int>("room"); // constants the request of kxadv.zoom holds
    QTest::addColumn<QString>("expected");

    // cpac 2, cdom 12, yesv 3, then per constant cnst 4, ctnm 15, edes
    // 40 × bytes per character and Chr(1).
    const QChar end(1);
    // Only the description grows with the character set, so a constant takes 4 + 15 + 40 + 1 = 60
    // characters at one byte and 100 at two. The closing Chr(1) is part of the record and has to
    // be counted in perConstant.
    const auto constant = [&](const char *value, const char *name, const char *text, int bpc) {
        return QString::fromLatin1(value) + fitToLength(name, 15) + fitToLength(text, 40 * bpc)
            + end;
    };
    for (const int bpc : {1, 2}) {
        const QString zoom = "kxadv.zoom    000" + constant("0001", "none", "No zoom", bpc)
            + constant("0002", "session", "Session", bpc) + constant("0003", "menu", "Menu", bpc);
        // The descriptions are blank because kxadv402 has no rows for yeno. A constant without a
        // text is still listed, at its full width.
        const QString yeno = "dmyeno        001" + constant("0001", "yes", "", bpc)
            + constant("0002", "no", "", bpc);
        // There is room for five constants and only three exist. The answer for dmyeno must follow
        // the third one directly, not start where its request stood.
        QTest::addRow("all constants at %d", bpc) << bpc << 5 << zoom + yeno;
        // With room for two, the third constant, menu, is left out and no error is raised; dmyeno
        // still gets both of its constants.
        QTest::addRow("request holds two at %d", bpc)
            << bpc << 2
            << "kxadv.zoom    000" + constant("0001", "none", "No zoom", bpc)
                + constant("0002", "session", "Session", bpc) + yeno;
    }
}

// get.enum.set: one domain after the other from the start of the batch,
// each with as many constants (in value order) as its request holds.
void TestCatalogueAnswers::enumConstants()
{
    QFETCH(int, bytesPerChar);
    QFETCH(int, room);
    QFETCH(QString, expected);

    // Has to come before the call, since the host lays out its answer by this setting; the batch
    // below is sized from the same number.
    QVERIFY(m_answers->setBytesPerChar(bytesPerChar).ok());
    // Must match the record built by constant in the data function: 19 for value and name, the
    // description, and 1 for the end character.
    const int perConstant = 19 + 40 * bytesPerChar + 1;
    // The blanks behind a domain name are the room for its answer. At one byte per character and
    // room 5 this gives 17 + 300 for kxadv.zoom and 17 + 120 for dmyeno, 454 in all.
    const QString batch = fitToLength("kxadv.zoom", 17 + room * perConstant)
        + fitToLength("dmyeno", 17 + 2 * perConstant);
    const Outcome answer = call(kExtInt, "get.enum.set(" + lit(batch) + ",32750)");
    QCOMPARE(answer.lastError, 0);
    QCOMPARE(answer.returnValue, QStringLiteral("0"));
    // The argument keeps its length. In that example the answer takes 197 + 137 = 334 characters,
    // and the remaining 120 come back blank.
    QCOMPARE(answer.echo, "get.enum.set(" + lit(fitToLength(expected, batch.size())) + ",32750)");
}

// Checks that the setters show up in the next handshake and that the bytes per character are kept
// in the dictionary, where a later simulator finds them.
void TestCatalogueAnswers::settingsChangeTheHandshake()
{
    QVERIFY(m_answers->setBytesPerChar(2).ok());
    QVERIFY(m_answers->setBackendVersion("x007").ok());
    QVERIFY(m_answers->setToolsRelease(1800).ok());
    // Read from the fixture's dictionary, not from the simulator, to prove that the setter stored
    // the value there.
    QCOMPARE(m_fixture.dictionary().bytesPerChar(), 2);
    QCOMPARE(call(kExtInt, "init.dllextint(0, 0, \"    \", \"86\", 0 )").echo,
             QStringLiteral("init.dllextint(0, 2, \"x007\", \"86\", 1800 )"));
    // Refused tells that the value itself was not accepted; without a dictionary a setter gives
    // Failed instead, as noDictionary shows.
    QCOMPARE(m_answers->setBytesPerChar(5).outcome, RowOutcome::Refused);

    // A simulator on a dictionary with stored settings takes them, unless
    // it was configured for another character set.
    VemoSimulator stored(m_fixture.config(1));
    // A config of 1 does not count as a choice of its own, so the stored 2 stays in force.
    QCOMPARE(m_fixture.dictionary().bytesPerChar(), 2);
    // Here the configured 3 wins over the stored 2. The new simulator works on the same dictionary
    // as m_sim, so merely creating it changes the value for both.
    VemoSimulator configured(m_fixture.config(3));
    QCOMPARE(m_fixture.dictionary().bytesPerChar(), 3);
}

// Covers which call an override applies to, what it writes into the call text, how it is logged,
// and that the host answers normally again afterwards.
void TestCatalogueAnswers::answerOverride()
{
    const QString text
        = "get.picture(\"form_dm\",\"truck\"," + blanks(768) + "," + blanks(256) + ")";
    HandlerResult evil;
    evil.returnValue = QStringLiteral("0");
    // The key is the position of the argument counted from 0: 0 and 1 are the group and the icon,
    // 2 the slot of 768 and 3 the slot of 256. The text is returned as given, filled with blanks
    // to 256.
    evil.textOutputs.insert(3, QStringLiteral("../evil.png"));
    // The 2 picks the second call of this function. The same text is sent three times below, and
    // only the middle answer may be the replaced one.
    m_answers->overrideAnswer(kExtInt, "get.picture", 2, evil);
    HandlerResult seven;
    seven.returnValue = QStringLiteral("7");
    m_answers->overrideAnswer(kExtInt, "check.table.exists", 1, seven);

    // The first call is answered by the host (no picture in this fixture).
    QCOMPARE(call(kExtInt, text).returnValue, QStringLiteral("1"));
    const Outcome overridden = call(kExtInt, text);
    QCOMPARE(overridden.returnValue, QStringLiteral("0"));
    QCOMPARE(overridden.echo,
             "get.picture(\"form_dm\",\"truck\"," + blanks(768) + "," + lit("../evil.png", 256)
                 + ")");
    // The log must be read before the next call, since last always means the newest entry.
    QCOMPARE(m_sim->callLog().last().reason, QStringLiteral("overridden answer"));
    QCOMPARE(call(kExtInt, text).returnValue, QStringLiteral("1"));

    // An override counts the calls that reach the function: a refused call
    // does not use it up.
    QCOMPARE(call(kExtInt, "check.table.exists(\"dm\")").lastError, 4);
    QCOMPARE(call(kExtInt, "check.table.exists(\"dm\",\"ord\",\"001\")").returnValue,
             QStringLiteral("7"));
    // The override has been used up, and the 1 is the host's own answer, because table dmord001
    // exists in the fixture.
    QCOMPARE(call(kExtInt, "check.table.exists(\"dm\",\"ord\",\"001\")").returnValue,
             QStringLiteral("1"));
}

// Runs a second simulator without a dictionary beside m_sim, and separates what fails there from
// what works on texts alone.
void TestCatalogueAnswers::noDictionary()
{
    VemoSimulator bare(quietConfig());
    CatalogueAnswers *answers = CatalogueAnswers::of(bare);
    QVERIFY(answers);
    // Each simulator has its own CatalogueAnswers, so settings and overrides made through one
    // pointer are not meant for the other.
    QVERIFY(answers != m_answers);
    // Goes to m_sim through the member function and still succeeds, which shows that the bare
    // simulator does not disturb the one with a dictionary.
    const Outcome answer = call(kExtInt, "check.table.exists(\"dm\",\"ord\",\"001\")");
    QCOMPARE(answer.lastError, 0);
    // The same call text fails here for want of a dictionary, and the host reports this as an
    // error number instead of answering 0 for a missing table.
    QCOMPARE(
        qme::sim::test::call(bare, kExtInt, "check.table.exists(\"dm\",\"ord\",\"001\")").lastError,
        HostError::Dictionary);
    // The value y007 is the one the default handshake reports, so the failure comes from the
    // missing dictionary and not from the value.
    QCOMPARE(answers->setBackendVersion("y007").outcome, RowOutcome::Failed);
    // Answers that need no dictionary still come.
    QCOMPARE(qme::sim::test::call(bare, kLabels, "comp.seak(\"Order number\")").returnValue,
             QStringLiteral("ORDERNUMBE"));
}

// Runs the tests with a core application only, so no display is needed. The moc file is included
// after it because a class with Q_OBJECT defined in a source file needs its generated code in the
// same file.
QTEST_GUILESS_MAIN(TestCatalogueAnswers)
#include "tst_catalogueanswers.moc"
