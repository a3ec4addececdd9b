#pragma once

// The table-field picker: a small tool window of the main window whose tree
// lists the fields of the session's main table (editor/TableFieldLoad.h
// loads them). Add, or a drag onto the main tree, inserts the selected field
// where the main tree's drop highlight stands; a double click or Alt+Right
// on a reference lists the fields of the referenced table under it. The
// window refuses to close: Close, Esc and the close box hide it.
//
// It installs itself as the model's TableFieldPickerServices while it
// exists. What it needs of the main window is TableFieldPickerHost.

#include "editor/MainWindow.h"
#include "editor/TableFieldPickerHost.h"
#include "editor/TableFieldLoad.h"
#include "model/HostFill.h"
#include "model/TableFieldPickerServices.h"
#include "platform/NodeTree.h"
#include "platform/NodeTreeView.h"

#include <QRect>
#include <QSize>
#include <QWidget>

class QPushButton;

namespace qme {

// Where the picker's controls stand for an outer size, in twips: the size
// snapped to the smallest the buttons allow, the tree, and the three buttons
// on one line at the bottom right.
struct TableFieldsLayout
{
    QSize size;
    QRect tree;
    QRect add;
    QRect close;
    QRect help;
};
TableFieldsLayout gTableFieldsLayout(const QSize &outerTwips);

class frm_TableFields : public QWidget,
                        public TableFieldPickerServices,
                        public TableFieldPicker,
                        public NodeTreeDropTarget
{
    Q_OBJECT

public:
    // The design size of the window and of each button, in twips.
    static constexpr int kWidthTwips = 5475;
    static constexpr int kHeightTwips = 4170;
    static constexpr int kButtonWidthTwips = 1140;
    static constexpr int kButtonHeightTwips = 360;
    // The help page of the picker.
    static const QString &helpTopic();

    explicit frm_TableFields(TableFieldPickerHost &host, QWidget *parent = nullptr);
    ~frm_TableFields() override;

    // Fonts, captions, the place on the screen and the fields of the main
    // table (or the workflow status field in workflow mode); the window
    // stays hidden.
    void Form_Load();
    // The captions and the list of fields again where their last fill
    // missed a host answer (a lock, a refused call, an answer cut short);
    // nothing where it was complete.
    void mFillWhereDue();

    NodeTreeView *tvwFieldsView() const { return m_view; }
    QPushButton *cmdApply() const { return m_apply; }
    QPushButton *cmdCancel() const { return m_cancel; }
    QPushButton *cmdHelp() const { return m_help; }
    TableFieldLoad &loader() { return m_load; }

    // ---- TableFieldPickerServices -------------------------------------------------
    NodeTree &tvwFields() override { return m_tree; }
    // Close: the picker is hidden and stays so until it is shown again.
    void cmdCancel_Click() override;
    // Lists the fields of the selected reference's table under it.
    void tvwFields_DblClick() override;
    // Add: inserts the selected field at the main tree's current node and
    // moves the selection on to the next field.
    void cmdApply_Click() override;
    bool listComplete() const override { return m_listFill.complete(); }
    void followFormLabels() override { m_load.mFollowFormLabels(); }

    // ---- TableFieldPicker --------------------------------------------------------------
    bool isVisible() const override { return QWidget::isVisible(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }

    void cmdHelp_Click();
    // The main tree's form field made from the reference of pParentNode
    // becomes its current node: the first one directly in the current
    // group, else the last one in the tree.
    void mSelectParentFormField(Node *pParentNode);
    // The events of the tree.
    void tvwFields_NodeClick(Node *node);
    void tvwFields_MouseDown(Node *node);
    // A drag of the selected node begins with the left button alone; a
    // combined field cannot be dragged. True when a drag began.
    bool tvwFields_MouseMove(Node *node, Qt::MouseButtons buttons);

    // ---- NodeTreeDropTarget ---------------------------------------------------------------
    bool nodeDragMove(NodeTreeView *view, const QMimeData *data, const QPoint &pos) override;
    bool nodeDrop(NodeTreeView *view, const QMimeData *data, const QPoint &pos) override;
    // A node of the main tree only visits the picker: its drag shows the
    // plain drag symbol while it is over it.
    Qt::DropAction nodeDragAction(NodeTreeView *view, const QMimeData *data) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The record of a picker node, or null.
    static tTableField *recordOf(const Node *node);
    void mMoveSelectionOn(Node *added);
    // The captions from their label codes, and the list of fields, each
    // kept only when its fill was complete.
    void mFillCaptions();
    void mFillList();
    // Fills the captions, the list or both, with the status line and the
    // busy pointer of a load.
    void mFill(bool captions, bool list);

    TableFieldPickerHost &m_host;
    NodeTree m_tree;
    TableFieldLoad m_load;
    NodeTreeView *m_view = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    bool m_resizing = false;
    TableFieldPickerServices *m_previous = nullptr;
    HostFill m_captionFill;
    HostFill m_listFill;
};

} // namespace qme
