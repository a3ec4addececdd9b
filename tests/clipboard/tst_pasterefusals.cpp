// The documents the paste refuses (forged ones, damaged ones and ones with a
// value no box of the property sheet lets in), each with its one box, after
// which the model is what the link rebuild alone leaves; and the values the
// sheet lets in, pasted.

#include "PasteTestSupport.h"

#include <QtTest>

#include <algorithm>

using namespace qme;
using namespace qme::test;

class TestPasteRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedDocuments_data();
    void refusedDocuments();
    void valuesOfTheSheet_data();
    void valuesOfTheSheet();
    void valueRefusedOnlyInACopy();
};

void TestPasteRefusals::refusedDocuments_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("group number 0") << "grpi0";
    QTest::newRow("group number 3 of one group") << "grpi3";
    QTest::newRow("negative link") << "negative";
    QTest::newRow("unclosed field") << "unclosed";
    QTest::newRow("no field name in the first item") << "noname";
    QTest::newRow("omod 0") << "omod0";
    QTest::newRow("one omod twice") << "omodtwice";
    QTest::newRow("an element twice") << "elementtwice";
    QTest::newRow("an unknown element") << "unknown";
    QTest::newRow("a number that is a word") << "word";
    QTest::newRow("a byte out of range") << "byte";
    QTest::newRow("a group under a field") << "groupunderfield";
    QTest::newRow("text between tags") << "stray";
    QTest::newRow("two items in the definition") << "twoitems";
    QTest::newRow("new omod above 16 bits") << "overflow";
    QTest::newRow("neither field nor group") << "noitem";
    // What stands before and after the body.
    QTest::newRow("a field inside the declaration") << "declfield";
    QTest::newRow("group tokens inside the declaration") << "declgroups";
    QTest::newRow("2,000,000 group tokens inside the declaration") << "declgroups2m";
    QTest::newRow("a declaration without its version") << "declnoversion";
    // Values beyond the host columns they end in.
    QTest::newRow("a field name one longer than its column") << "name18";
    QTest::newRow("a 50 MiB field name") << "name50m";
    QTest::newRow("a label length beyond its column") << "label10000";
    QTest::newRow("picture width 999999999999") << "picturewidth";
    QTest::newRow("picture height -70000") << "pictureheight";
    // Links that name their own item, or that do not follow the nesting.
    QTest::newRow("a first field whose next link names itself") << "nextself";
    QTest::newRow("a group whose child-group link names itself") << "childgroupself";
    QTest::newRow("a child link to an omod outside the document") << "childoutside";
    QTest::newRow("a next link that skips a field") << "nextskips";
    QTest::newRow("the copied group linked to a group of the design") << "topnext";
    QTest::newRow("a group number outside the group columns") << "grpi10000";
    // A virtual group below the copy's top group that holds a group: the
    // next load would find no link to the groups it holds.
    QTest::newRow("a virtual group that holds groups") << "virtualholdsgroups";
    // Texts that are not the editor's kind of document, each named so.
    QTest::newRow("a document type declaration") << "doctype";
    QTest::newRow("a document type declaration with entities") << "doctypesubset";
    QTest::newRow("a replacement character in a label text") << "fffd";
    QTest::newRow("a replacement character and a wrong check value") << "fffdcheck";
    QTest::newRow("fields nested 402 deep") << "deep";
    QTest::newRow("fields nested 400 deep, their links not followed") << "deep400";
    QTest::newRow("a tag that is not closed") << "notxml";
    // Copies the Save would not store as they stand or the next load would
    // not give back, each named.
    QTest::newRow("a field named actual.occ") << "actualocc";
    QTest::newRow("a child field named actual.occ") << "actualocckid";
}

void TestPasteRefusals::refusedDocuments()
{
    QFETCH(QString, kind);
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    if (kind == QLatin1String("virtualholdsgroups")) {
        // g_1 holds g_2 "dmmid", which holds g_3 with the field.
        DesignBuilder b(env.tree());
        Node *outer = b.group(b.form(), 1);
        Node *middle = b.group(outer, 2);
        gaGroups[2].sLabelCode = QStringLiteral("dmmid");
        Node *inner = b.group(middle, 3);
        b.field(inner, 1, 10, 5, QStringLiteral("dm.top"));
        QVERIFY(gRebuildPointers());
    }
    const QString group = env.copy(QStringLiteral("g_1"));
    const QString field = env.copy(QStringLiteral("f_1"));
    QString text;
    if (kind == QLatin1String("grpi0"))
        text = withValue(group, QStringLiteral("grpi"), QStringLiteral(" 0"));
    else if (kind == QLatin1String("grpi3"))
        text = withValue(group, QStringLiteral("grpi"), QStringLiteral(" 3"));
    else if (kind == QLatin1String("negative"))
        text = withValue(field, QStringLiteral("lnextfield"), QStringLiteral("-20"), 1);
    else if (kind == QLatin1String("unclosed"))
        text = withoutLine(field, QStringLiteral("</field>"), 0);
    else if (kind == QLatin1String("noname"))
        text = withoutLine(field, QStringLiteral("<sfieldname>"), 0);
    else if (kind == QLatin1String("omod0"))
        text = withValue(field, QStringLiteral("nomod"), QStringLiteral(" 0"), 2);
    else if (kind == QLatin1String("omodtwice"))
        text = withValue(field, QStringLiteral("nomod"), QStringLiteral(" 10"), 2);
    else if (kind == QLatin1String("elementtwice"))
        text = withCheckValue(QString(field).replace(
            QStringLiteral("<bdefault>False</bdefault>"),
            QStringLiteral("<bdefault>False</bdefault><bdefault>True</bdefault>")));
    else if (kind == QLatin1String("unknown"))
        text = withCheckValue(QString(field).replace(QStringLiteral("<bdefault>"),
                                                     QStringLiteral("<bdefaults>")));
    else if (kind == QLatin1String("word"))
        text = withValue(field, QStringLiteral("iyesvalue"), QStringLiteral("yes"));
    else if (kind == QLatin1String("byte"))
        text = withValue(field, QStringLiteral("lfieldtype"), QStringLiteral(" 256"));
    else if (kind == QLatin1String("groupunderfield"))
        text = withCheckValue(QString(field).replace(
            QStringLiteral("\t\t</field>\r\n\t</definition>"),
            QStringLiteral("\t\t") + msGetElementValue(1, QStringLiteral("definition"), group).trimmed()
                + QStringLiteral("\r\n\t\t</field>\r\n\t</definition>")));
    else if (kind == QLatin1String("stray"))
        text = withCheckValue(QString(field).replace(QStringLiteral("</fieldprops>"),
                                                     QStringLiteral("x</fieldprops>")));
    else if (kind == QLatin1String("twoitems"))
        text = withCheckValue(QString(field).replace(
            QStringLiteral("\t</definition>"),
            msGetElementValue(1, QStringLiteral("definition"), field).mid(2)
                + QStringLiteral("\t</definition>")));
    else if (kind == QLatin1String("overflow"))
        text = withValue(field, QStringLiteral("nomod"), QStringLiteral(" 32760"), 1);
    else if (kind == QLatin1String("noitem"))
        text = withCheckValue(QStringLiteral("<body><header><qme_id> 0</qme_id><key306>")
                              + msGetFormKey()
                              + QStringLiteral("</key306></header><definition> x </definition></body>"));
    else if (kind == QLatin1String("declfield"))
        // The check value counts the definition only: it stays right.
        text = QString(group).replace(
            QStringLiteral("?>"),
            QStringLiteral(" ")
                + msGetElementValue(1, QStringLiteral("definition"), field).trimmed()
                + QStringLiteral("?>"));
    else if (kind == QLatin1String("declgroups"))
        text = QString(group).replace(
            QStringLiteral("?>"), QStringLiteral(" <group>").repeated(1000) + QStringLiteral("?>"));
    else if (kind == QLatin1String("declgroups2m"))
        text = QString(group).replace(
            QStringLiteral("?>"), QStringLiteral("<group>").repeated(2000000) + QStringLiteral("?>"));
    else if (kind == QLatin1String("declnoversion"))
        text = QString(group).replace(QStringLiteral("version="), QStringLiteral("versio="));
    else if (kind == QLatin1String("name18"))
        text = withValue(field, QStringLiteral("sfieldname"),
                         QStringLiteral("dm.").leftJustified(18, QLatin1Char('x')));
    else if (kind == QLatin1String("name50m"))
        text = withValue(field, QStringLiteral("sfieldname"),
                         QString(50 * 1024 * 1024, QLatin1Char('n')));
    else if (kind == QLatin1String("label10000"))
        text = withValue(field, QStringLiteral("ilabellengthso"), QStringLiteral(" 10000"));
    else if (kind == QLatin1String("picturewidth"))
        text = withValue(field, QStringLiteral("ipictureWidth"), QStringLiteral(" 999999999999"));
    else if (kind == QLatin1String("pictureheight"))
        text = withValue(field, QStringLiteral("ipictureHeight"), QStringLiteral("-70000"));
    else if (kind == QLatin1String("nextself"))
        text = withValue(group, QStringLiteral("lnextfield"), QStringLiteral(" 10"));
    else if (kind == QLatin1String("childgroupself"))
        text = withValue(group, QStringLiteral("lchildgroup"), QStringLiteral(" 1"));
    else if (kind == QLatin1String("childoutside"))
        text = withValue(field, QStringLiteral("lchildfield"), QStringLiteral(" 90"));
    else if (kind == QLatin1String("nextskips"))
        // f_2's next link names its own child f_3 in place of f_4.
        text = withValue(group, QStringLiteral("lnextfield"), QStringLiteral(" 30"), 1);
    else if (kind == QLatin1String("topnext"))
        text = withValue(group, QStringLiteral("lnextgroup"), QStringLiteral(" 2"));
    else if (kind == QLatin1String("actualocc"))
        text = withValue(field, QStringLiteral("sfieldname"), QStringLiteral("actual.occ"));
    else if (kind == QLatin1String("actualocckid"))
        text = withValue(field, QStringLiteral("sfieldname"), QStringLiteral("actual.occ"), 1);
    else if (kind == QLatin1String("virtualholdsgroups"))
        text = withValue(group, QStringLiteral("bvirtualgroup"), QStringLiteral("True"), 1);
    else if (kind == QLatin1String("grpi10000")) {
        // A design whose groups reach slot 9998: the copy's group would be
        // number 10000.
        tGroup freeGroup;
        freeGroup.Grpi = -1;
        gaGroups.resize(9999, freeGroup);
        gaGroups[9998].Grpi = 9999;
        text = group;
    }
    // A copy's start and its end with an item nested depth deep: the
    // property block of f_5, which has no children, once per level.
    const auto nested = [&field](int depth) {
        const QString props = field.mid(field.indexOf(QStringLiteral("<fieldprops>")))
                                  .section(QStringLiteral("</fieldprops>"), 0, 0)
            + QStringLiteral("</fieldprops>");
        const QString head = field.left(field.indexOf(QStringLiteral("<definition>")) + 12);
        return withCheckValue(head + (QStringLiteral("<field>") + props).repeated(depth)
                              + QStringLiteral("</field>").repeated(depth)
                              + QStringLiteral("</definition></body>"));
    };
    QString box = kPasteRefusedText;
    if (kind == QLatin1String("doctype")) {
        text = QString(group).replace(QStringLiteral("?>\r\n"),
                                      QStringLiteral("?>\r\n<!DOCTYPE body>\r\n"));
        box = kPasteNotADocumentText.arg(kPasteDocumentTypeReason);
    } else if (kind == QLatin1String("doctypesubset")) {
        text = QString(group).replace(
            QStringLiteral("?>\r\n"),
            QStringLiteral("?>\r\n<!DOCTYPE body [<!ENTITY a \"x>y\"> <!ENTITY b '&a;&a;'>]>"));
        box = kPasteNotADocumentText.arg(kPasteDocumentTypeReason);
    } else if (kind == QLatin1String("fffd")) {
        text = withValue(field, QStringLiteral("slabeldescso"), QStringLiteral("a\ufffdb"));
        box = kPasteNotADocumentText.arg(kPasteNotUtf8Reason);
    } else if (kind == QLatin1String("fffdcheck")) {
        // Bytes read as a replacement character each: the check value
        // counted two characters where the text has three.
        text = withValue(field, QStringLiteral("slabeldescso"), QStringLiteral("ab"))
                   .replace(QStringLiteral(">ab<"), QStringLiteral(">\ufffd\ufffd\ufffd<"));
        box = kPasteNotADocumentText.arg(kPasteNotUtf8Reason);
    } else if (kind == QLatin1String("deep")) {
        text = nested(402);
        box = kPasteNotADocumentText.arg(kPasteTooDeepReason.arg(kDeepestPastedItem));
    } else if (kind == QLatin1String("deep400")) {
        text = nested(400);
    } else if (kind == QLatin1String("notxml")) {
        text = withCheckValue(QString(field).replace(QStringLiteral("<bdefault>False</bdefault>"),
                                                     QStringLiteral("<bdefault>False</bdefaul>")));
        box = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    } else if (kind == QLatin1String("unclosed") || kind == QLatin1String("unknown")
               || kind == QLatin1String("twoitems") || kind == QLatin1String("declfield")
               || kind == QLatin1String("declgroups") || kind == QLatin1String("declnoversion")) {
        box = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    } else if (kind == QLatin1String("groupunderfield")) {
        // The group's label text, taken out of its copy unescaped, holds a
        // tag of its own.
        box = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    }
    // A copy in every other way, with one value that would not come back
    // as written: its box names the item, the value and the element.
    const QHash<QString, QStringList> namedValues {
        {QStringLiteral("word"), {"field \"dm.top\"", "yes", "iyesvalue"}},
        {QStringLiteral("byte"), {"field \"dm.top\"", "256", "lfieldtype"}},
        {QStringLiteral("name18"), {"field 1", "dm.xxxxxxxxxxxxxxx", "sfieldname"}},
        {QStringLiteral("label10000"), {"field \"dm.top\"", "10000", "ilabellengthso"}},
        {QStringLiteral("picturewidth"), {"field \"dm.top\"", "999999999999", "ipictureWidth"}},
        {QStringLiteral("pictureheight"), {"field \"dm.top\"", "-70000", "ipictureHeight"}},
        {QStringLiteral("virtualholdsgroups"), {"group \"dmmid\"", "True", "bvirtualgroup"}},
    };
    if (const QStringList named = namedValues.value(kind); !named.isEmpty())
        box = kPasteValueRefusedText.arg(named.at(0), named.at(1), named.at(2));
    if (kind.startsWith(QLatin1String("actualocc")))
        box = kPasteRemovedByLoadText.arg(QStringLiteral("field \"actual.occ\""));
    if (kind == QLatin1String("fffdcheck"))
        QVERIFY(!gbHasDefinition(text));
    else
        QVERIFY(gbHasDefinition(text));
    // Paste is enabled for a text that is a copy but for what its box
    // names.
    if (box != kPasteRefusedText && !kind.startsWith(QLatin1String("decl"))
        && kind != QLatin1String("unclosed"))
        QVERIFY(gbLooksLikeCopy(text));

    QVERIFY(gRebuildPointers());
    const QStringList dump = modelDump();
    const QStringList state = modelState();
    const bool changed = gbDesignChanged;
    env.platform.clipboard.content = text;
    env.platform.prompts.expectMessage(box, vbExclamation);
    QElapsedTimer timer;
    timer.start();
    env.pasteAt(QStringLiteral("g_0"));
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(env.platform.prompts.verifyAllShown());
    QCOMPARE(env.platform.prompts.shown().size(), 1);
    QCOMPARE(env.platform.prompts.shown().first().text, box);
    QCOMPARE(modelState(), state);
    QCOMPARE(modelDump(), dump);
    QCOMPARE(gbDesignChanged, changed);
}

void TestPasteRefusals::valuesOfTheSheet_data()
{
    // A copy of the small design's g_1, g_2 or f_1 with one value of one item
    // (the nth element of its name) replaced as the document writes it.
    // Pasted, the record reads the value back; refused, the one box names
    // the item, the value as read and the element.
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("reads");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");
    // A value the item is given first ("element value"): a control type
    // of 4 makes it a picture.
    QTest::addColumn<QString>("first");

    const QString f1 = QStringLiteral("f_1");
    const QString g1 = QStringLiteral("g_1");
    const QString top = QStringLiteral("field \"dm.top\"");
    const QString asPicture = QStringLiteral("lcontrol  4");
    const auto pasted = [](const char *row, const QString &copy, const char *element, int nth,
                           const QString &value, const char *record, const QString &reads,
                           const QString &first = QString()) {
        QTest::newRow(row) << copy << element << nth << value << record << reads << QString()
                           << QString() << first;
    };
    const auto refused = [](const char *row, const QString &copy, const char *element, int nth,
                            const QString &value, const QString &item, const QString &shown,
                            const QString &first = QString()) {
        QTest::newRow(row) << copy << element << nth << value << QString() << QString() << item
                           << shown << first;
    };

    // Boxes that take digits only: 0 and up; the label sizes as their boxes
    // keep them, a height of 1 to 3 lines and a length of up to 70, or 0,
    // which a row the host wrote without a height holds.
    pasted("label height 0", f1, "ilabelheightso", 0, " 0", "f6", "0");
    pasted("label height 1", f1, "ilabelheightso", 0, " 1", "f6", "1");
    refused("label height 5", f1, "ilabelheightso", 0, " 5", top, "5");
    refused("label height -1", f1, "ilabelheightso", 0, "-1", top, "-1");
    refused("label height -9", f1, "ilabelheightso", 0, "-9", top, "-9");
    pasted("label length 0", f1, "ilabellengthso", 0, " 0", "f6", "0");
    refused("label length 71", f1, "ilabellengthso", 0, " 71", top, "71");
    refused("label length -9", f1, "ilabellengthso", 0, "-9", top, "-9");
    pasted("linked MO label length 999", f1, "ilabellengthmo", 0, " 999", "f6", "999");
    refused("MO label length -1", f1, "ilabellengthmo", 0, "-1", top, "-1");
    pasted("MO label height 0", f1, "ilabelheightmo", 0, " 0", "f6", "0");
    pasted("MO label height 3", f1, "ilabelheightmo", 0, " 3", "f6", "3");
    // A one-line MO label as long as a field's display length beyond 70.
    pasted("MO label length 90 of a field of 90", f1, "ilabellengthmo", 0, " 90", "f6", "90",
           QStringLiteral("imaxdisplen  90"));
    refused("MO label length 90 of a field of 89", f1, "ilabellengthmo", 0, " 90", top, "90",
            QStringLiteral("imaxdisplen  89"));
    // The single-occurrence label is not measured against the field.
    refused("label length 90 of a field of 90", f1, "ilabellengthso", 0, " 90", top, "90",
            QStringLiteral("imaxdisplen  90"));
    // The field's length counts as much as its display length.
    pasted("MO label length 90 of a field length of 90", f1, "ilabellengthmo", 0, " 90", "f6",
           "90", QStringLiteral("ifieldlenght  90"));
    refused("MO label height -9", f1, "ilabelheightmo", 0, "-9", top, "-9");
    pasted("maximum display length 0", f1, "imaxdisplen", 0, " 0", "f6", "0");
    refused("maximum display length -999", f1, "imaxdisplen", 0, "-999", top, "-999");
    pasted("maximum input length 999", f1, "imaxinplen", 0, " 999", "f6", "999");
    refused("maximum input length -1", f1, "imaxinplen", 0, "-1", top, "-1");
    pasted("start position 0", f1, "istartposofstring", 0, " 0", "f6", "0");
    refused("start position -1", f1, "istartposofstring", 0, "-1", top, "-1");
    // The load reads an element of 0 as 1.
    pasted("element 0", f1, "ielement", 0, " 0", "f6", "1");
    refused("element -1", f1, "ielement", 0, "-1", top, "-1");
    // A picture's display height is its own height, which the picture's box
    // takes in three digits (0 in the small design); a field's display
    // height box takes two.
    pasted("display height of a picture, 150", f1, "ifieldheight", 1, " 150", "f7", "0",
           asPicture);
    pasted("display height 99", f1, "ifieldheight", 1, " 99", "f7", "99");
    refused("display height 100", f1, "ifieldheight", 1, " 100",
            QStringLiteral("field \"dm.kid\""), "100");
    refused("display height -1 of a child", f1, "ifieldheight", 1, "-1",
            QStringLiteral("field \"dm.kid\""), "-1");
    // A field that is no picture holds in its picture sizes what the load
    // reads from the columns it shares with the picture's: its display
    // length (0 in the small design) and no height.
    pasted("picture width 999", f1, "ipictureWidth", 3, " 999", "f9", "0");
    pasted("picture width 999 of a picture", f1, "ipictureWidth", 3, " 999", "f9", "999",
           asPicture);
    refused("picture width -1 of a picture", f1, "ipictureWidth", 3, "-1",
            QStringLiteral("field \"dm.kid2\""), "-1", asPicture);
    refused("picture height that is no number", f1, "ipictureHeight", 2, "x",
            QStringLiteral("field \"dm.grand\""), "x");
    refused("picture height -1 of a picture", f1, "ipictureHeight", 2, "-1",
            QStringLiteral("field \"dm.grand\""), "-1", asPicture);
    // No box of its sheet shows a field's picture sizes, and what a copy
    // holds there is what the load reads: the column it shares with the
    // maximum display length, which a domain fills with up to four digits.
    pasted("picture width 1200 of a field that is no picture", f1, "ipictureWidth", 3, " 1200",
           "f9", "0");
    pasted("picture height -1 of a field that is no picture", f1, "ipictureHeight", 2, "-1", "f8",
           "0");
    pasted("group columns 0", g1, "igroupwidth", 0, " 0", "g3", "0");
    pasted("group columns 9", g1, "igroupwidth", 0, " 9", "g3", "9");
    refused("group columns -1", g1, "igroupwidth", 0, "-1", QStringLiteral("group \"dmgrp\""), "-1");
    // A group without a label code is named by its place in the copy.
    refused("group columns -1 without a label code", QStringLiteral("g_2"), "igroupwidth", 0, "-1",
            QStringLiteral("group 1"), "-1");
    refused("a field's label height -9 in a group copy", g1, "ilabelheightso", 0, "-9", top, "-9");

    // Names: no control character, no character of the code page's upper
    // half; capitals, which the name check lowers, are let in and taken in
    // lower case, as the sheet keeps them.
    pasted("field name in capitals", f1, "sfieldname", 0, "DM.TOP", "f6", "dm.top");
    pasted("field name with a tilde", f1, "sfieldname", 0, "dm.top~", "f6", "dm.top~");
    pasted("field name with a blank", f1, "sfieldname", 0, "dm top", "f6", "dm top");
    refused("field name with an omega", f1, "sfieldname", 0, QStringLiteral("dm.\u03a9"),
            QStringLiteral("field 1"), QStringLiteral("dm.\u03a9"));
    // Characters that show nothing or turn the text around are named by
    // their codes in the box.
    refused("field name with U+200B", f1, "sfieldname", 0, QStringLiteral("dmord100.orn\u200bo"),
            QStringLiteral("field 1"), "dmord100.orn<U+200B>o");
    refused("field name with U+FFFE", f1, "sfieldname", 0, QStringLiteral("dm\ufffe"),
            QStringLiteral("field 1"), "dm<U+FFFE>");
    refused("field name with U+2028", f1, "sfieldname", 2, QStringLiteral("dm\u2028x"),
            QStringLiteral("field 3"), "dm<U+2028>x");
    refused("field name with U+202E", f1, "sfieldname", 0, QStringLiteral("\u202edm.x"),
            QStringLiteral("field 1"), "<U+202E>dm.x");
    // The name box is mandatory: an empty or blank name is refused.
    refused("empty field name", f1, "sfieldname", 0, "", QStringLiteral("field 1"), "");
    refused("blank field name of a child", f1, "sfieldname", 1, "   ", QStringLiteral("field 2"),
            "   ");
    pasted("field name of one character", f1, "sfieldname", 0, "x", "f6", "x");
    // A field whose name is refused is named by its place in the copy.
    refused("field name ending in U+0001", f1, "sfieldname", 0, QStringLiteral("dm.top\u0001"),
            QStringLiteral("field 1"), "dm.top<U+0001>");
    refused("field name with DEL", f1, "sfieldname", 1, QStringLiteral("dm.kid\u007f"),
            QStringLiteral("field 2"), "dm.kid<U+007F>");
    refused("field name with e acute", f1, "sfieldname", 3, QStringLiteral("caf\u00e9"),
            QStringLiteral("field 4"), QStringLiteral("caf\u00e9"));
    refused("a field name with U+0001 in a group copy", g1, "sfieldname", 1,
            QStringLiteral("dm.kid\u0001"), QStringLiteral("field 2"), "dm.kid<U+0001>");

    // Codes and other texts typed in one line: no control character.
    pasted("label code with a blank", f1, "slabelcode", 0, "dm lab", "f6", "dm lab");
    refused("label code with U+0001", f1, "slabelcode", 0, QStringLiteral("dmlab\u0001"), top,
            "dmlab<U+0001>");
    refused("domain code with U+0085", f1, "sdomaincode", 0, QStringLiteral("dm\u0085"), top,
            "dm<U+0085>");
    refused("domain package with a tab", f1, "sdomainpackage", 0, "d\t", top, "d<U+0009>");
    refused("message with U+001F", f1, "smessage", 0, QStringLiteral("m\u001f"), top, "m<U+001F>");
    refused("zoom target with U+0001", f1, "szoomto", 0, QStringLiteral("z\u0001"), top,
            "z<U+0001>");
    refused("zoom return field with a line feed", f1, "szoomreturnfield", 0, "r\ns", top,
            "r<U+000A>s");
    refused("search field with U+0001", f1, "ssearchfield", 0, QStringLiteral("s\u0001"), top,
            "s<U+0001>");
    refused("icon with U+0001", f1, "siconname", 0, QStringLiteral("i\u0001"), top, "i<U+0001>");
    refused("display format with U+0001", f1, "sdisplayformat", 0, QStringLiteral("f\u0001"), top,
            "f<U+0001>");
    refused("group label code with U+0001", g1, "slabelcode", 0, QStringLiteral("grp\u0001"),
            QStringLiteral("group 1"), "grp<U+0001>");
    refused("a field's label code with U+0001 in a group copy", g1, "slabelcode", 1,
            QStringLiteral("dmlab\u0001"), top, "dmlab<U+0001>");
    pasted("unit expression in single quotes", f1, "slanguageunitexpression", 0, "&apos;kg&apos;",
           "f6", "'kg'");
    refused("unit expression in double quotes", f1, "slanguageunitexpression", 0,
            "&quot;kg&quot;", top, "\"kg\"");

    // Texts of several lines: line feeds and tabs.
    pasted("expression of two lines", f1, "sinprefexpr", 0, "a\nb", "f6", "a\nb");
    pasted("default value with a tab", f1, "sdefaultvalue", 0, "a\tb", "f6", "a\tb",
           QStringLiteral("bdefault True"));
    refused("expression with U+0001", f1, "sinprefexpr", 0, QStringLiteral("a\u0001b"), top,
            "a<U+0001>b");
    refused("default value with a carriage return", f1, "sdefaultvalue", 0, "a\rb", top,
            "a<U+000D>b");

    // Codes: printable ASCII only.
    refused("label code with U+200B", f1, "slabelcode", 0, QStringLiteral("dmlab\u200b"), top,
            "dmlab<U+200B>");
    refused("domain code with e acute", f1, "sdomaincode", 0, QStringLiteral("caf\u00e9"), top,
            QStringLiteral("caf\u00e9"));
    refused("message code with U+00A0", f1, "smessage", 0, QStringLiteral("m\u00a0"), top,
            QStringLiteral("m\u00a0"));
    pasted("message code with a tilde", f1, "smessage", 0, "m~", "f6", "m~");

    // Texts no box takes are not looked at: the label texts are the host's
    // for the label code, fetched as a load fetches them (none without a
    // host), and a default value keeps every character.
    pasted("label text with a tab", f1, "slabeldescso", 0, "a\tb", "f6", "");
    pasted("label text with U+202E", f1, "slabeldescso", 0, QStringLiteral("a\u202eb"), "f6",
           "");
    pasted("default value with e acute", f1, "sdefaultvalue", 0, QStringLiteral("caf\u00e9"),
           "f6", QStringLiteral("caf\u00e9"), QStringLiteral("bdefault True"));

    // Numbers no longer than their boxes, where no domain, link or label
    // fills the box.
    pasted("start position 999", f1, "istartposofstring", 0, " 999", "f6", "999");
    refused("start position 1000", f1, "istartposofstring", 0, " 1000", top, "1000");
    pasted("element 999", f1, "ielement", 0, " 999", "f6", "999");
    refused("element 1000", f1, "ielement", 0, " 1000", top, "1000");
    refused("picture width 1000 of a picture", f1, "ipictureWidth", 3, " 1000",
            QStringLiteral("field \"dm.kid2\""), "1000", asPicture);
    refused("picture height 1000 of a picture", f1, "ipictureHeight", 0, " 1000", top, "1000",
            asPicture);
    pasted("picture height 1000 of a field that is no picture", f1, "ipictureHeight", 0, " 1000",
           "f6", "0");
    // The label's own sizes are no longer than the boxes' three digits.
    refused("label height 999", f1, "ilabelheightso", 0, " 999", top, "999");
    refused("label height 1000", f1, "ilabelheightso", 0, " 1000", top, "1000");
    refused("MO label height 1000", f1, "ilabelheightmo", 0, " 1000", top, "1000");
    pasted("label length 999", f1, "ilabellengthso", 0, " 999", "f6", "999");
    refused("label length 1000", f1, "ilabellengthso", 0, " 1000", top, "1000");
    refused("label height 1000 of a picture", f1, "ilabelheightso", 3, " 1000",
            QStringLiteral("field \"dm.kid2\""), "1000", asPicture);
    // The MO label length takes the field's display length, and a domain
    // fills the maximum lengths: as many digits as their host columns, four.
    pasted("MO label length 1000", f1, "ilabellengthmo", 0, " 1000", "f6", "1000");
    pasted("MO label length 9999", f1, "ilabellengthmo", 0, " 9999", "f6", "9999");
    pasted("maximum input length 1000, which a domain may set", f1, "imaxinplen", 0, " 1000",
           "f6", "1000");
    refused("display height 1000 of a child", f1, "ifieldheight", 1, " 1000",
            QStringLiteral("field \"dm.kid\""), "1000");
    refused("group columns 10", g1, "igroupwidth", 0, " 10", QStringLiteral("group \"dmgrp\""),
            "10");
    pasted("maximum display length 1000, which a domain may set", f1, "imaxdisplen", 0, " 1000",
           "f6", "1000");

    // Lengths and sizes the sheet computes: never negative.
    pasted("field length 0", f1, "ifieldlenght", 0, " 0", "f6", "0");
    refused("field length -1", f1, "ifieldlenght", 0, "-1", top, "-1");
    refused("field length -9", f1, "ifieldlenght", 0, "-9", top, "-9");
    pasted("table elements 0", f1, "ntablenrofelelements", 0, " 0", "f6", "0");
    refused("table elements -1", f1, "ntablenrofelelements", 0, "-1", top, "-1");

    // Values of lists: an entry of the list.
    pasted("label position 3", f1, "llabelposition", 0, " 3", "f6", "3");
    pasted("label position 2 of a child", f1, "llabelposition", 1, " 2", "f7", "2");
    // 0 is what a row the host wrote without a label position holds.
    pasted("label position 0", f1, "llabelposition", 0, " 0", "f6", "0");
    refused("label position 4", f1, "llabelposition", 0, " 4", top, "4");
    refused("label position 999", f1, "llabelposition", 0, " 999", top, "999");
    refused("label position -1", f1, "llabelposition", 0, "-1", top, "-1");
    pasted("zoom type 3", f1, "nzoomfield", 0, " 3", "f6", "3");
    // The load reads a zoom type of 0, that of a field that never had one,
    // as 1.
    pasted("zoom type 0 of a field that never had one", f1, "nzoomfield", 0, " 0", "f6", "1");
    refused("zoom type 4", f1, "nzoomfield", 0, " 4", top, "4");
    refused("zoom type -1", f1, "nzoomfield", 0, "-1", top, "-1");
    // The alignment list offers 2 and 3; 0 is stored without the list, and
    // "none" (1) is a value of its enumeration.
    pasted("data alignment 0", f1, "idataali", 0, " 0", "f6", "0");
    pasted("data alignment 1", f1, "idataali", 0, " 1", "f6", "1");
    pasted("data alignment 3", f1, "idataali", 0, " 3", "f6", "3");
    refused("data alignment 4", f1, "idataali", 0, " 4", top, "4");
    refused("data alignment -1", f1, "idataali", 0, "-1", top, "-1");
    // A domain's constants, 1 to 255, or none picked.
    pasted("yes value 255", f1, "iyesvalue", 0, " 255", "f6", "255");
    refused("yes value 256", f1, "iyesvalue", 0, " 256", top, "256");
    refused("yes value -1", f1, "iyesvalue", 0, "-1", top, "-1");
    pasted("linked value 0", f1, "ilinkedconst", 0, " 0", "f6", "0");
    refused("linked value -1", f1, "ilinkedconst", 0, "-1", top, "-1");
    // The field type: a value of the host's list, "input only" (3) too,
    // which the sheet does not offer, or 0, a row's default.
    pasted("field type 0", f1, "lfieldtype", 0, " 0", "f6", "0");
    pasted("field type 3, input only", f1, "lfieldtype", 0, " 3", "f6", "3");
    pasted("field type 5 of a child", f1, "lfieldtype", 1, " 5", "f7", "5");
    refused("field type 6", f1, "lfieldtype", 0, " 6", top, "6");
    refused("field type 99", f1, "lfieldtype", 0, " 99", top, "99");
    refused("field type 99 in a group copy", g1, "lfieldtype", 1,  " 99",
            QStringLiteral("field \"dm.kid\""), "99");
    // The control type: a value one of the options stores.
    pasted("control type 0", f1, "lcontrol", 0, " 0", "f6", "0");
    pasted("control type 10", f1, "lcontrol", 0, " 10", "f6", "10");
    refused("control type 9", f1, "lcontrol", 0, " 9", top, "9");
    refused("control type 11", f1, "lcontrol", 0, " 11", top, "11");
    refused("control type -7", f1, "lcontrol", 0, "-7", top, "-7");
}

// A copy is pasted exactly when every value typed into a box of the
// property sheet is one the box lets in; a refused copy changes nothing and
// its one box says which value of which item it is.
void TestPasteRefusals::valuesOfTheSheet()
{
    QFETCH(QString, copy);
    QFETCH(QString, element);
    QFETCH(int, nth);
    QFETCH(QString, value);
    QFETCH(QString, record);
    QFETCH(QString, reads);
    QFETCH(QString, item);
    QFETCH(QString, shown);
    QFETCH(QString, first);

    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    QString text = env.copy(copy);
    if (!first.isEmpty())
        text = withValue(text, first.section(QLatin1Char(' '), 0, 0),
                         first.section(QLatin1Char(' '), 1), nth);
    text = withValue(text, element, value, nth);
    QVERIFY(gbHasDefinition(text));
    QVERIFY(text.contains(QLatin1Char('>') + value + QStringLiteral("</") + element));
    QVERIFY(gRebuildPointers());
    const QStringList dump = modelDump();
    const QStringList state = modelState();
    gbDesignChanged = false;
    env.platform.clipboard.content = text;
    const QString target = copy.startsWith(QLatin1String("g_")) ? QStringLiteral("g_0")
                                                                : QStringLiteral("g_2");

    if (!item.isEmpty()) {
        const QString box = kPasteValueRefusedText.arg(item, shown, element);
        env.platform.prompts.expectMessage(box, vbExclamation);
        env.pasteAt(target);
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().size(), 1);
        QCOMPARE(env.platform.prompts.shown().first().text, box);
        QCOMPARE(modelState(), state);
        QCOMPARE(modelDump(), dump);
        QVERIFY(!gbDesignChanged);
        QCOMPARE(logLines(box).size(), 1);
        return;
    }
    env.pasteAt(target);
    QVERIFY(env.platform.prompts.verifyAllShown());
    QVERIFY(gbDesignChanged);
    const qsizetype index = record.mid(1).toInt();
    QVariant read;
    if (record.startsWith(QLatin1Char('g'))) {
        for (const tGroupElement &e : groupElements()) {
            if (element == QLatin1String(e.name))
                read = gvGroupValue(gaGroups[size_t(index)], e.member);
        }
    } else {
        QVERIFY(env.node(gsFieldKey(qint32(index))));
        for (const tFieldElement &e : fieldElements()) {
            if (element == QLatin1String(e.name))
                read = gvFieldValue(gaFields[size_t(index)], e.member);
        }
    }
    // A byte is compared as its number.
    QCOMPARE(read.typeId() == QMetaType::UChar ? QString::number(read.toInt()) : read.toString(),
             reads);
    QCOMPARE(valuesTheSheetRefuses(), QStringList());
}

// A text that is no copy at all is refused as such, even where a value of
// it is one no box lets in.
void TestPasteRefusals::valueRefusedOnlyInACopy()
{
    ClipboardEnvironment env;
    buildSmallDesign(env.tree());
    const QString field = env.copy(QStringLiteral("f_1"));
    const QString unknown = withCheckValue(
        withValue(field, QStringLiteral("ilabelheightso"), QStringLiteral("-9"))
            .replace(QStringLiteral("<bdefault>"), QStringLiteral("<bdefaults>")));
    const QString twice = withValue(
        withValue(field, QStringLiteral("ilabelheightso"), QStringLiteral("-9")),
        QStringLiteral("nomod"), QStringLiteral(" 10"), 2);
    // The unknown element's start tag does not match its end tag.
    const QString notXml = kPasteNotADocumentText.arg(kPasteNotXmlReason);
    for (const auto &[text, box] : {std::pair {unknown, notXml}, std::pair {twice, kPasteRefusedText}}) {
        QVERIFY(gbHasDefinition(text));
        const QStringList state = modelState();
        env.platform.clipboard.content = text;
        env.platform.prompts.expectMessage(box, vbExclamation);
        env.pasteAt(QStringLiteral("g_2"));
        QVERIFY(env.platform.prompts.verifyAllShown());
        QCOMPARE(env.platform.prompts.shown().last().text, box);
        QCOMPARE(modelState(), state);
    }
}

QTEST_GUILESS_MAIN(TestPasteRefusals)
#include "tst_pasterefusals.moc"
