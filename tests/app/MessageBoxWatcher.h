#pragma once

#include "MessageDialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// What a modal message box showed before the test closed it.
struct SeenMessageBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QWidget *owner = nullptr;                     // the window it belongs to, over which the window manager places it
    QAccessible::Role role = QAccessible::NoRole; // what assistive tools are told it is
    QString spoken;                               // the text they read of it
};

// Runs `trigger`, which is expected to open a modal message box; records the
// box, runs `whileShown` (if any) with the box up, and presses its OK button.
// Returns what was seen (shown false if no box came within the timeout).
inline SeenMessageBox closeMessageBoxOpenedBy(const std::function<void()> &trigger,
                                              const std::function<void()> &whileShown = {})
{
    SeenMessageBox seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<MessageDialog *>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        poll.stop();
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
            seen.buttons << button->text();
        seen.owner = box->parentWidget();
        if (QAccessibleInterface *tool = QAccessible::queryAccessibleInterface(box)) {
            seen.role = tool->role();
            seen.spoken = tool->text(QAccessible::Value);
        }
        if (whileShown)
            whileShown();
        box->okButton()->click();
    });
    poll.start();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        if (auto *box = QApplication::activeModalWidget())
            box->close();
    });
    giveUp.start(5000);
    trigger();
    return seen;
}
