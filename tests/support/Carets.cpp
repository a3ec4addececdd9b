/*
 * Finds text boxes with a blinking caret in two ways that share the isTextBox test. One compares
 * pictures of the visible boxes over time, the other looks for a running timer inside each box.
 * Both return object names, so boxes need distinct ones to be told apart.
 */
#include "Carets.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace qme::test {

bool isTextBox(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QTextEdit *>(widget);
}

QStringList boxesWithACaret(QWidget *window)
{
    QList<QWidget *> boxes;
    for (QWidget *box : window->findChildren<QWidget *>()) {
        if (box->isVisible() && isTextBox(box))
            boxes << box;
    }
    QList<QImage> first;
    // Picture i belongs to box i; the looks below compare by that index.
    for (QWidget *box : boxes)
        first << box->grab().toImage();
    QStringList blinking;
    // The flash time can be zero when blinking is off, so 200 ms is the floor. Four waits of a
    // quarter plus 20 ms outlast the period: 1000 gives 4 x 270 = 1080.
    const int period = qMax(QApplication::cursorFlashTime(), 200);
    for (int look = 0; look < 4; ++look) {
        QTest::qWait(period / 4 + 20);
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (!blinking.contains(boxes.at(i)->objectName())
                && boxes.at(i)->grab().toImage() != first.at(i))
                blinking << boxes.at(i)->objectName();
        }
    }
    return blinking;
}

QStringList boxesWithABlinkingCaret(QWidget *window)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QStringList blinking;
    for (QWidget *box : window->findChildren<QWidget *>()) {
        if (!isTextBox(box))
            continue;
        for (QObject *child : box->children()) {
            // Matched by class name because both classes are private to Qt; inherits() accepts
            // subclasses too.
            if ((child->inherits("QWidgetLineControl") || child->inherits("QWidgetTextControl"))
                && !dispatcher->registeredTimers(child).isEmpty()) {
                blinking << box->objectName();
                break;
            }
        }
    }
    return blinking;
}

} // namespace qme::test
