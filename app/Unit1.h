#pragma once

#include "ui_Unit1.h"

#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include <memory>

class QPainter;
class QTimer;
class TextClipboard;

// The program's one window: the status editor, the result field, the three
// commands and the friends-list preview.
class TForm1 : public QWidget, public Ui::TForm1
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

    QTimer *Timer1;

    void Button1Click(QObject *Sender);
    void ListboxFriendsDrawItem(QPainter &Canvas, int Index, const QRect &Rect, QStyle::State State);
    void Timer1Timer(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button2Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<TextClipboard> clipboard;
    QPixmap statusIcon;   // Image1's picture with its white left out, made on first use
    bool placed = false;
};
