#pragma once

#include "FriendEntry.h"
#include "Telling.h"

#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <memory>

class Announcer;
class CommandButton;
class FriendEntryItem;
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

    // Runs `work` once, as soon as the window has drawn its first frame,
    // for whatever that frame does not need.
    void AfterFirstFrame(std::function<void()> work);

    // Makes the window's font, MS Sans Serif 8 points or the installed font
    // standing in for it, the application's: called once at start, before
    // any window is built, as the window takes its font from there.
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
    QLabel *LabelRemaining; // how many characters are left (a StatusCount)

    void Button1Click(QObject *Sender);
    void ListboxFriendsDrawItem(QPainter &Canvas, int Index, const QRect &Rect, QStyle::State State);
    void Timer1Timer(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button2Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The parts of the window's making: the friends-list entry drawn from
    // the editor's lines; the buttons', the timer's and the editor's events;
    // what assistive tools are told of the count and of cuts.
    void makePreview();
    void connectEvents();
    void connectTelling();
    // Shows how much is left after every edit, and lets the editor's
    // description say what a cut or refusal left out, until the next edit.
    void showRemaining();
    void announceLimit(const QString &message);
    // Announces the count once it has come down to nothing, unless the
    // edit's own telling (announceLimit) has said so since.
    void announceCount();

    std::unique_ptr<Ui::TForm1> ui;
    std::shared_ptr<TextClipboard> clipboard;
    QPixmap statusIcon; // Image1's picture made see-through (TransparentIcon), made on first use
    std::unique_ptr<EditorLinesCache> previewLines;
    FriendEntryPainter previewPainter;

    // Where the entry draws: its item, and below it as far as status lines reach.
    QRect previewArea();
    bool placed = false;
    FriendEntryItem *previewEntry = nullptr;
    QString memoDescription; // Memo1's own accessible description, from Unit1.ui
    Announcer *announcer = nullptr;
    int shownRemaining = -1;  // the count as last shown
    int countToAnnounce = -1; // the count to announce once the edit is handled, -1 for none
    ToldReason reason;        // the cut or refusal Memo1's description tells of, until the text changes
    std::function<void()> afterFirstFrame;
    bool centreWhenFramed = false; // the frame came too late to be centred before showing
};
