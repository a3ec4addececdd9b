/*
 * Works out the system's default GUI font in points and puts it on the controls of a window, and
 * looks up a localizer library by program name and system language. gApplyDefaultFont walks a
 * window's child widgets, lets gbTakesDefaultFont choose among them and passes each chosen one to
 * the shared goFonts object, which measures the font anew through DefaultFont. The measuring also
 * leaves the widest character's width in glCharWidth. SetLocale runs from the constructor and only
 * records a library it finds.
 */
#include "model/Fonts.h"

#include "model/Log.h"
#include "model/TextValue.h"
#include "model/globals.h"
#include "platform/Platform.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeView>

#include <cmath>

namespace qme {

// The leading is taken off first, then pixels become points at 72 to the inch: a height of 20 with
// a leading of 4 at 96 pixels per inch gives 16 * 72 / 96 = 12.
double gdFontSizeFromMetrics(int charHeight, int internalLeading, int pixelsPerInch)
{
    // A resolution of 0 would divide by zero; the 0 returned instead makes SetDefaultFont leave
    // the size alone.
    if (pixelsPerInch <= 0)
        return 0;
    const double size = double(charHeight - internalLeading) * 72.0 / double(pixelsPerInch);
    return std::round(size * 10000.0) / 10000.0; // a fixed-point value of four decimals
}

QString gsLocalizerStem(const QString &programBaseName, quint32 lcid)
{
    // The identifier is put in upper case too, so 0x80c ends the stem as "L80C". A program name
    // shorter than four characters is taken whole.
    return programBaseName.left(4).toUpper() + QLatin1Char('L')
            + QString::number(lcid, 16).toUpper();
}

quint32 glSystemLcid()
{
    // The identifiers of the languages the host ships texts for; any other
    // language counts as US English.
    struct Entry { QLocale::Language language; QLocale::Territory territory; quint32 lcid; };
    static const Entry table[] = {
        {QLocale::English, QLocale::UnitedStates, 0x409},
        {QLocale::English, QLocale::UnitedKingdom, 0x809},
        {QLocale::Dutch, QLocale::Netherlands, 0x413},
        {QLocale::Dutch, QLocale::Belgium, 0x813},
        {QLocale::German, QLocale::Germany, 0x407},
        {QLocale::German, QLocale::Austria, 0xC07},
        {QLocale::German, QLocale::Switzerland, 0x807},
        {QLocale::French, QLocale::France, 0x40C},
        {QLocale::French, QLocale::Belgium, 0x80C},
        {QLocale::Spanish, QLocale::Spain, 0xC0A},
        {QLocale::Italian, QLocale::Italy, 0x410},
        {QLocale::Portuguese, QLocale::Portugal, 0x816},
        {QLocale::Portuguese, QLocale::Brazil, 0x416},
        {QLocale::Danish, QLocale::Denmark, 0x406},
        {QLocale::Swedish, QLocale::Sweden, 0x41D},
        {QLocale::Polish, QLocale::Poland, 0x415},
        {QLocale::Japanese, QLocale::Japan, 0x411},
        {QLocale::Chinese, QLocale::China, 0x804},
    };
    const QLocale system = QLocale::system();
    // The first entry of the system's language is the fallback when its territory is not listed,
    // so the order within a language matters: German in Luxembourg gives 0x407, the entry for
    // Germany.
    const Entry *sameLanguage = nullptr;
    for (const Entry &e : table) {
        if (e.language != system.language())
            continue;
        if (e.territory == system.territory())
            return e.lcid;
        if (!sameLanguage)
            sameLanguage = &e;
    }
    return sameLanguage ? sameLanguage->lcid : 0x409;
}

Fonts::Fonts()
{
    SetLocale();
}

void Fonts::SetLocale()
{
    // Both results are reset first, so that a repeated call does not keep what an earlier one
    // found.
    LangDLL = nullptr;
    localizerFile.clear();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString stem = gsLocalizerStem(program, glSystemLcid());
    const QString file = files().systemPath() + QLatin1Char('/') + stem + QStringLiteral(".DLL");
    if (files().exists(file)) {
        // There is no way to create a library's automation object here, so
        // the program keeps its own texts; the find is only remembered.
        localizerFile = file;
        gLogMessage(QStringLiteral("Localizer found but not loaded: ") + file);
    }
    // The object becomes its own localizer even when a library file was found, so LangDLL is not
    // null once this has run.
    if (!LangDLL)
        LangDLL = this;
}

FontSpec Fonts::DefaultFont()
{
    FontSpec spec;
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QFontMetrics metrics(font);
    const QFontInfo info(font);
    // 96 holds when there is no primary screen to ask.
    int pixelsPerInch = 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        pixelsPerInch = qRound(screen->logicalDotsPerInchY());
    const int height = metrics.height();
    // Taking the font's pixel size from the line height leaves the leading, which
    // gdFontSizeFromMetrics takes off again: the size comes from the pixel size alone, 16 pixels
    // at 96 per inch being 12 points.
    const int internalLeading = height - info.pixelSize();
    spec.Name = info.family();
    spec.Size = gdFontSizeFromMetrics(height, internalLeading, pixelsPerInch);
    spec.Charset = 0;
    glCharWidth = metrics.maxWidth();
    gLogMessage(QStringLiteral("Font used: '") + spec.Name + QStringLiteral("' ;size: ")
                + gsNumberText(spec.Size) + QStringLiteral(" charset: '")
                + gsNumberText(spec.Charset) + QStringLiteral("'"));
    return spec;
}

void Fonts::SetDefaultFont(QWidget *control)
{
    if (!control)
        return;
    const FontSpec spec = DefaultFont();
    // Starts from the control's own font, so that what is not set below, such as italics, stays as
    // it was.
    QFont font = control->font();
    if (!spec.Name.isEmpty())
        font.setFamily(spec.Name);
    // Qt accepts only a point size above 0.
    if (spec.Size > 0)
        font.setPointSizeF(spec.Size);
    font.setWeight(QFont::Weight(spec.Weight));
    control->setFont(font);
}

// The casts also accept derived classes, so a QListWidget passes as a QListView. QPlainTextEdit is
// named apart because it does not derive from QTextEdit.
bool gbTakesDefaultFont(const QWidget *control)
{
    if (!control)
        return false;
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->pixmap().isNull(); // a label that shows a picture is an image
    return qobject_cast<const QRadioButton *>(control) || qobject_cast<const QCheckBox *>(control)
            || qobject_cast<const QComboBox *>(control) || qobject_cast<const QLineEdit *>(control)
            || qobject_cast<const QTextEdit *>(control)
            || qobject_cast<const QPlainTextEdit *>(control)
            || qobject_cast<const QPushButton *>(control)
            || qobject_cast<const QGroupBox *>(control)
            || (qobject_cast<const QListView *>(control)
                && !qobject_cast<const QTreeView *>(control));
}

void gApplyDefaultFont(QWidget *window)
{
    if (!window || !goFonts)
        return;
    // The search goes through all levels below the window; the window itself is not among the
    // results.
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // The line edit inside a combo box follows its combo box.
        if (qobject_cast<QComboBox *>(control->parentWidget()))
            continue;
        if (gbTakesDefaultFont(control))
            goFonts->SetDefaultFont(control);
    }
}

// Other kinds of control are left as they are, as are a null pointer and a disabled box.
void gSelectAllText(QWidget *control)
{
    if (!control || !control->isEnabled())
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (!edit->text().isEmpty())
            edit->setSelection(0, int(edit->text().size()));
    } else if (auto *text = qobject_cast<QTextEdit *>(control)) {
        if (!text->toPlainText().isEmpty())
            text->selectAll();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        if (!plain->toPlainText().isEmpty())
            plain->selectAll();
    }
}

} // namespace qme
