/*
 * Answers the host's session requests by showing modal Qt dialogs and turning what the user did
 * into a SessionAnswer. InteractiveProvider::answer chooses the dialog by the request's kind; the
 * picker and the command list keep their state in a separate logic object that the dialog only
 * displays and feeds, and the answer is read from that object once the dialog is accepted.
 * Sessions that edit commands or documentation pass their answer to the request's store before
 * they close, and stay open when the dictionary is in use. Sessions that only show something end
 * as cancelled.
 */
#include "vemosim/InteractiveProvider.h"

#include "vemosim/PickerLogic.h"
#include "vemosim/RuntimeForm.h"
#include "vemosim/SessionCommandList.h"

#include <optional>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qme::sim {

namespace {

// The editor shows the busy pointer while a session runs; a dialog the
// user works in shows the normal one.
class NormalPointer
{
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one pop, made by the
    // destructor on whichever path the session ends.
    NormalPointer() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalPointer() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop a second time and remove a cursor that other code had pushed.
    NormalPointer(const NormalPointer &) = delete;
    NormalPointer &operator=(const NormalPointer &) = delete;
};

// A session dialog: application modal and without a parent, so that a main
// window the editor disabled for the session does not disable it too.
void prepare(QDialog &dialog, const QString &objectName, const QString &title)
{
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
}

QString sessionTitle(const SessionRequest &request)
{
    // Both values go into one arg call, which fills the places in a single pass, so a percent sign
    // followed by a digit in the session code is not taken for a place.
    return request.table.isEmpty()
        ? QStringLiteral("Session %1").arg(request.session)
        : QStringLiteral("Session %1 - %2").arg(request.session, request.table);
}

// Sessions show table names, keys, field names and texts of the
// dictionary: a label or a box shows them as they stand, never as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // A label otherwise guesses the format from its text, and a dictionary text such as "<b>x</b>"
    // would lose its tags on screen.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void showBox(QMessageBox::Icon icon, const QString &objectName, const QString &title,
             const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(objectName);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// Hands what the user answered to the host's store while the session is
// still open (its OK or Save). True when the dictionary was in use: the user
// has been told, and the session stays open with what was typed, so that
// the next OK stores it.
bool keptOpenForInUse(QWidget &session, const SessionRequest &request,
                      const SessionAnswer &answer)
{
    // Without a store, or for an answer that is neither edits nor a text, there is nothing to
    // write, and the dialog closes as usual.
    if (!request.store
        || (answer.kind != SessionAnswer::Kind::Edits && answer.kind != SessionAnswer::Kind::Text))
        return false;
    // The host may wait for another program's lock meanwhile.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const SessionStore stored = request.store(answer);
    // Taken off before the warning box opens, so that the user answers it under the pointer that
    // was set before the wait.
    QGuiApplication::restoreOverrideCursor();
    // Only InUse keeps the session open. Other outcomes, a failed write among them, return false
    // here and the dialog is accepted, so reporting them is not this function's work.
    if (stored.outcome != SessionStore::Outcome::InUse)
        return false;
    showBox(QMessageBox::Warning, QStringLiteral("sessionInUse"), session.windowTitle(),
            stored.reason);
    return true;
}

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only the editable flag is cleared; the cell can still be selected and made current, which
    // the picker relies on.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Shows a PickerLogic and feeds it. Filter text and keys go to the logic and showLogic then
// redraws from it, while a click in the table reports its row to the logic directly. The dialog
// keeps a reference, so the logic must outlive it.
class PickerDialog final : public QDialog
{
public:
    explicit PickerDialog(PickerLogic &logic) : m_logic(logic)
    {
        prepare(*this, QStringLiteral("sessionPicker"), sessionTitle(logic.request()));
        auto *layout = new QVBoxLayout(this);

        m_filter = new QLineEdit(this);
        m_filter->setObjectName(QStringLiteral("pickerFilter"));
        m_filter->setPlaceholderText(QStringLiteral("Filter"));
        m_filter->setClearButtonEnabled(true);
        layout->addWidget(m_filter);

        const QList<CatalogColumn> &columns = logic.columns();
        m_table = new QTableWidget(logic.rowCount(), int(columns.size()), this);
        m_table->setObjectName(QStringLiteral("pickerTable"));
        QStringList headers;
        for (const CatalogColumn &column : columns)
            headers.append(column.name);
        m_table->setHorizontalHeaderLabels(headers);
        m_table->verticalHeader()->hide();
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The cells are filled once for all rows. Filtering later hides rows instead of removing
        // them, so a table row number is also the logic's row number throughout.
        for (int row = 0; row < logic.rowCount(); ++row) {
            for (int column = 0; column < int(columns.size()); ++column)
                m_table->setItem(row, column, readOnlyItem(logic.cellText(row, column)));
        }
        m_table->resizeColumnsToContents();
        layout->addWidget(m_table);

        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(m_buttons);
        resize(720, 480);

        // The logic may choose another current row for the new filter, so the whole display is
        // refreshed, not only the hidden rows.
        connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_logic.setFilter(text);
            showLogic();
        });
        // Fires for the user's moves and for those showLogic makes; only the user's are passed on
        // to the logic.
        connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
            if (!m_showing)
                m_logic.setCurrent(row);
            m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_logic.currentRow() >= 0);
        });
        // A double click closes the dialog only when the logic accepts the row as current, so the
        // answer read afterwards belongs to the row clicked.
        connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
            if (m_logic.setCurrent(row))
                accept();
        });
        connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        m_filter->installEventFilter(this);
        showLogic();
        m_filter->setFocus();
    }

protected:
    // The filter box passes the keys that move the selection to the logic.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The keyboard focus stays in the filter box, so the user can type and move through the
        // rows without changing widgets. A key the logic uses is consumed by returning true; the
        // others reach the box as ordinary typing.
        if (watched == m_filter && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (m_logic.moveByKey(key->key(), key->modifiers(), pageRows())) {
                showLogic(QAbstractItemView::EnsureVisible);
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // The rows the table shows at once.
    int pageRows() const
    {
        // At least 1, since the height is divided by it. The division drops a row shown in part: a
        // viewport 310 high with rows of 30 gives 10.
        const int rowHeight = qMax(m_table->verticalHeader()->defaultSectionSize(), 1);
        return m_table->viewport()->height() / rowHeight;
    }

    // The table as the logic has it: the rows shown and the current row,
    // scrolled into view as hint says.
    void showLogic(QAbstractItemView::ScrollHint hint = QAbstractItemView::PositionAtCenter)
    {
        // Set for the whole update, because setCurrentCell emits currentCellChanged and the
        // handler would otherwise write a half-updated selection back to the logic.
        m_showing = true;
        for (int row = 0; row < m_logic.rowCount(); ++row)
            m_table->setRowHidden(row, !m_logic.isShown(row));
        const int current = m_logic.currentRow();
        if (current >= 0) {
            m_table->setCurrentCell(current, 0);
            m_table->scrollToItem(m_table->item(current, 0), hint);
        } else {
            // Clearing the selection alone would leave the table with a current cell, so that is
            // reset as well.
            m_table->clearSelection();
            m_table->setCurrentCell(-1, -1);
        }
        m_showing = false;
        // Repeated here because currentCellChanged is not emitted when the current cell stays the
        // same, as it can on the first display without rows.
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(current >= 0);
    }

    PickerLogic &m_logic;
    QLineEdit *m_filter = nullptr;
    QTableWidget *m_table = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    bool m_showing = false;
};

// Shows a SessionCommandList as an editable table. Each change goes to the list at once and the
// cells are then written from the list, so the list and not the table holds what OK stores. Both
// the list and the request are used by reference and must outlive the dialog.
class CommandDialog final : public QDialog
{
public:
    CommandDialog(SessionCommandList &list, const SessionRequest &request) : m_list(list)
    {
        // A key part missing from the map reads as an empty string, which just shortens the title.
        const QVariantMap &key = request.formKey;
        prepare(*this, QStringLiteral("sessionCommands"),
                QStringLiteral("Form commands of %1%2%3")
                    .arg(key.value(QStringLiteral("cpac")).toString(),
                         key.value(QStringLiteral("cmod")).toString(),
                         key.value(QStringLiteral("cfrm")).toString()));
        auto *layout = new QVBoxLayout(this);
        m_table = new QTableWidget(0, int(SessionCommandList::columns().size()), this);
        m_table->setObjectName(QStringLiteral("commandTable"));
        m_table->setHorizontalHeaderLabels(SessionCommandList::columns());
        m_table->verticalHeader()->hide();
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(m_table);

        m_message = plainLabel(QString(), this);
        layout->addWidget(m_message);

        auto *rowButtons = new QHBoxLayout;
        auto *add = new QPushButton(QStringLiteral("&Add"), this);
        auto *remove = new QPushButton(QStringLiteral("&Remove"), this);
        // Push buttons in a dialog are auto-default, so Enter could otherwise add or remove a row
        // by accident.
        add->setAutoDefault(false);
        remove->setAutoDefault(false);
        rowButtons->addWidget(add);
        rowButtons->addWidget(remove);
        rowButtons->addStretch();
        layout->addLayout(rowButtons);

        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        resize(560, 400);

        connect(add, &QPushButton::clicked, this, [this] {
            // The new row must be drawn before it can be made current, hence showList between the
            // two steps.
            const int row = m_list.addRow();
            showList();
            m_table->setCurrentCell(row, 0);
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            // This is -1 when no cell is current; the list decides whether a row goes, and when it
            // answers false the table is left alone.
            const int row = m_table->currentRow();
            if (m_list.removeRow(row))
                showList();
        });
        connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
            // Filling cells from code emits itemChanged too; without this test, drawing the list
            // would write each cell back into it.
            if (m_showing)
                return;
            const QString column = SessionCommandList::columns().at(item->column());
            QString reason;
            // An accepted text clears the message of an earlier refusal; a refused one shows its
            // reason.
            m_message->setText(
                m_list.setText(item->row(), column, item->text(), &reason) ? QString() : reason);
            // The cell is rewritten with what the list now holds, whether or not it took the typed
            // text. The flag keeps this setText from calling the handler again.
            m_showing = true;
            item->setText(m_list.text(item->row(), column));
            m_showing = false;
        });
        // When the store finds the dictionary in use, accept is skipped and the typed rows stay in
        // the list for another OK.
        connect(buttons, &QDialogButtonBox::accepted, this, [this, &request] {
            if (!keptOpenForInUse(*this, request, m_list.answer()))
                accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        showList();
    }

private:
    // Redraws the whole table after a row is added or removed, as the rows behind it change their
    // numbers. setItem takes ownership of the new item and deletes the one it replaces.
    void showList()
    {
        m_showing = true;
        const QStringList columns = SessionCommandList::columns();
        m_table->setRowCount(m_list.count());
        for (int row = 0; row < m_list.count(); ++row) {
            for (int column = 0; column < int(columns.size()); ++column) {
                const QString text = m_list.text(row, columns.at(column));
                m_table->setItem(row, column,
                                 SessionCommandList::isEditable(columns.at(column))
                                     ? new QTableWidgetItem(text)
                                     : readOnlyItem(text));
            }
        }
        m_showing = false;
    }

    SessionCommandList &m_list;
    QTableWidget *m_table = nullptr;
    QLabel *m_message = nullptr;
    bool m_showing = false;
};

// A text in a window: read-only with Close, or editable with Save and
// Cancel. The text saved, or nothing. An editable text's Save hands it to
// the store of storing, when given, before the window closes.
std::optional<QString> showText(const QString &objectName, const QString &title,
                                const QString &heading, const QString &text, bool editable,
                                const SessionRequest *storing = nullptr)
{
    // Cancel, Close and a read-only text all come back as no value, so an empty but saved text can
    // still be told from a cancelled one.
    QDialog dialog;
    prepare(dialog, objectName, title);
    auto *layout = new QVBoxLayout(&dialog);
    if (!heading.isEmpty())
        layout->addWidget(plainLabel(heading, &dialog));
    auto *editor = new QPlainTextEdit(text, &dialog);
    editor->setObjectName(QStringLiteral("sessionText"));
    editor->setReadOnly(!editable);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(editor);
    auto *buttons = new QDialogButtonBox(
        editable ? QDialogButtonBox::Save | QDialogButtonBox::Cancel : QDialogButtonBox::Close,
        &dialog);
    layout->addWidget(buttons);
    // Runs for Save only, since Close and Cancel emit rejected. Returning before accept leaves the
    // editor and its text as they were.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, editor, storing] {
        if (storing) {
            SessionAnswer saved;
            saved.kind = SessionAnswer::Kind::Text;
            saved.text = editor->toPlainText();
            if (keptOpenForInUse(dialog, *storing, saved))
                return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(640, 480);
    // The text is copied out before the dialog, which owns the editor, is destroyed at the return.
    if (dialog.exec() == QDialog::Accepted && editable)
        return editor->toPlainText();
    return std::nullopt;
}

// The form's own session: the session code, the view asked and the fields
// of the form's runtime form with their columns and lines, or "no runtime
// form". Closing it is the session's end.
void showFormSession(const SessionRequest &request)
{
    QDialog dialog;
    prepare(dialog, QStringLiteral("sessionFormView"), sessionTitle(request));
    auto *layout = new QVBoxLayout(&dialog);
    // Number 1 asks for the single-occurrence view; any other number is headed as the
    // multi-occurrence view.
    QLabel *heading
        = plainLabel(QStringLiteral("Session %1\n%2")
                         .arg(request.session,
                              request.number == 1 ? QStringLiteral("Single-occurrence view")
                                                  : QStringLiteral("Multi-occurrence view")),
                     &dialog);
    heading->setObjectName(QStringLiteral("formViewHeading"));
    layout->addWidget(heading);

    // The flag decides, not the text: an existing form without fields shows an empty table, not
    // the "no runtime form" line.
    if (request.textExists) {
        const QList<RuntimeFormField> fields = runtimeFormFields(request.text);
        const QStringList headers {QStringLiteral("Group"), QStringLiteral("Field"),
                                   QStringLiteral("Element"), QStringLiteral("Column"),
                                   QStringLiteral("Line")};
        auto *table = new QTableWidget(int(fields.size()), int(headers.size()), &dialog);
        table->setObjectName(QStringLiteral("formViewFields"));
        table->setHorizontalHeaderLabels(headers);
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int row = 0; row < int(fields.size()); ++row) {
            const RuntimeFormField &field = fields.at(row);
            const QStringList cells {QString::number(field.group), field.name,
                                     QString::number(field.element), QString::number(field.column),
                                     QString::number(field.line)};
            for (int column = 0; column < int(cells.size()); ++column)
                table->setItem(row, column, readOnlyItem(cells.at(column)));
        }
        table->resizeColumnsToContents();
        layout->addWidget(table);
    } else {
        auto *none = new QLabel(QStringLiteral("no runtime form"), &dialog);
        none->setObjectName(QStringLiteral("formViewNone"));
        layout->addWidget(none);
    }

    // The box has only Close, which emits rejected, so there is no accepted signal to connect.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(request.textExists ? 560 : 320, request.textExists ? 420 : 140);
    dialog.exec();
}

SessionAnswer pick(const SessionRequest &request)
{
    // Declared before the dialog that refers to it, so that it is destroyed after it; the pick is
    // read from the logic and not from the widgets.
    PickerLogic logic(request);
    PickerDialog dialog(logic);
    return dialog.exec() == QDialog::Accepted ? logic.pick() : SessionAnswer::cancel();
}

SessionAnswer formCommands(const SessionRequest &request)
{
    // The same order of lifetimes as in pick. The list gives its answer twice on OK, first to the
    // store and then here to the caller.
    SessionCommandList list(request.rows, request.formKey, request.format.bytesPerChar);
    CommandDialog dialog(list, request);
    return dialog.exec() == QDialog::Accepted ? list.answer() : SessionAnswer::cancel();
}

SessionAnswer maintenance(const SessionRequest &request)
{
    // The box only reports which session, table and start key were asked for; the user can change
    // nothing, so the result is a cancel.
    showBox(QMessageBox::Information, QStringLiteral("sessionMaintenance"), sessionTitle(request),
            QStringLiteral("Session %1\nTable %2\nStart key \"%3\"")
                .arg(request.session, request.table, request.startKey));
    return SessionAnswer::cancel();
}

SessionAnswer chooseIcon(const SessionRequest &request)
{
    QDialog dialog;
    prepare(dialog, QStringLiteral("sessionIcons"),
            QStringLiteral("Icons of %1").arg(request.iconGroup));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("iconList"));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(48, 48));
    list->setResizeMode(QListView::Adjust);
    for (const SessionIcon &icon : request.icons) {
        auto *item = new QListWidgetItem(icon.name, list);
        QPixmap picture;
        // An icon without a picture, or with data that does not load as PNG, is still listed by
        // its name and can be chosen.
        if (!icon.picture.isEmpty() && picture.loadFromData(icon.picture, "PNG"))
            item->setIcon(QIcon(picture));
        // Only the listed name is trimmed, so a padded "save  " matches a requested "save". If
        // several match, the last one becomes current.
        if (icon.name.trimmed() == request.iconName)
            list->setCurrentItem(item);
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(480, 360);
    // OK with no current item counts as a cancel, which also keeps the code below from following a
    // null pointer.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return SessionAnswer::cancel();
    SessionAnswer answer;
    answer.kind = SessionAnswer::Kind::Icon;
    // The name goes back as it was listed, with any padding, not in the trimmed form used for the
    // comparison.
    answer.icon = list->currentItem()->text();
    return answer;
}

} // namespace

SessionAnswer InteractiveProvider::answer(const SessionRequest &request)
{
    // Widgets need a QApplication. The cast gives null for a plain core or GUI application and
    // when there is no application object, and the request is then cancelled with a reason instead
    // of opening a dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        return SessionAnswer::cancel(
            QStringLiteral("%1 needs a window to show a session, and the program has none")
                .arg(request.function));
    }
    // Must be a named object: a temporary would restore the busy pointer before the dialog opened.
    // It lives until the return, across whichever session is shown.
    const NormalPointer pointer;
    switch (request.kind) {
    case SessionKind::Pick:
        return pick(request);
    case SessionKind::FormCommands:
        return formCommands(request);
    case SessionKind::Maintenance:
        return maintenance(request);
    case SessionKind::FormSession:
        showFormSession(request);
        return SessionAnswer::cancel();
    case SessionKind::IconChoice:
        return chooseIcon(request);
    case SessionKind::DocumentView:
    case SessionKind::DocumentEdit: {
        const bool editing = request.kind == SessionKind::DocumentEdit;
        // Only an edit passes the request on for storing. It also starts from request.text when no
        // documentation exists yet, so that the placeholder sentence can never be saved as the
        // documentation.
        const std::optional<QString> saved = showText(
            QStringLiteral("sessionDocument"), QStringLiteral("Technical documentation"),
            request.title,
            request.textExists || editing ? request.text
                                          : QStringLiteral("This field has no documentation."),
            editing, editing ? &request : nullptr);
        if (!saved)
            return SessionAnswer::cancel();
        SessionAnswer answer;
        answer.kind = SessionAnswer::Kind::Text;
        answer.text = *saved;
        return answer;
    }
    case SessionKind::ScriptView:
        // The text is read-only, so the result is always empty and is ignored.
        showText(QStringLiteral("sessionScript"), QStringLiteral("Script %1").arg(request.title),
                 QString(), request.text, false);
        return SessionAnswer::cancel();
    }
    // Reached only for a kind that no case above names.
    return SessionAnswer::cancel();
}

void InteractiveProvider::answerRefused(const SessionRequest &request, const QString &reason)
{
    // Without a window the refusal is dropped silently; there is no answer to return it in, unlike
    // in answer.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const NormalPointer pointer;
    // Blocks until the user confirms, so the caller continues only after the reason has been
    // acknowledged.
    showBox(QMessageBox::Warning, QStringLiteral("sessionRefused"),
            QStringLiteral("Session %1").arg(request.function), reason);
}

} // namespace qme::sim
