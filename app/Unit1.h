#pragma once

#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include <memory>

class CommandButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QTimer;
class StatusMemo;
class TextClipboard;

namespace Ui {
class TForm1;
}

// The program's one window: the status editor, the result field, the three
// commands and the friends-list preview. Its layout is Unit1.ui.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // `clipboard` is where "Kopiuj" puts the text; the system clipboard
    // when none is given.
    explicit TForm1(QWidget *parent = nullptr, std::shared_ptr<TextClipboard> clipboard = {});
    ~TForm1() override;

    // Makes the window's font the application's. Called before the window
    // is built, it spares laying the controls out in another font first.
    static void UseWindowFontEverywhere();

    // The controls, owned by the window (as Qt parents own their children).
    StatusMemo *Memo1;
    QLineEdit *Edit1;
    CommandButton *Button1;
    QListWidget *ListboxFriends;
    QLabel *Label1;
    QLabel *Image1;
    QTimer *Timer1;
    CommandButton *Button2;
    CommandButton *Button3;

    void Button1Click(QObject *Sender);
    void ListboxFriendsDrawItem(QPainter &Canvas, int Index, const QRect &Rect, QStyle::State State);
    void Timer1Timer(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button2Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    std::unique_ptr<Ui::TForm1> ui;
    std::shared_ptr<TextClipboard> clipboard;
    QPixmap statusIcon;   // Image1's picture with its white left out, made on first use
    bool placed = false;
    bool centreWhenFramed = false;   // the frame came too late to be centred before showing
};
