#include "editor/Type4Dialog.h"

#include "host/CallPath.h"
#include "host/Catalogue.h"
#include "host/CommandLine.h"
#include "host/HostTexts.h"
#include "host/globals.h"
#include "model/Fonts.h"
#include "model/HostFill.h"
#include "platform/Environment.h"
#include "platform/PlainText.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qme {

namespace {

// A control's place in twips, as the dialog was designed.
void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                         twipsToPixels(height));
}

} // namespace

frm_Type4::frm_Type4(bool &mbType4A, bool &mbOkPressed, QWidget *parent)
    : QDialog(parent), m_type4A(mbType4A), m_okPressed(mbOkPressed)
{
    setObjectName(QStringLiteral("frm_Type4"));
    setWindowTitle(QStringLiteral("qmfrm.Default"));
    setModal(true);
    m_label = newPlainLabel(QStringLiteral("qmprop.table"), this);
    m_label->setObjectName(QStringLiteral("lblTable"));
    m_table = new QLineEdit(this);
    m_table->setObjectName(QStringLiteral("txtTablename"));
    m_separate = new QCheckBox(QStringLiteral("qmprop.sepline"), this);
    m_separate->setObjectName(QStringLiteral("chkSeperate"));
    m_ok = new QPushButton(QStringLiteral("qmcmd.Ok"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("qmcmd.Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    place(m_label, 240, 360, 1212, 252);
    place(m_table, 1920, 360, 1572, 288);
    place(m_separate, 240, 1080, 3492, 252);
    place(m_ok, 240, 1680, 1140, 360);
    place(m_cancel, 2400, 1680, 1140, 360);
    setFixedSize(twipsToPixels(3750), twipsToPixels(2550));
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frm_Type4::Form_Load()
{
    m_okPressed = false;
    gApplyDefaultFont(this);
    setWindowTitle(gsGetLabel(windowTitle(), 11));
    for (QLabel *label : {m_label})
        label->setText(gsGetLabel(label->text(), 11));
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_separate),
                                    static_cast<QAbstractButton *>(m_cancel),
                                    static_cast<QAbstractButton *>(m_ok)})
        button->setText(gsGetLabel(button->text(), 11));
    if (!gsMainTable.isEmpty()) {
        m_table->setText(gsMainTable);
        m_table->setEnabled(false);
    }
}

QString frm_Type4::gsUnknownTableText(const QString &table)
{
    return QStringLiteral("The table ") + table
        + QStringLiteral(" does not exist. Type the code of a table of the host.");
}

bool frm_Type4::gbIsAcceptedTableCode(const QString &text)
{
    // The code goes into the picker's query condition: eight characters,
    // none of which could change what the query selects.
    return text.size() == 8 && gbIsSafeKeyValue(text);
}

void frm_Type4::cmdOk_Click()
{
    m_type4A = !m_separate->isChecked();
    const QString text = m_table->text();
    if (!gbIsAcceptedTableCode(text))
        return;
    // Each OK is a try of its own: a lock an earlier one met (or the
    // dialog's captions) does not answer this one.
    gRetryAfterDictionaryInUse();
    const HostAnswerWatch lookUp;
    const DictionaryInUseWatch inUse;
    const bool exists = gbCheckTableExists(text.mid(0, 2), text.mid(2, 3), text.mid(5, 3));
    // A look-up the host did not answer says nothing of the table: the box
    // keeps the text, and OK asks again. The call path has shown why; a
    // lock gets the one in-use answer.
    if (!lookUp.allReal()) {
        if (inUse.met())
            gTellDictionaryInUse(kDictionaryInUseReadText);
        m_table->setFocus();
        return;
    }
    // A table the host does not have would give an empty form and stay the
    // main table, locked in this box, for the rest of the run: it is
    // refused here, and the box keeps the text to be corrected.
    if (!exists) {
        prompts().messageBox(gsUnknownTableText(text), vbExclamation | vbOKOnly,
                             kApplicationTitle);
        m_table->setFocus();
        m_table->selectAll();
        return;
    }
    gsMainTable = text;
    m_okPressed = true;
    accept();
}

void frm_Type4::cmdCancel_Click()
{
    m_okPressed = false;
    QDialog::reject();
}

void frm_Type4::reject()
{
    cmdCancel_Click();
}

} // namespace qme
