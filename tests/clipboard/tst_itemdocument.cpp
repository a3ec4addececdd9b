// The item document: the element writer's value texts, escaping and the
// element reader, the form key, the document numbers and the check value,
// and the shape of copies of small designs, compared byte for byte with
// golden documents.

#include "ClipboardTestSupport.h"

#include <QtTest>

using namespace qme;
using namespace qme::test;

namespace {

// The form g_0 holds:
//   g_1: f_1 "a.top" (omod 10) with children f_2 "a.kid" (20, itself with
//        the child f_3 "a.grand", 30) and f_4 "a.kid2" (40); then f_5
//        "a.next" (50), the next sibling of f_1
//   g_2: f_6 "b.loose" (60), then the sub-group g_3 holding f_7 "b.sub" (70)
void buildCopyDesign(NodeTree &tree)
{
    DesignBuilder b(tree);
    Node *g1 = b.group(b.form(), 1);
    Node *top = b.field(g1, 1, 10, 5, QStringLiteral("a.top"));
    Node *kid = b.field(top, 2, 20, 5, QStringLiteral("a.kid"));
    b.field(kid, 3, 30, 5, QStringLiteral("a.grand"));
    b.field(top, 4, 40, 5, QStringLiteral("a.kid2"));
    b.field(g1, 5, 50, 5, QStringLiteral("a.next"));
    Node *g2 = b.group(b.form(), 2);
    b.field(g2, 6, 60, 5, QStringLiteral("b.loose"));
    Node *g3 = b.group(g2, 3);
    b.field(g3, 7, 70, 5, QStringLiteral("b.sub"));
    b.finish();
    QVERIFY(gRebuildPointers());
}

// The start-tag lines of the items in a document: their tag and the number
// of TABs in front.
QStringList itemLines(const QString &document)
{
    QStringList items;
    for (const QString &l : documentLines(document)) {
        const QString trimmed = l.trimmed();
        if (trimmed == QLatin1String("<field>") || trimmed == QLatin1String("<group>"))
            items << QStringLiteral("%1%2").arg(l.count(QLatin1Char('\t'))).arg(trimmed);
    }
    return items;
}

// The golden document of that name, with CR LF line ends as stored.
QByteArray golden(const char *name)
{
    return fileBytes(QStringLiteral(QME_GOLDEN_DIR "/") + QLatin1String(name));
}

} // namespace

class TestItemDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueTexts_data();
    void valueTexts();
    void escapeRoundTrip_data();
    void escapeRoundTrip();
    void elementReader();
    void formKey();
    void fieldCopyNestsChildrenOnly();
    void copiedChildFieldNumbers();
    void groupCopyMakesVirtualGroups();
    void checkValueFollowsLength();
    void goldenCopies_data();
    void goldenCopies();
};

void TestItemDocument::valueTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");
    const auto v = [](auto x) { return QVariant::fromValue(x); };
    QTest::newRow("16-bit 0") << v(qint16(0)) << "<n> 0</n>\r\n";
    QTest::newRow("16-bit 25") << v(qint16(25)) << "<n> 25</n>\r\n";
    QTest::newRow("16-bit -7") << v(qint16(-7)) << "<n>-7</n>\r\n";
    QTest::newRow("16-bit limit") << v(qint16(32767)) << "<n> 32767</n>\r\n";
    QTest::newRow("32-bit") << v(qint32(-100000)) << "<n>-100000</n>\r\n";
    QTest::newRow("byte") << v(quint8(255)) << "<n> 255</n>\r\n";
    QTest::newRow("true") << v(true) << "<n>True</n>\r\n";
    QTest::newRow("false") << v(false) << "<n>False</n>\r\n";
    QTest::newRow("empty text") << v(QString()) << "<n></n>\r\n";
    QTest::newRow("special text") << v(QStringLiteral("R&D & <x>"))
                                  << "<n>R&amp;D &amp; &lt;x&gt;</n>\r\n";
    QTest::newRow("quotes") << v(QStringLiteral("\"a'")) << "<n>&quot;a&apos;</n>\r\n";
    QTest::newRow("entity text") << v(QStringLiteral("&lt;")) << "<n>&amp;lt;</n>\r\n";
    QTest::newRow("unset") << QVariant() << "<n></n>\r\n";
    QTest::newRow("floating point gives no line") << v(1.5) << "";
}

void TestItemDocument::valueTexts()
{
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    tXmlWriterState &w = xmlWriter();
    w.mlIndentLevel = 0;
    w.msIndent.clear();
    QCOMPARE(msXmlElement(QStringLiteral("n"), value), line);
    mSetIndent(true);
    mSetIndent(true);
    if (!line.isEmpty())
        QCOMPARE(msXmlElement(QStringLiteral("n"), value), QStringLiteral("\t\t") + line);
    mSetIndent(false);
    mSetIndent(false);
}

void TestItemDocument::escapeRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "label";
    QTest::newRow("all five") << "a&b<c>d'e\"f";
    QTest::newRow("ampersands and angles") << "R&D & <x>";
    QTest::newRow("an entity as text") << "&lt;";
    QTest::newRow("an escaped ampersand as text") << "&amp;amp;";
    QTest::newRow("line break mark and blanks") << " one%two ";
}

void TestItemDocument::escapeRoundTrip()
{
    QFETCH(QString, text);
    QString escaped = text;
    mEscapeXml(escaped);
    QVERIFY(!escaped.contains(QLatin1Char('<')));
    const QString document = QStringLiteral("<a>") + escaped + QStringLiteral("</a>");
    QCOMPARE(msGetElementValue(1, QStringLiteral("a"), document), text);
}

void TestItemDocument::elementReader()
{
    const QString text = QStringLiteral("<field><x> 1</x></field><field><y>two</y><x>3</x></field>");
    QCOMPARE(msGetElementValue(1, QStringLiteral("x"), text), QStringLiteral(" 1"));
    // A name met only in a later item is found there.
    QCOMPARE(msGetElementValue(1, QStringLiteral("y"), text), QStringLiteral("two"));
    QCOMPARE(msGetElementValue(18, QStringLiteral("x"), text), QStringLiteral("3"));
    // A name that does not occur after the start, and a case that differs.
    QCOMPARE(msGetElementValue(40, QStringLiteral("y"), text), QString());
    QCOMPARE(msGetElementValue(1, QStringLiteral("X"), text), QString());
    // An end tag without its start tag before it.
    QCOMPARE(msGetElementValue(1, QStringLiteral("z"), QStringLiteral("</z><z>a")), QString());
}

void TestItemDocument::formKey()
{
    ClipboardEnvironment env;
    QCOMPARE(msGetFormKey(), QStringLiteral("dmD01 00    ord1110m0001"));
}

void TestItemDocument::fieldCopyNestsChildrenOnly()
{
    ClipboardEnvironment env;
    buildCopyDesign(env.tree());
    const QString document = env.copy(QStringLiteral("f_1"));
    QCOMPARE(itemLines(document), QStringList({"2<field>", "3<field>", "4<field>", "3<field>"}));
    QCOMPARE(elementValues(document, QStringLiteral("sfieldname")),
             QStringList({"a.top", "a.kid", "a.grand", "a.kid2"}));
    // Numbers in the order the writer meets them: the top field's next
    // sibling (a.next) takes 30 before the grandchild is written.
    QCOMPARE(elementValues(document, QStringLiteral("nomod")),
             QStringList({" 10", " 20", " 40", " 50"}));
    QCOMPARE(elementValues(document, QStringLiteral("lnextfield")),
             QStringList({" 30", " 50", " 0", " 0"}));
    QVERIFY(!document.contains(QLatin1String("a.next")));
}

void TestItemDocument::copiedChildFieldNumbers()
{
    ClipboardEnvironment env;
    buildCopyDesign(env.tree());
    const QString document = env.copy(QStringLiteral("f_2"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("nomod"), document), QStringLiteral(" 10"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("grpi"), document), QStringLiteral(" 1"));
    // The parent's omod passes the map too: a number no "nomod" holds.
    QCOMPARE(msGetElementValue(1, QStringLiteral("lparentfield"), document),
             QStringLiteral(" 20"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("lchildfield"), document), QStringLiteral(" 30"));
    QCOMPARE(elementValues(document, QStringLiteral("nomod")), QStringList({" 10", " 30"}));
}

void TestItemDocument::groupCopyMakesVirtualGroups()
{
    ClipboardEnvironment env;
    buildCopyDesign(env.tree());
    const QString document = env.copy(QStringLiteral("g_2"));
    QCOMPARE(itemLines(document),
             QStringList({"2<group>", "3<group>", "4<field>", "3<group>", "4<field>"}));
    QCOMPARE(elementValues(document, QStringLiteral("bvirtualgroup")),
             QStringList({"False", "True", "False"}));
    QCOMPARE(elementValues(document, QStringLiteral("grpi")),
             QStringList({" 1", " 2", " 2", " 3", " 3"}));
    // The top group's own links are 0; its child is the virtual group.
    QCOMPARE(msGetElementValue(1, QStringLiteral("lparentgroup"), document), QStringLiteral(" 0"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("lnextgroup"), document), QStringLiteral(" 0"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("lchildgroup"), document), QStringLiteral(" 2"));
    QCOMPARE(elementValues(document, QStringLiteral("lparentgroup")),
             QStringList({" 0", " 1", " 1"}));
}

void TestItemDocument::checkValueFollowsLength()
{
    ClipboardEnvironment env;
    buildCopyDesign(env.tree());
    const QString first = env.copy(QStringLiteral("g_1"));
    QCOMPARE(env.copy(QStringLiteral("g_1")), first);
    const QString definition = msGetElementValue(1, QStringLiteral("definition"), first);
    QCOMPARE(msGetElementValue(1, QStringLiteral("qme_id"), first),
             numberText(7 * definition.size()));
    QVERIFY(gbHasDefinition(first));

    // One character more in a text value gives another check value.
    gaFields[1].sFieldName = QStringLiteral("a.top2");
    const QString longer = env.copy(QStringLiteral("g_1"));
    QCOMPARE(msGetElementValue(1, QStringLiteral("qme_id"), longer),
             numberText(7 * (definition.size() + 1)));
    // An escaped character counts once.
    gaFields[1].sFieldName = QStringLiteral("a&top");
    QCOMPARE(msGetElementValue(1, QStringLiteral("qme_id"), env.copy(QStringLiteral("g_1"))),
             numberText(7 * definition.size()));
}

void TestItemDocument::goldenCopies_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("golden");
    QTest::newRow("field with a child") << "f_2" << "field-copy.xml";
    QTest::newRow("group with loose fields and a sub-group") << "g_2" << "group-copy.xml";
}

void TestItemDocument::goldenCopies()
{
    QFETCH(QString, key);
    QFETCH(QString, golden);
    ClipboardEnvironment env;
    buildCopyDesign(env.tree());
    gaFields[2].sLabelCode = QStringLiteral("dmkid");
    gaFields[2].sLabelDescSO = QStringLiteral("Kid & <co>");
    gaFields[3].lControl = 4;
    gaFields[3].iPictureWidth = 12;
    gaFields[3].iPictureHeight = 3;
    const QByteArray expected = ::golden(golden.toLatin1().constData());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(env.copy(key).toUtf8(), expected);
}

QTEST_GUILESS_MAIN(TestItemDocument)
#include "tst_itemdocument.moc"
