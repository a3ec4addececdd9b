// The texts a layout for the preview fetches, against the simulated host:
// the single-occurrence label text of a field that has a label code but no
// text yet (one get.label in the field's own size, options 0 and 1), and the
// data-type text of a domain that has none. Outside a preview the
// calculation asks for neither.

#include "DesignBuilder.h"
#include "ModelDoubles.h"
#include "PlatformDoubles.h"
#include "TableDescriptionsSetup.h"
#include "VemoDictionaryFixture.h"
#include "host/HostTables.h"
#include "host/TableDescriptions.h"
#include "host/globals.h"
#include "layout/Alignment.h"
#include "model/Domains.h"
#include "model/SavePreparation.h"
#include "model/globals.h"
#include "platform/NodeTree.h"
#include "vemosim/VemoSimulator.h"

#include <memory>

#include <QtTest>

using namespace qme;
using namespace qme::test;
using qme::sim::VemoSimulator;
using qme::sim::test::VemoDictionaryFixture;

namespace {

QVariantMap labelRow(const char *language, const char *code, int height, int length,
                     const char *text)
{
    return {{"clan", language}, {"cpac", "dm"},  {"clab", code}, {"lhgt", height},
            {"leng", length},   {"vers", "D01"}, {"rele", "00"}, {"desc", text}};
}

// A loaded domain of the package "dm" with the data type and its text.
void loadDomain(const QString &code, qint16 dataType, const QString &typeText)
{
    const qint16 index = giFindOrAddDomain(QStringLiteral("dm") + code);
    tDomain &d = gaDomains[size_t(index)];
    d.lDataType = dataType;
    d.sDataTypeDesc = typeText;
    d.iMaxDispLen = 10;
}

QString domainTypeText(const QString &code)
{
    return gaDomains[size_t(giFindOrAddDomain(QStringLiteral("dm") + code))].sDataTypeDesc;
}

// The get.label call the layout makes for a label code in a size: form
// language, form package, the code padded to its column's 17 characters,
// the 70 blanks of the text, length, height, 1, then options 0 and 1.
QString labelCall(const QString &code, int length, int height)
{
    return QStringLiteral("get.label(\"2\",\"dm\",\"%1\",\"%2\",%3,%4,1,0,1)")
        .arg(code.leftJustified(17), QString(70, QLatin1Char(' ')))
        .arg(length)
        .arg(height);
}

} // namespace

class TestPreviewLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void labelText_data();
    void labelText();
    void missingLabelAskedAgain();
    void dataTypeText_data();
    void dataTypeText();
    void nothingAskedOutsidePreview();

private:
    // A form with one text field in slot 1 of domain "dm" + domainCode; the
    // label members as given.
    void oneField(const QString &domainCode, const QString &labelCode, int length, int height,
                  const QString &text);
    QStringList labelCalls() const;

    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<RecordingMessageService> m_messages;
    std::unique_ptr<RecordingMainWindow> m_window;
    VemoDictionaryFixture m_dictionary;
    std::shared_ptr<VemoSimulator> m_host;
};

void TestPreviewLabels::init()
{
    m_platform = std::make_unique<TestPlatform>();
    m_messages = std::make_unique<RecordingMessageService>();
    m_window = std::make_unique<RecordingMainWindow>();
    gbLogging = false;

    QVERIFY2(m_dictionary.create(), qPrintable(m_dictionary.reason()));
    QVERIFY2(m_dictionary.insert(QStringLiteral("kxadv140"),
                                 {labelRow("2", "dmorno", 1, 10, "Order no."),
                                  labelRow("2", "dmorno", 1, 20, "Order number"),
                                  labelRow("3", "dmdelv", 1, 12, "Lieferdatum")}),
             qPrintable(m_dictionary.reason()));
    m_host = std::make_shared<VemoSimulator>(m_dictionary.config());
    goVemoApplication = m_host;

    registerTableDescriptions();
    gFormContext = tFormContext();
    gFormContext.sPackage = QStringLiteral("dm");
    gFormContext.sFormLanguage = QStringLiteral("2");
    gFormContext.sDesignLanguage = QStringLiteral("2");
    fillDataTypes();
    gbPreviewLayout = true;
}

void TestPreviewLabels::cleanup()
{
    QVERIFY(m_platform->prompts.verifyAllShown());
    gbPreviewLayout = false;
    goVemoApplication.reset();
    m_host.reset();
    m_dictionary = VemoDictionaryFixture();
    gResetTableDescriptions();
    gFormContext = tFormContext();
    gaDataTypes.assign(1, tEnumEntry());
    m_window.reset();
    m_messages.reset();
    m_platform.reset();
}

void TestPreviewLabels::oneField(const QString &domainCode, const QString &labelCode, int length,
                                 int height, const QString &text)
{
    DesignBuilder builder(m_window->groups, 1 + 100, 1 + 200);
    loadDomain(QStringLiteral("orno"), 6, QString());
    loadDomain(QStringLiteral("qty"), 4, QStringLiteral("Quantity type"));
    loadDomain(QStringLiteral("gone"), -1, QString());
    builder.field(builder.form(), 1, 10, 0);
    tField &f = DesignBuilder::fieldAt(1);
    f.sDomainPackage = QStringLiteral("dm");
    f.sDomainCode = domainCode;
    f.iMaxDispLen = 10;
    f.lLabelPosition = 1;
    f.sLabelCode = labelCode;
    f.iLabelLengthSO = qint16(length);
    f.iLabelHeightSO = qint16(height);
    f.sLabelDescSO = text;
    gbCommandsNotLoaded = false;
}

QStringList TestPreviewLabels::labelCalls() const
{
    QStringList calls;
    for (const sim::CallLogEntry &entry : m_host->callLog()) {
        if (entry.callText.startsWith(QStringLiteral("get.label(")))
            calls << entry.callText;
    }
    return calls;
}

void TestPreviewLabels::labelText_data()
{
    QTest::addColumn<QString>("labelCode");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("textBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("asked");

    QTest::newRow("label of that size") << "dmorno" << 10 << 1 << ""
                                        << "Order no." << true;
    QTest::newRow("the other size of the same code") << "dmorno" << 20 << 1 << ""
                                                     << "Order number" << true;
    QTest::newRow("no label of that length") << "dmorno" << 15 << 1 << ""
                                             << "" << true;
    QTest::newRow("no label of that height") << "dmorno" << 20 << 2 << ""
                                             << "" << true;
    QTest::newRow("label only in another language") << "dmdelv" << 12 << 1 << ""
                                                    << "" << true;
    QTest::newRow("unknown label code") << "dmnone" << 10 << 1 << ""
                                        << "" << true;
    QTest::newRow("text already there") << "dmorno" << 10 << 1 << "Kept"
                                        << "Kept" << false;
    QTest::newRow("no label code") << "" << 0 << 0 << ""
                                   << "" << false;
}

// The text comes only from the label of exactly the field's size; the
// field's own length and height stay as they are.
void TestPreviewLabels::labelText()
{
    QFETCH(QString, labelCode);
    QFETCH(int, length);
    QFETCH(int, height);
    QFETCH(QString, textBefore);
    QFETCH(QString, textAfter);
    QFETCH(bool, asked);

    oneField(QStringLiteral("orno"), labelCode, length, height, textBefore);
    QVERIFY(gCalculateAlignment());

    const tField &f = DesignBuilder::fieldAt(1);
    QCOMPARE(f.sLabelDescSO.trimmed(), textAfter);
    if (textAfter.isEmpty())
        QVERIFY2(f.sLabelDescSO.isEmpty(), "a missing label leaves the text empty");
    QCOMPARE(int(f.iLabelLengthSO), length);
    QCOMPARE(int(f.iLabelHeightSO), height);
    QCOMPARE(labelCalls(),
             asked ? QStringList {labelCall(labelCode, length, height)} : QStringList());
    QVERIFY(m_messages->records.isEmpty());
}

// A text the host lacks stays empty, so every preview asks for it again.
void TestPreviewLabels::missingLabelAskedAgain()
{
    oneField(QStringLiteral("orno"), QStringLiteral("dmorno"), 15, 1, QString());
    QVERIFY(gCalculateAlignment());
    QVERIFY(gCalculateAlignment());

    QCOMPARE(labelCalls(), QStringList(2, labelCall(QStringLiteral("dmorno"), 15, 1)));
    QVERIFY(DesignBuilder::fieldAt(1).sLabelDescSO.isEmpty());
}

void TestPreviewLabels::dataTypeText_data()
{
    QTest::addColumn<QString>("domainCode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty text takes the data type's") << "orno"
                                                      << "String";
    QTest::newRow("a text is kept") << "qty"
                                    << "Quantity type";
    QTest::newRow("a domain unknown to the host keeps none") << "gone"
                                                             << "";
}

void TestPreviewLabels::dataTypeText()
{
    QFETCH(QString, domainCode);
    QFETCH(QString, expected);

    oneField(domainCode, QString(), 0, 0, QString());
    QVERIFY(gCalculateAlignment());

    QCOMPARE(domainTypeText(domainCode), expected);
    QCOMPARE(DesignBuilder::fieldAt(1).nDomainIndex,
             giFindOrAddDomain(QStringLiteral("dm") + domainCode));
    QVERIFY(m_host->callLog().isEmpty());
}

// Outside a preview neither text is fetched, and with every domain loaded
// the calculation calls the host not at all.
void TestPreviewLabels::nothingAskedOutsidePreview()
{
    gbPreviewLayout = false;
    oneField(QStringLiteral("orno"), QStringLiteral("dmorno"), 10, 1, QString());
    QVERIFY(gCalculateAlignment());

    QVERIFY(DesignBuilder::fieldAt(1).sLabelDescSO.isEmpty());
    QVERIFY(domainTypeText(QStringLiteral("orno")).isEmpty());
    QVERIFY(m_host->callLog().isEmpty());
}

QTEST_GUILESS_MAIN(TestPreviewLabels)
#include "tst_previewlabels.moc"
