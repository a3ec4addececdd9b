#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace qme {

// A font as the windows apply it: name, size in points, character set and weight.
struct FontSpec
{
    QString Name;
    double Size = 0;  // points, kept to four decimals
    qint16 Charset = 0;
    qint16 Weight = 400;
};

// Something that can stand for the localizer of the program's texts.
class Localizer
{
public:
    virtual ~Localizer() = default;
};

// Measures the system's default GUI font and gives it to the controls of the
// windows. One object lives for the whole run (goFonts).
class Fonts : public Localizer
{
public:
    Fonts(); // looks for the localizer (SetLocale)

    // Looks once for a localizer library that matches the program and the
    // system language; without one the object stands for itself.
    void SetLocale();
    // A new description of the system's default GUI font, measured anew at
    // every call; stores the widest character's width in glCharWidth.
    FontSpec DefaultFont();
    // Gives the control the name, size, character set and weight of DefaultFont.
    void SetDefaultFont(QWidget *control);

    Localizer *LangDLL = nullptr;
    // The localizer library that was found (empty when none was).
    QString localizerFile;
};

// Size in points of a font whose characters are charHeight pixels high with
// internalLeading pixels of that above the letters, at pixelsPerInch.
double gdFontSizeFromMetrics(int charHeight, int internalLeading, int pixelsPerInch);

// The file stem of the localizer: the first four characters of the program's
// file name in upper case, "L", and the locale identifier in hexadecimal
// ("qme", 1033 -> "QMEL409").
QString gsLocalizerStem(const QString &programBaseName, quint32 lcid);

// The numeric locale identifier of the system's language (1033 for US English).
quint32 glSystemLcid();

// True for the kinds of controls that take the default font: option
// buttons, check boxes, combo boxes, labels, text boxes, command buttons,
// frames and list boxes. Images, trees, status bars and the like keep theirs.
bool gbTakesDefaultFont(const QWidget *control);
// Passes every control of a window that takes the default font to SetDefaultFont.
void gApplyDefaultFont(QWidget *window);

// Selects the whole text of an enabled, non-empty text box.
void gSelectAllText(QWidget *control);

// Small arithmetic helpers on values of any numeric type.
template<typename T>
void gIncrement(T &v) { v = T(v + 1); }
template<typename T>
void gDecrement(T &v) { v = T(v - 1); }
template<typename T, typename N>
void gIncrementBy(T &v, N n) { v = T(v + n); }
template<typename T, typename N>
void gDecrementBy(T &v, N n) { v = T(v - n); }
// The first argument when the two are equal.
template<typename T>
T gvMax(T a, T b) { return a >= b ? a : b; }
template<typename T>
T gvMin(T a, T b) { return a <= b ? a : b; }

} // namespace qme
