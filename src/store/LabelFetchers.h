#pragma once

// The fetchers of label texts and table-field definitions. Each asks, in
// batches (store/BatchFetch.h), only for the elements that still lack their
// data; calling one when nothing is missing makes no call. A failed call
// changes nothing, and its elements are asked for again at the next fetch.
//
// Label requests carry a two-character package: "kx" for an element of the
// workflow table (a picker row with bWorkflowField; a field whose type is
// the field type "workflow.status") whose label code begins with "kx",
// the form's package for every other label and for every group label.
//
// A label code longer than the label column of the request, or a field
// name whose column part (from its tenth character) is longer than eight,
// cannot be asked for: such elements are left out and logged once per
// fetch. An answer is read up to its end only: elements whose records it
// does not hold stay as they were, and the shortfall is logged. A field left out for its name is marked as looked up and as no
// table field, since no table has such a column.

#include <QList>
#include <QtGlobal>

namespace qme {

// The label texts of the table-field picker's rows 1 to giNrOfTableFields
// that have a label code and no single-occurrence text yet (a combined
// column only when it refers to a table), asked with length 20 and height
// 1. Each answer sets the row's text, length and height (an empty text:
// length 0, height 1) and appends the trimmed text to its picker node's
// text. option is passed on to get.label.set.
void gFetchTableFieldLabels(qint16 option);

// The tab and frame texts of the groups 1 upward (never the form) that have
// a label code and no tab text yet. Afterwards every walked group that has
// a node key, is in use and is not virtual gets msGroupProps of the main
// window as its node's caption.
void gFetchGroupLabels();

// The single-occurrence (singleOccurrence True) or multi-occurrence label
// texts of the fields 1 to giNrOfFields that have a label code, no text of
// that kind yet and a label length of that kind above 0. The length asked
// for is the label length of that kind; a multi-occurrence length of 999,
// or one below the field length with a label height below 2, asks for the
// field length instead, and a label-less parent in a grid adds its display
// length. 10 is added when the form language is not "2". Only the text is
// taken from the answer. option is passed on to get.label.set.
void gFetchFieldLabels(qint16 option, bool singleOccurrence);

// The fields of slots, just made by a command, whose one-line
// multi-occurrence label follows the field's length (999) are asked for in
// that length, in batches with option 0 (that size only), as the field's
// sheet looks the label up at OK; only in a session with a main table, and
// only for a field with a domain and a label code. A field whose label the
// host does not hold in that size gets no multi-occurrence label (length
// 0, one line, its change flags raised): the sheet stores no label size
// the label lacks. An empty text in the answer counts as no label. A call
// not answered changes nothing of its batch: the call path has said why,
// and the making command, which watches its host answers, gives the
// design back. Returns the slots changed.
QList<qint32> gSettleLinkedMoLabels(const QList<qint32> &slots);

// The table-field definitions of the live fields not looked up yet. Every
// answered field is marked as looked up; one the host knows as a table
// field takes its domain (found or added in gaDomains), mandatory and
// reference flags, number of elements and initial value. True when every
// field asked for was answered; false when a call failed or an answer held
// fewer records than were asked for (those fields stay not looked up).
bool gFetchTableFieldInfo();

// Makes the field in slot one not looked up, with the table-field members
// of a field the load has not looked up yet (not a table field, not
// mandatory, no reference, initial value or elements), for the next
// gFetchTableFieldInfo to ask for it.
void gForgetTableFieldDefinition(qint32 slot);

} // namespace qme
