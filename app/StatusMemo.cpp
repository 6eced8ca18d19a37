#include "StatusMemo.h"

#include "StatusLength.h"
#include "TextEditing.h"
#include "Utf16.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

#include <limits>

namespace {

// The text `data` offers: as Qt finds it, or else under text/plain with its
// charset named as UTF-8, in any case. Qt takes text/plain, UTF8_STRING and
// the like but not that name, which some programs offer alone.
std::optional<QString> OfferedText(const QMimeData *data)
{
    if (data == nullptr)
        return std::nullopt;
    if (data->hasText())
        return data->text();
    for (const QString &format : data->formats()) {
        QString name = format.toLower();
        name.remove(u' ');
        if (name == u"text/plain;charset=utf-8") {
            QByteArray bytes = data->data(format);
            // One closing NUL is no part of the text, as Qt reads UTF8_STRING.
            if (bytes.endsWith('\0'))
                bytes.chop(1);
            return QString::fromUtf8(bytes);
        }
    }
    return std::nullopt;
}

} // namespace

StatusMemo::StatusMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar is always there, greyed out while the whole text fits.
    QScrollBar *bar = verticalScrollBar();
    bar->setEnabled(false);
    connect(bar, &QScrollBar::rangeChanged, bar, [bar](int minimum, int maximum) { bar->setEnabled(maximum > minimum); });
}

QString StatusMemo::statusText() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

int StatusMemo::remaining() const
{
    return StatusRemaining(Utf16View(document()->toRawText()));
}

int StatusMemo::room() const
{
    const QTextCursor cursor = textCursor();
    return StatusRoom(Utf16View(document()->toRawText()), std::size_t(cursor.selectionStart()),
                      std::size_t(cursor.selectionEnd()));
}

QString StatusMemo::fitted(const QString &incoming, int room) const
{
    // A combining mark joins the letter before the cursor, and a regional
    // indicator may pair with one there: the line up to the cursor decides
    // where clusters start.
    const int start = textCursor().selectionStart();
    const QTextBlock block = document()->findBlock(start);
    const QString before = block.text().left(start - block.position());
    return FromUtf16(FitStatusInsert(Utf16View(incoming), room, Utf16View(before)));
}

StatusMemo::Taken StatusMemo::taken(const QString &incoming, const QString &fits) const
{
    if (fits.isEmpty() && !incoming.isEmpty())
        return Taken::Nothing;
    // Cut or not: the same text with no limit at all tells.
    const bool whole = fits.size() == incoming.size()
        || fits == FromUtf16(FitStatusInsert(Utf16View(incoming), std::numeric_limits<int>::max()));
    return whole ? Taken::Whole : Taken::Part;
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

    if (deleteByCluster(event)) {
        event->accept();
        return;
    }

    const bool lineBreak = event->matches(QKeySequence::InsertParagraphSeparator)
        || event->matches(QKeySequence::InsertLineSeparator);
    if (lineBreak) {
        if (room() < 2) {
            refuse();
            event->accept();
            return;
        }
        // Shift+Enter would put a line separator inside the paragraph; make
        // it the same line break as plain Enter.
        QKeyEvent plainEnter(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                             event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&plainEnter);
        event->setAccepted(plainEnter.isAccepted());
        return;
    }

    const QString text = event->text();
    // Any key text the text control might insert: printable characters, tab,
    // format characters such as a zero-width space, private use, surrogates.
    // Control characters it never inserts.
    const bool inserts = !text.isEmpty() && (text.at(0) == u'\t' || text.at(0).category() != QChar::Other_Control);
    if (inserts && fitted(text) != text) {
        // Past the limit, or a line or paragraph separator typed as a
        // character: insert what fits, line breaks made whole.
        insertFitting(text);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool StatusMemo::deleteByCluster(QKeyEvent *event)
{
    // Backspace and Delete by the core's rule, as the Windows editor does
    // them: Qt's Backspace takes one code point, which leaves half a flag or
    // an emoji family with a dangling joiner. At a line's edge they join the
    // lines, which is Qt's to do.
    const bool backspace = event->key() == Qt::Key_Backspace
        && (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    const bool del = event->matches(QKeySequence::Delete);
    QTextCursor cursor = textCursor();
    // A selection goes as Qt selected it: its ends are where Qt's caret
    // stops, between clusters.
    if ((!backspace && !del) || isReadOnly() || cursor.hasSelection())
        return false;
    const QTextBlock block = cursor.block();
    const QString line = block.text();
    const auto caret = std::size_t(cursor.positionInBlock());
    if (backspace ? caret == 0 : caret == std::size_t(line.size()))
        return false;
    const TextSelection selection{caret, caret};
    const TextRange gone = backspace ? BackspaceRange(Utf16View(line), selection) : DeleteRange(Utf16View(line), selection);
    cursor.setPosition(block.position() + int(gone.start));
    cursor.setPosition(block.position() + int(gone.end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(block.position() + int(CaretAfterDeletion(Utf16View(block.text()), gone.start)));
    setTextCursor(cursor);
    return true;
}

void StatusMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const QString fits = fitted(commit);
    if (fits == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent trimmed(event->preeditString(), event->attributes());
    trimmed.setCommitString(fits, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&trimmed);
    if (fits.size() < commit.size())
        refuse();
}

bool StatusMemo::canInsertFromMimeData(const QMimeData *source) const
{
    // Only text goes in: a drag of rich text alone is not taken for nothing.
    const std::optional<QString> text = OfferedText(source);
    return text && !text->isEmpty();
}

void StatusMemo::insertFromMimeData(const QMimeData *source)
{
    if (const std::optional<QString> text = OfferedText(source))
        insertFitting(*text);
}

void StatusMemo::insertFitting(const QString &incoming)
{
    const QString fits = fitted(incoming);
    lastInsert = taken(incoming, fits);
    if (fits.isEmpty()) {
        if (!incoming.isEmpty())
            refuse();
        return;
    }
    QMimeData plain;
    plain.setText(fits);
    QPlainTextEdit::insertFromMimeData(&plain);
}

void StatusMemo::refuse()
{
    QApplication::beep();
    emit limitReached();
}

StatusMemo::Taken StatusMemo::takenByDrop(const QDropEvent &event) const
{
    // Moving text within the editor frees its room first; anything else is
    // inserted beside the whole text, whatever is selected.
    const bool moveWithin = (event.source() == this || event.source() == viewport())
        && event.dropAction() == Qt::MoveAction;
    const int dropRoom = moveWithin ? room() : remaining();
    return taken(dragText, FromUtf16(FitStatusInsert(Utf16View(dragText), dropRoom)));
}

bool StatusMemo::answer(QDropEvent &event, Taken taken)
{
    if (!event.isAccepted() || taken == Taken::Whole)
        return false;
    if (refused(event, taken)) {
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
        return true;
    }
    // Allowed: the source lists a copy too (refused() saw to that).
    if (event.dropAction() == Qt::MoveAction)
        event.setDropAction(Qt::CopyAction);
    return false;
}

bool StatusMemo::refused(const QDropEvent &event, Taken taken)
{
    // A drop cut to fit is a copy, so the source keeps its text. A source
    // that allows a move alone cannot be answered so: the whole drop is
    // refused, and the user can paste instead.
    const bool movesOnly = event.dropAction() == Qt::MoveAction && !(event.possibleActions() & Qt::CopyAction);
    return taken == Taken::Nothing || (taken == Taken::Part && movesOnly);
}

void StatusMemo::answerDrag(QDragMoveEvent &event)
{
    // A drag refused is told once, as a refused key is: the user learns
    // at once that letting go here would do nothing.
    if (answer(event, takenByDrop(event)) && !dragRefusalTold) {
        dragRefusalTold = true;
        refuse();
    }
}

void StatusMemo::dragEnterEvent(QDragEnterEvent *event)
{
    dragText = OfferedText(event->mimeData()).value_or(QString());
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
    if (refused(*event, takenByDrop(*event))) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        if (!dragRefusalTold)
            refuse();
        dragText.clear();
        return;
    }
    lastInsert = Taken::Whole;
    QPlainTextEdit::dropEvent(event);
    answer(*event, lastInsert);
    dragText.clear();
}
