#pragma once

// The texts of the nodes of the main tree and the views that choose them.
//
// A node shows its item's name and, by the current view, a set of the
// item's properties, so that one aspect of the whole form can be read in
// the tree. Parts are joined with " - "; a property is named by the host
// text of its label code, asked anew for every part (no cache); a value set
// on the form stands in round brackets, one taken over from the domain or
// the table definition in braces; a flag set on the form stands as its
// label in square brackets, one taken over in braces.
//
// The window keeps the current views (giShowProp, giShowGrpProp) and hands
// them in; the functions here read the model, the main tree of the
// installed main window and the host, and run the store's fetchers of the
// label texts, domains and constants that a view needs.

#include "model/FieldPresence.h"

#include <functional>

#include <QString>
#include <QtGlobal>

namespace qme {

class Node;

// ---- Views ---------------------------------------------------------------------
// Field views (giShowProp): what a field node shows beyond its name.
enum FieldView : qint16 {
    kFieldViewDefault = 0, // the single-occurrence label text
    kFieldViewGeneral = 1, // type, domain, default, mandatory, form command
    kFieldViewLabel = 2, // label code, texts and position
    kFieldViewPosition = 3, // occurrence views, grid, view field, dependence, hidden
    kFieldViewDisplay = 4, // lengths, display format, height, alignment
    kFieldViewMiscellaneous = 5, // expressions, start position, message, flags
    kFieldViewZoom = 6, // zoom target and search field
    kFieldViewAppearance = 7, // control type, segmented domain
};
inline constexpr qint16 kFieldViewCount = 8;

// Group views (giShowGrpProp).
enum GroupView : qint16 {
    kGroupViewDefault = 0, // the frame text alone
    kGroupViewAll = 1, // frame text, group number and every option
};
inline constexpr qint16 kGroupViewCount = 2;

// ---- Texts -----------------------------------------------------------------------

// The text of the node of field or picture nFldi in field view iShowProp.
// oKey is the key of the field's node in the main tree, or empty when the
// node does not exist yet or is not known: the parts of the position view
// that need the node are then left out. A view outside 0 to 7 shows the
// name alone; an index outside gaFields gives "".
//
// A stored value that names nothing (an enumeration value without an
// entry, a constant outside 0 to 255, a domain or form command that is not
// there) is shown as its number.
//
// The label view fetches the missing multi-occurrence label texts of all
// fields when this field shows one and has none yet; the appearance view
// fetches the missing enumeration constants on every call.
QString msFieldProps(qint32 nFldi, const QString &oKey, qint16 iShowProp);

// In the position view a field's text shows what its place gives it:
// dependent after a field or below one, behind with children of its own,
// the constant of an option set above it. A move changes the place of the
// moved node, the node before the nodes that followed it at its old and
// its new place, and the children of the parents it leaves and joins: made
// before a move of the node, write() writes their texts again once it is
// done, as the next start writes them. A node deleted leaves the node
// after it and its parent: made before the removal, writeAfterRemoval()
// writes those two again. The other views show nothing of a node's place:
// there both do nothing.
class PlaceTextsAfterMove
{
public:
    PlaceTextsAfterMove(Node *moved, qint16 view);
    void write() const;
    void writeAfterRemoval() const;

private:
    Node *m_moved;
    Node *m_oldNext;
    Node *m_oldParent;
    qint16 m_view;
};

// The name a field's node starts with: the trimmed single-occurrence label
// text of a label-only field; else the trimmed field name, followed for an
// array of two or more elements by the element in brackets with a blank
// for its sign ("dmord100.dlad( 2)").
QString msDefaultFieldName(qint32 lFldi);

// Whether group nGrpi and every group above it up to the form are in the
// multi-occurrence view. A negative index counts as the form; a group that
// is not there, or a parent chain that runs in a circle, is not.
bool bIsGroupInOverviewRecursive(qint16 nGrpi);

// The text of the node of group nGrpi in group view iShowGrpProp: its
// trimmed frame text (the root's is the form key), and in view 1 its group
// number and its options. An index outside gaGroups gives "".
QString msGroupProps(qint32 nGrpi, qint16 iShowGrpProp);

// ---- View menu -----------------------------------------------------------------
// The window's View menu holds one checkable item per view; exactly the
// item of the current view is checked, none for a view out of range.

// The menu item of a field view ("mnuVDefault" ... "mnuVEnums") or group
// view ("mnuVDefGrpProps", "mnuVExtGrpProps"); "" outside the range.
QString gsFieldViewItem(qint16 iView);
QString gsGroupViewItem(qint16 iView);

// The view of a View menu item: false for a name that is none of the ten.
bool gbViewOfItem(const QString &item, bool &bFieldView, qint16 &iView);

// A click on the item of view iItemView, judged by the menu before the
// click: true when the item was the checked one (its view is iCurrentView),
// and the click only beeps; false when the view is to be switched
// (gbSetPropertyView after the window has made iItemView current).
bool gbViewClickOnlyBeeps(qint16 iItemView, qint16 iCurrentView);

// Unchecks every item of one sub-menu and checks the named one; "" checks
// none. The window supplies it.
using CheckViewItem = std::function<void(const QString &item)>;

// A picked view: fetches the missing single-occurrence label texts (field
// views) or group label texts (group views), shows it with
// gShowPropertyView and bRefresh, and writes it for the next run
// ("SHOWPROP" or "SHOWGRPPROP" under kRegistryKey; a failed write is not
// checked). True when shown. When a host call of it found the dictionary in
// use (a label text then stands in as its code) or was refused, the tree's
// texts are put back, the item of iPreviousView is checked again, nothing
// is written, the in-use answer is given once for a lock (the host's box
// has told a refusal), and the result is false: the caller keeps
// iPreviousView as the current view.
bool gbSetPropertyView(bool bFieldView, qint16 iView, qint16 iPreviousView,
                       const CheckViewItem &checkItem);

// Shows view iView in the menu and, with bRefresh, in the tree.
// Field views: the links are rebuilt from the tree, the label view fetches
// the missing multi-occurrence label texts and the display and appearance
// views the missing domains and enumeration constants, the item is
// checked, and with bRefresh every field node with a key gets its
// msFieldProps. Group views: the item is checked, and with bRefresh every
// live group node gets its msGroupProps.
void gShowPropertyView(bool bFields, bool bRefresh, qint16 iView, const CheckViewItem &checkItem);

// The form commands were read again: in a field view that shows a field's
// form command (the general view, kFieldViewGeneral), every field node with
// a key gets its text of iView anew, so that the links of the list read
// show at once. Rebuilds nothing; other views show no form command and are
// left as they are. A text the host could not give (a caption met the
// dictionary in use, or its call was refused) would stand in by its code:
// the nodes then keep the texts they had, and the result is false.
[[nodiscard]] bool gShowFieldCommands(qint16 iView);

} // namespace qme
