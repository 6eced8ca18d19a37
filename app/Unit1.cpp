#include "Unit1.h"

#include "AboutText.h"
#include "Announcer.h"
#include "BuiltInImage.h"
#include "ErrorBox.h"
#include "FriendEntry.h"
#include "FriendEntryItem.h"
#include "MessageDialog.h"
#include "OwnerDrawDelegate.h"
#include "PreviewGeometry.h"
#include "PreviewRules.h"
#include "RefreshPeriod.h"
#include "RemainingCount.h"
#include "StatusCommands.h"
#include "StatusCount.h"
#include "StatusMemo.h"
#include "SystemClipboard.h"
#include "UseAccessibleInterface.h"
#include "Utf16.h"
#include "WindowPlacement.h"
#include "X11.h"
#include "ui_Unit1.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include <utility>

namespace {

// MS Sans Serif and Arial are Windows fonts; elsewhere use a sans of like
// metrics.
void substituteWindowFont()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

// The font with the first of its family and that family's substitutes that
// is installed. Asked for a family that is not installed, Qt works out a
// whole list of fallbacks for it before it turns to the substitutes; naming
// the installed one at once spares that.
QFont withInstalledFamily(QFont font)
{
    const QStringList installed = QFontDatabase::families();
    const QString wanted = font.family();
    for (const QString &family : QStringList{wanted} + QFont::substitutes(wanted)) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            font.setFamily(family);
            break;
        }
    }
    return font;
}

QFont windowFont()
{
    return withInstalledFamily(QFont(QStringLiteral("MS Sans Serif"), 8));
}

// The window as assistive tools see it: a frame (AT-SPI), a window (UI
// Automation), as Qt makes a main window or a dialog. A plain top-level
// widget would be a "filler", and Orca finds the status bar, the title and
// the default button only within the frame around the focus.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm1 *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {}
};

} // namespace

TForm1::TForm1(QWidget *parent, std::shared_ptr<TextClipboard> clipboard)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm1>())
    , clipboard(clipboard ? std::move(clipboard) : std::make_shared<SystemClipboard>())
{
    // The window's font, MS Sans Serif 8 points, is the application's, set
    // once at start (UseWindowFontEverywhere) rather than in Unit1.ui. The
    // window holds it as its own too: its fixed layout is drawn for that
    // font, and a desktop's platform theme (qt6ct, Plasma's) sets the
    // application's font to the desktop's once the program runs, which at
    // 10 or 11 points would clip every caption.
    setFont(windowFont());
    UseAccessibleInterface<TForm1, AccessibleForm>();
    ui->setupUi(this);
    ui->ListboxFriends->setFont(withInstalledFamily(ui->ListboxFriends->font()));
    Memo1 = ui->Memo1;
    Edit1 = ui->Edit1;
    Button1 = ui->Button1;
    ListboxFriends = ui->ListboxFriends;
    Label1 = ui->Label1;
    Image1 = ui->Image1;
    Image1->setPixmap(BuiltInImage(QStringLiteral(":/lumiko/status-icon.bmp"), "bmp"));
    Timer1 = new QTimer(this);
    Button2 = ui->Button2;
    Button3 = ui->Button3;
    LabelRemaining = ui->LabelRemaining;
    Label1->adjustSize(); // fitted to its text in whatever font the system gives
    // A small tool-like frame with only a close button, on an ordinary
    // window so that it keeps its taskbar entry.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    makePreview();
    connectEvents();
    connectTelling();
    Timer1->setInterval(PreviewRefreshPeriod);
    Timer1->start();
    Memo1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::makePreview()
{
    previewLines = std::make_unique<EditorLinesCache>(*Memo1);
    // The designed entry, made able to tell assistive tools the status lines.
    const std::unique_ptr<QListWidgetItem> designed(ListboxFriends->takeItem(0));
    previewEntry = new FriendEntryItem(*designed, [this] { return previewLines->lines(); });
    ListboxFriends->addItem(previewEntry);
    ListboxFriends->setItemDelegate(new OwnerDrawDelegate(
        Preview::ItemHeight,
        [this](QPainter &canvas, int index, const QRect &rect, QStyle::State state) {
            ListboxFriendsDrawItem(canvas, index, rect, state);
        },
        ListboxFriends));
}

void TForm1::connectEvents()
{
    connect(Button1, &QPushButton::clicked, this,
            [this] { RunReportingErrors(this, [this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { RunReportingErrors(this, [this] { Button2Click(Button2); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { RunReportingErrors(this, [this] { Button3Click(Button3); }); });
    // The preview follows every edit at once: its repaint is asked for here
    // and done with the editor's own, before the next frame. A relayout of
    // the editor (a new width or font, so new wrapping) counts as an edit.
    // The whole list is asked for, as the status can get or lose lines
    // below the item.
    const auto followEditor = [this] { ListboxFriends->viewport()->update(); };
    connect(Memo1->document(), &QTextDocument::contentsChanged, ListboxFriends, followEditor);
    connect(Memo1->document()->documentLayout(), &QAbstractTextDocumentLayout::update, ListboxFriends, followEditor);
    connect(Timer1, &QTimer::timeout, this, [this] { RunReportingErrors(this, [this] { Timer1Timer(Timer1); }); });
}

void TForm1::connectTelling()
{
    memoDescription = Memo1->accessibleDescription();
    announcer = new Announcer(this);
    connect(Memo1, &StatusMemo::textChanged, this, &TForm1::showRemaining);
    connect(Memo1, &StatusMemo::limitReached, this, &TForm1::announceLimit);
    showRemaining();

    // Assistive tools are told the list's current entry is focused for as
    // long as it is current; let it go with the focus (Tab makes it current again).
    // Tied to the list, not the window: the focus also moves while the
    // window is being destroyed.
    connect(qApp, &QApplication::focusChanged, ListboxFriends, [list = ListboxFriends](QWidget *old, QWidget *) {
        if (old == list)
            list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
}

void TForm1::UseWindowFontEverywhere()
{
    substituteWindowFont();
    QApplication::setFont(windowFont());
}

// Where the top-left corner of a frame of `outer` size goes for the window to
// sit in the middle of the whole desktop, all screens taken together.
static QPoint CentredCorner(const QSize &outer)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const WindowOrigin origin = DesktopCentre({desktop.x(), desktop.y(), desktop.width(), desktop.height()},
                                              outer.width(), outer.height());
    return {origin.left, origin.top};
}

void TForm1::showEvent(QShowEvent *event)
{
    // A Wayland client cannot place its windows: there the compositor does.
    if (!placed && !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // The whole frame in the middle of the desktop, as wide as the window
        // manager has told it is (see X11ShowWhenFrameKnown), so the window
        // appears in its place at once.
        placed = true;
        const std::optional<QMargins> known = X11FrameExtents(*this);
        const QMargins frame = known.value_or(QMargins());
        const QPoint corner = CentredCorner(size().grownBy(frame));
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
        // A window manager too slow to answer: centre the frame when it comes.
        centreWhenFramed = !known && QGuiApplication::platformName() == QLatin1String("xcb");
    }
    QWidget::showEvent(event);
}

void TForm1::AfterFirstFrame(std::function<void()> work)
{
    afterFirstFrame = std::move(work);
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The window's first paint belongs to its first frame; what is queued
    // here runs once that frame is on its way to the screen.
    if (afterFirstFrame)
        QMetaObject::invokeMethod(this, std::exchange(afterFirstFrame, {}), Qt::QueuedConnection);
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
    previewPainter.draw(Canvas, Rect, statusIcon, ListboxFriends->item(Index)->text(), previewLines->lines());
}

QRect TForm1::previewArea()
{
    QRect area = ListboxFriends->visualItemRect(ListboxFriends->item(0));
    area.setHeight(
        Preview::DrawnHeight(area.height(), int(previewLines->lines().size()), ListboxFriends->fontMetrics().height()));
    return area & ListboxFriends->viewport()->rect();
}

void TForm1::Timer1Timer(QObject *)
{
    // The entry is drawn afresh at every tick, changed or not, and a
    // selection lasts until then only.
    ListboxFriends->clearSelection();
    ListboxFriends->viewport()->repaint(previewArea());
    previewEntry->announceChangedLines();
}

void TForm1::Button3Click(QObject *)
{
    // Qt's label breaks lines at LF only.
    MessageDialog box(QMessageBox::NoIcon, FromUtf16(AboutTitle), FromUtf16(AboutTextWithBreaks(u"\n")), this);
    box.exec();
    // Not every X window manager hands the focus back when a modal box goes.
    // A Wayland compositor does, and lets no program take the focus without
    // a token; Qt 6.4 asking for one here can crash, the box's window still
    // being the focus window though it has no surface left.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        activateWindow();
}

void TForm1::Button2Click(QObject *)
{
    CopyCommand(Memo1->statusText(), *Edit1, *clipboard);
}

void TForm1::showRemaining()
{
    // QLabel tells assistive tools of its new name itself: the count is a
    // status they can follow, and read when they ask for the status bar.
    const int remaining = Memo1->remaining();
    LabelRemaining->setText(FromUtf16(RemainingCountText(remaining)));
    // The edit that brought it to nothing may yet be told as cut, which
    // says the count itself: the announcement waits for the end of the
    // edit's handling.
    if (AnnouncesCount(CountVoice::StatusBar, shownRemaining, remaining)) {
        countToAnnounce = remaining;
        QMetaObject::invokeMethod(this, &TForm1::announceCount, Qt::QueuedConnection);
    }
    shownRemaining = remaining;
    // What a cut or a refusal made the editor's description say holds until
    // the next edit, and is old news then. Qt's editor (6.4 and 6.8) says its
    // text changed also when none of it did: every input method event that
    // carries attributes is an edit block of its document, and an input
    // method may follow a commit with its emptied preedit a moment later.
    if (reason.goesWith(Utf16View(Memo1->statusText())))
        Memo1->setAccessibleDescription(memoDescription);
}

void TForm1::announceCount()
{
    // Not when a later edit has changed the count meanwhile: the count it
    // came to was decided on then.
    const int count = std::exchange(countToAnnounce, -1);
    if (count >= 0 && count == shownRemaining)
        announcer->announce(LabelRemaining, LabelRemaining->text());
}

void TForm1::announceLimit(const QString &message)
{
    // The core's words say what was refused or cut, why, and what is left.
    countToAnnounce = -1;
    reason.told(Utf16View(Memo1->statusText()));
    // The editor's description says it for as long as it is news, for a
    // screen reader asked where the user is (Orca's KP_Enter). A second
    // refusal in a row is told again, whether or not Qt sends an event for
    // a description set to what it already is.
    const bool sameAgain = Memo1->accessibleDescription() == message;
    if (sameAgain) {
        QAccessibleEvent again(Memo1, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&again);
    } else {
        Memo1->setAccessibleDescription(message);
    }
    // Heard as it happens, once. From Qt 6.8 the description's change
    // carries the new text, and a screen reader speaks it for the focused
    // editor (Orca 48); but Orca 47 and later drop a description that is the
    // same as the last, so a repeat is announced instead. Qt before 6.8 sends
    // the change with the object in place of the text, which Orca 43 rejects:
    // there every message is announced (a notification; Announcer.cpp).
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (sameAgain)
        announcer->announce(Memo1, message);
#else
    announcer->announce(Memo1, message);
#endif
}
