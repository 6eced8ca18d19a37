#pragma once

#include <QPushButton>

// A push button as the window's commands want it: Enter presses it while it
// has the focus (as Space does), and the arrow keys move the focus to the
// previous (Left, Up) or next (Right, Down) control in tab order.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
