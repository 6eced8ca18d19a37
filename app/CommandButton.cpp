#include "CommandButton.h"

#include <QKeyEvent>

CommandButton::CommandButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusPreviousChild();
        event->accept();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextChild();
        event->accept();
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}
