#pragma once

// The table dialog of Generate form: asks for the table whose key columns
// become the ranges of a selection form, and whether from and to of a
// range go on separate lines. OK takes only a table code of eight
// characters that may stand in a query condition; any other text keeps the
// dialog open, and so does a table the host does not have, after a box
// that says so.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qme {

class frm_Type4 : public QDialog
{
    Q_OBJECT

public:
    // mbType4A and mbOkPressed are the generate command's: the dialog sets
    // them, and gsMainTable on OK.
    frm_Type4(bool &mbType4A, bool &mbOkPressed, QWidget *parent = nullptr);

    // Fonts and captions; the main table shown, and locked, when there is
    // one already. Until OK the dialog counts as cancelled.
    void Form_Load();
    // The check box's choice is taken first; then an accepted table code
    // becomes the main table and closes the dialog.
    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel *lblTable() const { return m_label; }
    QLineEdit *txtTablename() const { return m_table; }
    QCheckBox *chkSeperate() const { return m_separate; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }

    // Whether text can be the table of Generate form.
    static bool gbIsAcceptedTableCode(const QString &text);
    // What OK says of a table code the host does not know.
    static QString gsUnknownTableText(const QString &table);

protected:
    // Esc and the close box are Cancel.
    void reject() override;

private:
    bool &m_type4A;
    bool &m_okPressed;
    QLabel *m_label = nullptr;
    QLineEdit *m_table = nullptr;
    QCheckBox *m_separate = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace qme
