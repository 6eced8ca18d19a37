#include "StatusMemo.h"

#include "AccessibleStatusMemo.h"
#include "Bell.h"
#include "StatusLength.h"
#include "UseAccessibleInterface.h"
#include "Utf16.h"
#include "WaylandSelection.h"
#include "X11Selection.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// The text `data` offers: as Qt finds it, or else under text/plain with its
// charset named as UTF-8, in any case. Qt takes text/plain, UTF8_STRING and
// the like but not that name, which some programs offer alone.
std::optional<QString> OfferedText(const QMimeData *data)
{
    if (data == nullptr)
        return std::nullopt;
    // Qt's text() on Wayland (6.4 to 6.8) asks the holder for
    // text/plain;charset=utf-8 and then, given nothing, for text/plain, each
    // read waiting up to a second: one type is asked for, once.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (data->hasText() && !wayland)
        return data->text();
    const QString type = OfferedTextType(data->formats());
    if (type.isEmpty())
        return std::nullopt;
    return OfferedTextOf(data->data(type));
}

// Which of the clipboard's selections `source` is, when another program
// holds it: a paste's, not a drop's nor the program's own.
std::optional<QClipboard::Mode> OthersSelection(const QMimeData *source)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (source == nullptr)
        return std::nullopt;
    if (source == clipboard->mimeData(QClipboard::Clipboard))
        return clipboard->ownsClipboard() ? std::nullopt : std::optional(QClipboard::Clipboard);
    if (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection))
        return clipboard->ownsSelection() ? std::nullopt : std::optional(QClipboard::Selection);
    return std::nullopt;
}

// What Qt read of an offer (OfferedText) as an offer read.
OfferRead ReadByQt(std::optional<QString> text)
{
    OfferRead read;
    if (text) {
        read.outcome = OfferRead::Outcome::Text;
        read.text = std::move(*text);
    }
    return read;
}

// The paste's patience, from now.
std::chrono::steady_clock::time_point PasteDeadline()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(PastePatienceMs);
}

} // namespace

StatusMemo::StatusMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    UseAccessibleInterface<StatusMemo, AccessibleStatusMemo>();
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar is always there, greyed out while the whole text fits.
    QScrollBar *bar = verticalScrollBar();
    bar->setEnabled(false);
    connect(bar, &QScrollBar::rangeChanged, bar,
            [bar](int minimum, int maximum) { bar->setEnabled(maximum > minimum); });
    // Whoever changes the document past this widget's own handlers and its
    // accessible interface (a program's setPlainText, the editor's undo) is
    // held to the same model, before anything else hears of the change.
    // Where it changed is told first (contentsChange), and the change is
    // judged once the document is done with it (contentsChanged): the
    // document is not to be changed again while it tells the first.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (!applying)
            // Two before one judging: where is not known.
            changed = changed ? ReportedChange{} : ReportedChange{position, removed, added};
    });
    connect(document(), &QTextDocument::contentsChanged, this, &StatusMemo::checkChange);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this] {
        silentOffer = nullptr;
        checkedOffer = nullptr;
    });
    X11FollowDrags(*this);
}

QString StatusMemo::statusText() const
{
    return FromUtf16(StatusTextOf(Utf16View(document()->toRawText()), LineBreakForm::ParagraphSeparator));
}

int StatusMemo::remaining() const
{
    return StatusRemaining(Utf16View(document()->toRawText()));
}

TextSelection StatusMemo::selection() const
{
    const QTextCursor cursor = textCursor();
    return {std::size_t(cursor.anchor()), std::size_t(cursor.position())};
}

EditAnswer StatusMemo::ask(const EditRequest &request, TextSelection selected) const
{
    const QString text = document()->toRawText();
    return AnswerInput(Utf16View(text), selected, request, LineBreakForm::ParagraphSeparator);
}

EditAnswer StatusMemo::put(const EditRequest &request)
{
    EditAnswer answer = ask(request);
    apply(answer);
    tell(answer);
    return answer;
}

void StatusMemo::apply(const EditAnswer &answer)
{
    QTextCursor cursor = textCursor();
    if (answer.changesText()) {
        applying = true;
        cursor.setPosition(int(answer.replaced.start));
        cursor.setPosition(int(answer.replaced.end), QTextCursor::KeepAnchor);
        // The paragraph separators of the replacement become blocks.
        cursor.insertText(FromUtf16(answer.replacement));
        // What is taken back of a character leaves nothing to undo: the
        // undo of that removal alone would bring the half back, as the
        // typing before it is a step of its own (Qt joins no removal to
        // typing). The Windows edit's one-step undo is emptied alike.
        if (answer.takesBack())
            document()->clearUndoRedoStacks();
        applying = false;
        approved = document()->toRawText();
    }
    cursor.setPosition(int(answer.selection.anchor));
    cursor.setPosition(int(answer.selection.caret), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void StatusMemo::tell(const EditAnswer &answer)
{
    if (!answer.tells())
        return;
    if (answer.rings())
        RingBell();
    emit limitReached(FromUtf16(answer.description));
}

void StatusMemo::toolInserts(int offset, const QString &text)
{
    if (isReadOnly() || text.isEmpty())
        return;
    const auto at = std::size_t(std::clamp<qsizetype>(offset, 0, document()->characterCount() - 1));
    putToolAnswer(ask({InputWay::OtherProgram, Utf16View(text)}, {at, at}));
}

void StatusMemo::toolReplaces(int start, int end, const QString &text)
{
    if (isReadOnly())
        return;
    const QString now = document()->toRawText();
    auto first = std::size_t(std::clamp<qsizetype>(std::min(start, end), 0, now.size()));
    auto last = std::size_t(std::clamp<qsizetype>(std::max(start, end), 0, now.size()));
    if (text.isEmpty()) {
        if (first == last)
            return;
        // Taken away only: it stands, as the model answers any deletion.
        const QString after = QString(now).remove(qsizetype(first), qsizetype(last - first));
        putToolAnswer(
            AnswerChangeMade(Utf16View(now), Utf16View(after), {first, last}, LineBreakForm::ParagraphSeparator));
    } else if (first == 0 && last == std::size_t(now.size())) {
        putToolAnswer(ask({InputWay::WholeText, Utf16View(text)}));
    } else {
        putToolAnswer(ask({InputWay::OtherProgram, Utf16View(text)}, {first, last}));
    }
}

void StatusMemo::putToolAnswer(const EditAnswer &answer)
{
    // A step of its own: Qt would join an insertion to the one before.
    QTextCursor step(document());
    step.beginEditBlock();
    apply(answer);
    step.endEditBlock();
    tell(answer);
    ensureCursorVisible();
}

void StatusMemo::checkChange()
{
    if (applying)
        return;
    const ReportedChange change = std::exchange(changed, std::nullopt).value_or(ReportedChange{});
    const QString now = document()->toRawText();
    if (now == approved)
        return;
    const EditAnswer answer = AnswerReportedChange(Utf16View(approved), Utf16View(now), change,
                                                   LineBreakForm::ParagraphSeparator);
    const QString allowed = FromUtf16(AppliedText(Utf16View(approved), answer));
    if (allowed != now) {
        // The change is taken back and the model's edit made in its place,
        // so that an undo takes back the whole of what went in, never
        // bringing back what the model left out. Judged as it is made, the
        // change is the document's last step of undo; but Qt makes one step
        // of an insertion and the one just before it, should they meet, and
        // a program's setPlainText leaves no step at all. Then the text as
        // the model allowed it is set again, the way a user's edit is: a
        // step of undo that leads back to what the undo brought, if any.
        applying = true;
        const bool undoable = document()->isUndoAvailable();
        if (undoable)
            document()->undo();
        if (document()->toRawText() != approved) {
            if (!undoable)
                document()->setUndoRedoEnabled(false); // nothing to undo is lost
            QTextCursor back(document());
            back.beginEditBlock();
            back.select(QTextCursor::Document);
            back.insertText(approved);
            back.endEditBlock();
            document()->setUndoRedoEnabled(true);
        }
        // A step of its own: Qt would join an insertion to the one before.
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        cursor.setPosition(int(answer.replaced.start));
        cursor.setPosition(int(answer.replaced.end), QTextCursor::KeepAnchor);
        cursor.insertText(FromUtf16(answer.replacement));
        cursor.endEditBlock();
        applying = false;
    }
    approved = allowed;
    tell(answer);
}

std::optional<EditKey> StatusMemo::editKey(const QKeyEvent &event) const
{
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Backspace && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier))
        return EditKey::Backspace;
    if (event.matches(QKeySequence::DeleteStartOfWord))
        return EditKey::WordBackspace;
    if (event.matches(QKeySequence::Delete))
        return EditKey::Delete;
    if (event.matches(QKeySequence::MoveToPreviousChar))
        return EditKey::Left;
    if (event.matches(QKeySequence::MoveToNextChar))
        return EditKey::Right;
    if (event.matches(QKeySequence::SelectPreviousChar))
        return EditKey::ShiftLeft;
    if (event.matches(QKeySequence::SelectNextChar))
        return EditKey::ShiftRight;
    return std::nullopt;
}

void StatusMemo::keyPressEvent(QKeyEvent *event)
{
    // Redo is the platform's Redo, and Ctrl+Y besides: Redo on Windows and in
    // most Polish users' hands, which Qt's Redo on Linux (Ctrl+Shift+Z) leaves out.
    static const QKeySequence ctrlY(Qt::CTRL | Qt::Key_Y);
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    if (event->matches(QKeySequence::Redo) || pressed == ctrlY) {
        redo();
        event->accept();
        return;
    }

    // Shift+F10 opens the context menu, as the Menu key does.
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), event->modifiers());
        contextMenuEvent(&menu);
        event->accept();
        return;
    }

    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (const std::optional<EditKey> key = editKey(*event)) {
        put({InputWay::Key, {}, *key});
        ensureCursorVisible();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        put({InputWay::Enter, {}});
        ensureCursorVisible();
        event->accept();
        return;
    }
    // One code point a key, as X sends what is typed: the model hears what
    // the keys before it left.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (const std::optional<EditAnswer> answer = typing.typedKey(Utf16View(document()->toRawText()), selection(),
                                                                 Utf16View(event->text()), control, tab,
                                                                 LineBreakForm::ParagraphSeparator)) {
        apply(*answer);
        tell(*answer);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void StatusMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The commit replaces the selection, or what the input method names
    // around the caret; the model decides what of it goes in. The preedit
    // that comes with it is Qt's to show.
    TextSelection selected = selection();
    if (event->replacementLength() > 0) {
        const auto start = std::size_t(std::max(0, textCursor().position() + event->replacementStart()));
        selected = {start, start + std::size_t(event->replacementLength())};
    }
    const EditAnswer answer = typing.answer(Utf16View(document()->toRawText()), selected, InputWay::InputMethod,
                                            Utf16View(commit), LineBreakForm::ParagraphSeparator);
    apply(answer);
    QInputMethodEvent preedit(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&preedit);
    tell(answer);
}

std::optional<OfferRead> StatusMemo::readItself(const QMimeData *source)
{
    // Qt reads another program's offer whole, however large (a gigabyte on
    // Wayland took over half a minute and 3 GB), and waits on its holder
    // past the paste's patience: on X11 up to 5 s for each of the two or
    // three requests a paste makes, the window frozen and nothing told. Read
    // here instead where the platform allows it, its first part within the
    // patience; this program's own selections are Qt's.
    const std::optional<QClipboard::Mode> mode = OthersSelection(source);
    if (!mode)
        return std::nullopt;
    const bool primary = *mode == QClipboard::Selection;
    if (std::optional<OfferRead> read = X11ReadOffer(primary ? X11Offer::Primary : X11Offer::Clipboard,
                                                     PasteDeadline()))
        return read;
    return ReadWaylandSelection(primary, source->formats(), PastePatienceMs);
}

OfferRead StatusMemo::pasted(const QMimeData *source) const
{
    // The menu's paste: its holder was asked as the menu opened.
    if (source != nullptr && source == std::exchange(checkedOffer, nullptr))
        return std::exchange(checkedRead, {});
    if (std::optional<OfferRead> read = readItself(source))
        return *read;
    OfferRead read;
    if (source != silentOffer)
        read = ReadByQt(readOffered(source));
    if (source != nullptr && source == silentOffer)
        read.outcome = OfferRead::Outcome::Unanswered;
    return read;
}

std::optional<QString> StatusMemo::readOffered(const QMimeData *source) const
{
    // Qt's Wayland plugin (6.4 to 6.8) gives up reading an offer after a
    // second, which is the paste's patience too, and gives an empty text,
    // saying nothing but a warning on standard error: an offer of text that
    // gave nothing only after so long was not answered. Where the program
    // reads the clipboard itself (readItself), its read's own outcome says.
    QElapsedTimer reading;
    reading.start();
    std::optional<QString> text = OfferedText(source);
    if (text && text->isEmpty() && reading.elapsed() >= SilentReadMs)
        silentOffer = source;
    return text;
}

OfferRead StatusMemo::dragged(const QDragEnterEvent &event)
{
    // Another program's drag is read as its paste would be: Qt would read
    // all of it (a GTK source's 1 GB froze the window for 13 s and gave
    // nothing), waiting 5 s a request.
    std::optional<OfferRead> read;
    if (event.source() == nullptr)
        read = X11ReadOffer(X11Offer::Drag, PasteDeadline());
    dragReadItself = read.has_value();
    return read ? *read : ReadByQt(OfferedText(event.mimeData()));
}

OfferRead StatusMemo::dropped(const QMimeData *source) const
{
    return dragReadItself && source == dragData ? drag : ReadByQt(OfferedText(source));
}

bool StatusMemo::canInsertFromMimeData(const QMimeData *source) const
{
    // Only text goes in: a drag of rich text alone is not taken for nothing.
    // The menu's paste is offered only when the clipboard answers with text
    // (read as a paste reads it, its first part, within the patience).
    if (dragReadItself && source == dragData)
        return drag.outcome == OfferRead::Outcome::Text && !drag.text.isEmpty();
    OfferRead read = pasted(source);
    const bool text = read.outcome == OfferRead::Outcome::Text && !read.text.isEmpty();
    if (text && source == QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        checkedOffer = source;
        checkedRead = std::move(read);
    }
    return text;
}

void StatusMemo::insertFromMimeData(const QMimeData *source)
{
    // Ctrl+V, Shift+Insert, the menu's paste, the middle button and a drop
    // all come here.
    const OfferRead read = dropping ? dropped(source) : pasted(source);
    if (read.outcome == OfferRead::Outcome::Unanswered && !dropping) {
        // Nothing came: told as the core words it.
        const EditAnswer nothing = AnswerUnansweredPaste(Utf16View(document()->toRawText()), selection());
        apply(nothing);
        tell(nothing);
        return;
    }
    if (read.outcome != OfferRead::Outcome::Text)
        return;
    EditRequest request{dropping ? InputWay::Drop : InputWay::Paste, Utf16View(read.text)};
    request.offerGoesOn = read.goesOn;
    if (dropping) {
        // Told once the drop is over: Qt's drop is one edit, whose change
        // is announced (and the count's listeners heard) only as it ends.
        dropAnswerTold = ask(request);
        apply(dropAnswerTold);
    } else {
        put(request);
    }
    ensureCursorVisible();
}

EditAnswer StatusMemo::dropAnswer(const QDropEvent &event) const
{
    const bool movesOwnSelection = (event.source() == this || event.source() == viewport())
                                   && event.dropAction() == Qt::MoveAction;
    const auto at = std::size_t(cursorForPosition(event.position().toPoint()).position());
    EditRequest request{InputWay::Drop, Utf16View(drag.text)};
    request.offerGoesOn = drag.goesOn;
    return ask(request, DropPlace(selection(), at, movesOwnSelection));
}

DropTaking StatusMemo::taking(const QDropEvent &event, Telling taken)
{
    return TakeDrop(taken, event.dropAction() == Qt::MoveAction, event.possibleActions() & Qt::CopyAction);
}

bool StatusMemo::answer(QDropEvent &event, Telling taken)
{
    if (!event.isAccepted())
        return false;
    switch (taking(event, taken)) {
    case DropTaking::Refused:
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
        return true;
    case DropTaking::AsCopy:
        event.setDropAction(Qt::CopyAction);
        return false;
    case DropTaking::AsOffered:
        return false;
    }
    return false;
}

void StatusMemo::answerDrag(QDragMoveEvent &event)
{
    // A drag refused is told once, as a refused key is: the user learns
    // at once that letting go here would do nothing.
    const EditAnswer taken = dropAnswer(event);
    if (answer(event, taken.telling) && !dragRefusalTold) {
        dragRefusalTold = true;
        tell(taken);
    }
}

void StatusMemo::dragEnterEvent(QDragEnterEvent *event)
{
    dragData = event->mimeData();
    drag = dragged(*event);
    dragRefusalTold = false;
    QPlainTextEdit::dragEnterEvent(event);
    answerDrag(*event);
}

void StatusMemo::dragMoveEvent(QDragMoveEvent *event)
{
    QPlainTextEdit::dragMoveEvent(event);
    answerDrag(*event);
}

void StatusMemo::dropEvent(QDropEvent *event)
{
    // A source may drop although it was told no; nothing goes in then.
    const EditAnswer taken = dropAnswer(*event);
    if (taking(*event, taken.telling) == DropTaking::Refused) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        if (!dragRefusalTold)
            tell(taken);
        forgetDrag();
        return;
    }
    dropAnswerTold = {};
    dropping = true;
    QPlainTextEdit::dropEvent(event);
    dropping = false;
    answer(*event, dropAnswerTold.telling);
    tell(dropAnswerTold);
    forgetDrag();
}

void StatusMemo::forgetDrag()
{
    dragData = nullptr;
    drag = {};
    dragReadItself = false;
}
