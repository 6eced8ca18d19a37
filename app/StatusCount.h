#pragma once

#include <QLabel>

// The count of what is left ("Zostało 6 znaków"). Assistive tools see it as
// the window's status bar, whose text it is: a screen reader's command for
// the status bar (Orca's Insert+KP_Enter twice) reads it, and its changes
// are a status to follow, not a label's.
class StatusCount : public QLabel
{
    Q_OBJECT

public:
    explicit StatusCount(QWidget *parent = nullptr);
};
