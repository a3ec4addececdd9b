#pragma once

// Names and texts that Qt would take for markup or for mnemonic marks, and
// how a test tells that a widget shows such a text exactly as its characters
// stand.
//
// Header only.

#include <QAbstractItemView>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace qme::test {

// The column "text" of a data function: names and texts as a user may type
// them or a host may hold them, each at most 15 characters (a field name's
// width).
inline void addMarkupRows()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("heading") << QStringLiteral("a.<h1>huge</h1>");
    QTest::newRow("picture") << QStringLiteral("<img src=i.png>");
    QTest::newRow("bold") << QStringLiteral("<b>bold</b>");
    QTest::newRow("line break") << QStringLiteral("x<br>y");
    QTest::newRow("entity") << QStringLiteral("&amp;");
    QTest::newRow("escaped tag") << QStringLiteral("&lt;b&gt;");
    QTest::newRow("ampersand") << QStringLiteral("Terms & rules");
}

// A picture "i.png" larger than any label in the current folder while the
// object lives, as a user's working folder may hold one: a widget that took
// "<img src=i.png>" for markup would load it and grow to its size.
class PictureInWorkingFolder
{
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;

    PictureInWorkingFolder() : m_previous(QDir::currentPath())
    {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(Qt::red);
        m_ready = m_dir.isValid() && picture.save(m_dir.filePath(QStringLiteral("i.png")))
            && QDir::setCurrent(m_dir.path());
    }
    ~PictureInWorkingFolder() { QDir::setCurrent(m_previous); }
    PictureInWorkingFolder(const PictureInWorkingFolder &) = delete;
    PictureInWorkingFolder &operator=(const PictureInWorkingFolder &) = delete;

    bool ready() const { return m_ready; }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_ready = false;
};

// What is wrong with how the label shows the text; empty when it holds the
// text, takes it as plain text, laid out no other characters (a label whose
// text can be selected, and one that takes its text for markup, lays it out
// in a text document) and loaded no picture (it would be as tall as the
// picture).
inline QString plainLabelFault(const QLabel *label, const QString &text)
{
    if (!label)
        return QStringLiteral("no label");
    if (label->text() != text)
        return QStringLiteral("the label holds \"%1\"").arg(label->text());
    if (label->textFormat() != Qt::PlainText)
        return QStringLiteral("the label's text format is %1").arg(int(label->textFormat()));
    const auto *document = label->findChild<QTextDocument *>();
    if (document && document->toPlainText() != text)
        return QStringLiteral("the label lays out \"%1\"").arg(document->toPlainText());
    if (label->sizeHint().height() >= PictureInWorkingFolder::kHeight)
        return QStringLiteral("the label is as tall as a picture");
    return QString();
}

// The characters a button, a group box or a tab shows of its caption: "&&"
// is one "&", a lone "&" marks the next character as the mnemonic and is
// not shown.
inline QString shownCaption(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                shown += caption.at(++i);
            continue;
        }
        shown += caption.at(i);
    }
    return shown;
}

// The characters a tooltip shows of its text: Qt takes a text that looks
// like markup for markup.
inline QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// What is wrong with how the view shows the text in the item; empty when
// the item holds the text, has no tooltip that shows otherwise, and its
// delegate asks for the width of every character of it.
inline QString plainItemFault(const QAbstractItemView &view, const QModelIndex &index,
                              const QString &text)
{
    if (index.data(Qt::DisplayRole).toString() != text)
        return QStringLiteral("the item holds \"%1\"").arg(index.data(Qt::DisplayRole).toString());
    const QVariant tip = index.data(Qt::ToolTipRole);
    if (tip.isValid() && shownToolTip(tip.toString()) != text)
        return QStringLiteral("the item's tooltip is \"%1\"").arg(tip.toString());
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    const int width = view.itemDelegateForIndex(index)->sizeHint(option, index).width();
    const int needed = option.fontMetrics.horizontalAdvance(text);
    if (width < needed)
        return QStringLiteral("the item is %1 pixels wide, the text %2").arg(width).arg(needed);
    return QString();
}

} // namespace qme::test
