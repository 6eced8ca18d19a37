#include "StatusMemo.h"

#include "StatusLength.h"
#include "Utf16.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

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
    return StatusMaxLength - StatusLength(Utf16View(document()->toRawText()));
}

int StatusMemo::room() const
{
    return remaining() + StatusLength(Utf16View(textCursor().selectedText()));
}

QString StatusMemo::fitted(const QString &incoming) const
{
    return FromUtf16(FitStatusInsert(Utf16View(incoming), room()));
}

void StatusMemo::keyPressEvent(QKeyEvent *event)
{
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

void StatusMemo::insertFromMimeData(const QMimeData *source)
{
    if (source != nullptr && source->hasText())
        insertFitting(source->text());
}

void StatusMemo::insertFitting(const QString &incoming)
{
    const QString fits = fitted(incoming);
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
