#pragma once

#include <QDialog>
#include <QMessageBox>

class QAbstractButton;
class QLabel;

// The program's message box: an icon (or none), a text and an OK button,
// made of public widgets, at least as wide as a window manager needs to show
// its title whole. A QMessageBox sizes itself by a rule of its own, which
// measures the title in a font no window manager uses; this box measures it
// as title bars draw it. Enter, Escape and the close button close it.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    MessageDialog(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent = nullptr);

    QMessageBox::Icon icon() const { return shownIcon; }
    QString text() const;
    QAbstractButton *okButton() const { return ok; }

private:
    QMessageBox::Icon shownIcon;
    QLabel *label = nullptr;
    QAbstractButton *ok = nullptr;
};
