#pragma once

// The About box: a frameless picture with the program's version line and an
// OK button, modal over the main window. A click on it, OK, Enter or Esc
// closes it, and the box deletes itself then, so that every showing starts
// with an empty key buffer. Typed right after it opened, the key word runs
// the main window's credits display.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace qme {

class frm_QuillmarEditor;

class frm_About : public QDialog
{
    Q_OBJECT

public:
    // The word that, typed as the first thing in an opening, shows the credits.
    static const QString &keyWord();
    // "Version: major.minor.0.revision" of the build.
    static QString versionLine();
    // The character a key appends to the key buffer: letters their upper-case
    // letter, every other key its code; a key without a code appends a
    // character that is no letter.
    static QChar keyCharacter(int qtKey);

    frm_About(frm_QuillmarEditor &mainWindow, QWidget *parent);

    // The load steps: colour, centring, version line, button caption.
    // False when the button's caption could not be read from the host (the
    // dictionary in use, or the call refused) and nothing but its code
    // would stand in: such a box is not shown.
    [[nodiscard]] bool Form_Load();
    // Places the picture over the whole inner area.
    void Form_Activate();
    // Closes the box; it deletes itself.
    void mCloseAbout();
    // A key seen before the box's controls; true when it was handled.
    bool Form_KeyDown(int qtKey);

    QLabel *Image1() const { return m_image; }
    QLabel *lblBuild() const { return m_build; }
    QPushButton *pbOk() const { return m_ok; }
    const QString &keyBuffer() const { return m_keyBuffer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    frm_QuillmarEditor &m_main;
    QLabel *m_image = nullptr;
    QLabel *m_build = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_keyBuffer;
    bool m_closing = false;
};

} // namespace qme
