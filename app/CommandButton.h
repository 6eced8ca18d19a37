#pragma once

#include <QPushButton>

// A push button as the window's commands want it: Enter presses it while it
// has the focus, as Space does. Outside a dialog Qt's buttons leave Enter
// alone; the arrow keys already move the focus in tab order, with the wrap.
class CommandButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CommandButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
