#pragma once

// The preview window frm_Preview. It builds a preview plan when it loads
// (preview/PreviewBuild.h), renders it as widgets named after their
// template arrays ("Text1(3)", each with its Tag), and forwards its events:
// the scroll bars and keys move the content frame by the rules of
// preview/PreviewGeometry.h, a click on an element selects its node in the
// main tree, Esc or the close box unloads it and unlocks the main window.
//
// A window is used once: PreviewLauncher makes a new one for every preview
// and the window deletes itself when it unloads.

#include "preview/PreviewGeometry.h"
#include "preview/PreviewPlan.h"
#include "preview/PreviewWindow.h"

#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class QScrollBar;
class QTabBar;

namespace qme {

class frm_Preview : public QWidget
{
    Q_OBJECT

public:
    // A dialog-type window owned by owner (the main window).
    explicit frm_Preview(QWidget *owner);
    ~frm_Preview() override;

    // The load: fonts, borders, bars, caption, the build and its
    // rendering, the window's size and place, the status line, the pointer.
    void Form_Load();
    // The same with the plan built before (gBuildPreviewPlan).
    void Form_Load(PreviewPlan plan);

    const PreviewPlan &plan() const { return m_plan; }

    QWidget *fraFrame1() const { return m_content; }
    QWidget *fraFrame2() const { return m_filler; }
    QScrollBar *VScroll1() const { return m_vScroll; }
    QScrollBar *HScroll1() const { return m_hScroll; }
    // The tab strip (a tab bar over a panel), null without tab pages.
    QWidget *TabStrip1() const { return m_tabStrip; }
    QTabBar *tabBar() const { return m_tabBar; }
    // The widget of a plan element; null when the plan has none.
    QWidget *element(PreviewKind kind, qint32 index) const;

    // The handlers of the window.
    void Form_Resize();
    // True when the key was one of the window's.
    bool Form_KeyDown(int key);
    void HScroll1_Change();
    void VScroll1_Change();
    void TabStrip1_Click(qint32 tab);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void mRender();
    void mRenderTabStrip();
    QWidget *mMakeWidget(const PreviewElement &e, QWidget *parent);
    QWidget *mContainer(const PreviewContainer &container) const;
    void mWatch(QWidget *widget, const QString &nodeKey);
    void mSelectNode(const QString &key);
    void Form_Unload();
    QRect mOnScreen() const;

    PreviewPlan m_plan;
    PreviewResizeResult m_bars;
    QWidget *m_content = nullptr;
    QWidget *m_filler = nullptr;
    QScrollBar *m_vScroll = nullptr;
    QScrollBar *m_hScroll = nullptr;
    QWidget *m_tabStrip = nullptr;
    QTabBar *m_tabBar = nullptr;
    QHash<QPair<int, qint32>, QWidget *> m_elements;
    QHash<const QObject *, QString> m_clickKeys; // element to node key
    bool m_unloaded = false;
    // The part of the window whose background has been painted.
    QRegion m_backgroundPainted;
};

// The plan of the preview of the main tree in the view gbPreviewSingleOcc
// names, built for the primary screen with the host steps of the build
// (gPreviewHostSteps). The caller watches the host answers the build uses.
PreviewPlan gBuildPreviewPlan();

// Makes, loads and shows a new frm_Preview at every showModeless(); the
// window is dropped when it unloads.
class PreviewLauncher : public PreviewWindow
{
public:
    explicit PreviewLauncher(QWidget *owner) : m_owner(owner) { }
    void showModeless(PreviewPlan plan) override;
    void setFocus() override;
    // The open preview; null when none is open.
    frm_Preview *window() const { return m_window.data(); }

private:
    QWidget *m_owner;
    QPointer<frm_Preview> m_window;
};

} // namespace qme
