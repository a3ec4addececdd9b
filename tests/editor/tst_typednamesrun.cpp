// The real sheet on the demo form, offscreen: a name typed for the
// label-only field on the first page that looks like markup is shown as it
// stands in the headers of every page and stored as typed; the field's node
// shows its text as it stands.

#include "MarkupTexts.h"
#include "SheetRunDriver.h"

#include "model/globals.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeModel.h"
#include "platform/NodeTreeView.h"
#include "properties/PropertySheet.h"
#include "properties/PropertySheetDialog.h"
#include "properties/WidgetSheetControls.h"

#include <QLabel>
#include <QtTest>

using namespace qme;
using namespace qme::test;

class TestTypedNamesRun : public QObject, protected SheetRunDriver
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldNameShowsAsItStands_data();
    void fieldNameShowsAsItStands();
};

void TestTypedNamesRun::init()
{
    initRun();
}

void TestTypedNamesRun::cleanup()
{
    cleanupRun();
}

void TestTypedNamesRun::fieldNameShowsAsItStands_data()
{
    addMarkupRows();
}

void TestTypedNamesRun::fieldNameShowsAsItStands()
{
    QFETCH(QString, text);
    PictureInWorkingFolder picture;
    QVERIFY(picture.ready());
    const QString key = QStringLiteral("f_6");
    PropertySheetDialog *opened = openSheet(key);
    QVERIFY(opened);
    SheetControls &c = opened->sheet().controls();
    const QString box = QStringLiteral("txtFieldName");
    // The name box keeps names in lower case.
    const QString name = text.toLower();
    click(box);
    retype(box, name);
    // Leaving the box checks the name (which moves the focus on from a box
    // it disables).
    opened->controls().widget(QStringLiteral("txtElement"))->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(c.activeControl() != box);
    QCOMPARE(c.text(box), name);
    for (int page = 1; page <= 6; ++page) {
        const QString header = QStringLiteral("lblFieldNameText(%1)").arg(page);
        const QString fault
            = plainLabelFault(qobject_cast<QLabel *>(opened->controls().widget(header)), name);
        QVERIFY2(fault.isEmpty(), qPrintable(header + QStringLiteral(": ") + fault));
    }

    click(QStringLiteral("cmdOk"));
    QVERIFY(!c.visible(QStringLiteral("frm_Properties")));
    frm_QuillmarEditor &w = *f.window;
    const Node *node = w.tvwGroups().node(key);
    QVERIFY(node);
    QCOMPARE(gaFields[6].sFieldName.trimmed(), name);
    const NodeTreeView &view = *w.tvwGroupsView();
    QCOMPARE(plainItemFault(view, view.nodeModel()->indexOf(node), node->text()), QString());
}

QTEST_MAIN(TestTypedNamesRun)
#include "tst_typednamesrun.moc"
