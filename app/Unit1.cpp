#include "Unit1.h"

#include "AboutText.h"
#include "ErrorMessage.h"
#include "ErrorBox.h"
#include "FriendEntry.h"
#include "FriendEntryItem.h"
#include "OwnerDrawDelegate.h"
#include "PreviewGeometry.h"
#include "StatusCommands.h"
#include "TextClipboard.h"
#include "Utf16.h"
#include "X11.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// MS Sans Serif is a Windows font; elsewhere use a sans of like metrics.
void substituteWindowFont()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
}

// Makes a message box wide enough for its title in a window manager's title
// bar. Qt leaves room for the title in its own title-bar font; a window
// manager draws it in a font of its own, bold and often larger, beside the
// window's icon and up to four buttons, each about as wide as the bar is
// high, with some padding. A client cannot know that font: leave room for the
// title a quarter wider than in the box's bold font, and six squares.
// The box sizes itself to its layout's minimum width, so an empty item of the
// wanted width across the layout widens it.
void WidenForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr)
        return;
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int titleBar = metrics.height() + 8;
    const int wanted = metrics.horizontalAdvance(box.windowTitle()) * 5 / 4 + 6 * titleBar;
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(wanted - margins.left() - margins.right(), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

TForm1::TForm1(QWidget *parent, std::shared_ptr<TextClipboard> clipboard)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm1>())
    , clipboard(clipboard ? std::move(clipboard) : std::make_shared<SystemClipboard>([this] {
          RunReportingErrors(this, [] { throw CommandError(FromUtf16(ClipboardRefusedMessage).toStdString()); });
      }))
{
    substituteWindowFont();
    ui->setupUi(this);
    Memo1 = ui->Memo1;
    Edit1 = ui->Edit1;
    Button1 = ui->Button1;
    ListboxFriends = ui->ListboxFriends;
    Label1 = ui->Label1;
    Image1 = ui->Image1;
    Timer1 = new QTimer(this);
    Button2 = ui->Button2;
    Button3 = ui->Button3;
    Label1->adjustSize();   // fitted to its text in whatever font the system gives
    // A small tool-like frame with only a close button, on an ordinary
    // window so that it keeps its taskbar entry.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    // The designed entry, made able to tell assistive tools the status lines.
    const std::unique_ptr<QListWidgetItem> designed(ListboxFriends->takeItem(0));
    ListboxFriends->addItem(new FriendEntryItem(*designed, [this] { return EditorLines(*Memo1); }));
    ListboxFriends->setItemDelegate(new OwnerDrawDelegate(
        PreviewGeometry::ItemHeight,
        [this](QPainter &canvas, int index, const QRect &rect, QStyle::State state) {
            ListboxFriendsDrawItem(canvas, index, rect, state);
        },
        ListboxFriends));

    connect(Button1, &QPushButton::clicked, this, [this] { RunReportingErrors(this, [this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { RunReportingErrors(this, [this] { Button2Click(Button2); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { RunReportingErrors(this, [this] { Button3Click(Button3); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { RunReportingErrors(this, [this] { Timer1Timer(Timer1); }); });

    Timer1->setInterval(200);
    Timer1->start();
    Memo1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::UseWindowFontEverywhere()
{
    substituteWindowFont();
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

// Where the top-left corner of a frame of `outer` size goes for the window to
// sit in the middle of the whole desktop, all screens taken together.
static QPoint CentredCorner(const QSize &outer)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    return {desktop.x() + std::max(0, (desktop.width() - outer.width()) / 2),
            desktop.y() + std::max(0, (desktop.height() - outer.height()) / 2)};
}

void TForm1::showEvent(QShowEvent *event)
{
    if (!placed) {
        // The whole frame in the middle, once the window manager has told
        // how wide it is, so the window appears in its place at once.
        placed = true;
        const std::optional<QMargins> known = X11FrameExtentsBeforeMapping(*this);
        const QMargins frame = known.value_or(QMargins());
        const QPoint corner = CentredCorner(size().grownBy(frame));
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
        // A window manager too slow to answer: centre the frame when it comes.
        centreWhenFramed = !known && QGuiApplication::platformName() == QLatin1String("xcb");
    }
    QWidget::showEvent(event);
}

void TForm1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (centreWhenFramed && frameGeometry().size() != size()) {
        centreWhenFramed = false;
        move(CentredCorner(frameGeometry().size()));
    }
}

void TForm1::Button1Click(QObject *)
{
    ReplaceCommand(Memo1->statusText(), *Edit1);
}

void TForm1::ListboxFriendsDrawItem(QPainter &Canvas, int Index, const QRect &Rect, QStyle::State)
{
    const qreal ratio = Canvas.device()->devicePixelRatio();
    if (statusIcon.isNull() || statusIcon.devicePixelRatio() != ratio)
        statusIcon = TransparentIcon(StatusIconAt(Image1->pixmap(), ratio));
    DrawFriendEntry(Canvas, Rect, statusIcon, ListboxFriends->item(Index)->text(), EditorLines(*Memo1));
}

void TForm1::Timer1Timer(QObject *)
{
    // Nothing tells the preview that the status changed: draw it afresh at
    // every tick, and let a selection last until then only.
    ListboxFriends->clearSelection();
    ListboxFriends->viewport()->repaint();
}

void TForm1::Button3Click(QObject *)
{
    // Qt's label breaks lines at LF only.
    QString text = FromUtf16(AboutText);
    text.replace(u'\r', u'\n');
    QMessageBox box(QMessageBox::NoIcon, FromUtf16(AboutTitle), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    WidenForTitle(box);
    box.exec();
    // Not every window manager hands the focus back when a modal box goes.
    activateWindow();
}

void TForm1::Button2Click(QObject *)
{
    CopyCommand(Memo1->statusText(), *Edit1, *clipboard);
}
