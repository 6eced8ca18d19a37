#include "AccessibleStatusMemo.h"

#include "StatusMemo.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The text an assistive tool sent with InsertText, as far as it goes. Qt's
// AT-SPI bridge (6.4 to 6.8) copies the text and resizes the copy to the
// length the tool named, without filling what it adds: a length past the
// text handed over the heap's leftovers as the tool's text. Growing a shared
// string copies it to new memory and ends the copy with a NUL at its old
// size; a D-Bus string never holds a NUL. So the tool's text ends at the
// first NUL, and nothing after it is read.
QString SentText(const QString &text)
{
    const qsizetype end = text.indexOf(QChar(u'\0'));
    return end < 0 ? text : text.left(end);
}

} // namespace

AccessibleStatusMemo::AccessibleStatusMemo(StatusMemo *memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{}

StatusMemo *AccessibleStatusMemo::memo() const
{
    return static_cast<StatusMemo *>(widget());
}

void *AccessibleStatusMemo::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleStatusMemo::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    if (memo()->isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    return state;
}

QString AccessibleStatusMemo::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return memo()->toPlainText();
    return QAccessibleWidget::text(type);
}

void AccessibleStatusMemo::setText(QAccessible::Text type, const QString &text)
{
    if (type == QAccessible::Value)
        memo()->toolReplaces(0, characterCount(), text);
    else
        QAccessibleWidget::setText(type, text);
}

QTextCursor AccessibleStatusMemo::cursorAt(int offset) const
{
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    return cursor;
}

QString AccessibleStatusMemo::text(int startOffset, int endOffset) const
{
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(std::clamp(endOffset, 0, characterCount()), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

int AccessibleStatusMemo::characterCount() const
{
    return memo()->document()->characterCount() - 1; // without the closing paragraph separator
}

std::pair<int, int> AccessibleStatusMemo::pieceAround(const QTextCursor &at,
                                                      QAccessible::TextBoundaryType boundaryType) const
{
    QTextCursor cursor = at;
    const auto between = [&cursor](QTextCursor::MoveOperation start, QTextCursor::MoveOperation end) {
        cursor.movePosition(start);
        const int first = cursor.position();
        cursor.movePosition(end);
        return std::pair{first, cursor.position()};
    };
    switch (boundaryType) {
    case QAccessible::CharBoundary: {
        const int first = cursor.position();
        cursor.movePosition(QTextCursor::NextCharacter);
        return {first, cursor.position()};
    }
    case QAccessible::WordBoundary:
        return between(QTextCursor::StartOfWord, QTextCursor::EndOfWord);
    case QAccessible::SentenceBoundary: {
        // Sentences end at a paragraph's end at the latest.
        const int inBlock = cursor.positionInBlock();
        const std::pair<int, int> block = between(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, cursor.block().text());
        finder.setPosition(inBlock);
        const bool starts = finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
        const qsizetype previous = starts ? inBlock : finder.toPreviousBoundary();
        finder.setPosition(inBlock);
        const qsizetype next = finder.toNextBoundary();
        return {previous < 0 ? block.first : block.first + int(previous),
                next < 0 ? block.second : block.first + int(next)};
    }
    case QAccessible::LineBoundary: // a line as the editor shows it, wrapped
        return between(QTextCursor::StartOfLine, QTextCursor::EndOfLine);
    case QAccessible::ParagraphBoundary:
        return between(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
    case QAccessible::NoBoundary:
        break;
    }
    return {0, characterCount()};
}

QString AccessibleStatusMemo::textOf(std::pair<int, int> piece, int *startOffset, int *endOffset) const
{
    *startOffset = piece.first;
    *endOffset = piece.second;
    return text(piece.first, piece.second);
}

QString AccessibleStatusMemo::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                           int *endOffset) const
{
    return textOf(pieceAround(cursorAt(offset), boundaryType), startOffset, endOffset);
}

QString AccessibleStatusMemo::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                               int *endOffset) const
{
    const std::pair<int, int> at = pieceAround(cursorAt(offset), boundaryType);
    if (at.first <= 0)
        return textOf({0, 0}, startOffset, endOffset);
    return textOf(pieceAround(cursorAt(at.first - 1), boundaryType), startOffset, endOffset);
}

QString AccessibleStatusMemo::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                              int *endOffset) const
{
    const std::pair<int, int> at = pieceAround(cursorAt(offset), boundaryType);
    return textOf(pieceAround(cursorAt(at.second), boundaryType), startOffset, endOffset);
}

int AccessibleStatusMemo::cursorPosition() const
{
    return memo()->textCursor().position();
}

void AccessibleStatusMemo::setCursorPosition(int position)
{
    memo()->setTextCursor(cursorAt(position));
}

int AccessibleStatusMemo::selectionCount() const
{
    return memo()->textCursor().hasSelection() ? 1 : 0;
}

void AccessibleStatusMemo::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = memo()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

void AccessibleStatusMemo::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = cursorAt(startOffset);
    cursor.setPosition(std::clamp(endOffset, 0, characterCount()), QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
}

void AccessibleStatusMemo::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleStatusMemo::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = memo()->textCursor();
    cursor.clearSelection();
    memo()->setTextCursor(cursor);
}

QRect AccessibleStatusMemo::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    // Where the caret would stand before the character, as the editor draws
    // it (wrapped and scrolled), as wide as the character in the editor's font.
    const QRect caret = memo()->cursorRect(cursorAt(offset));
    const int width = QFontMetrics(memo()->document()->defaultFont()).horizontalAdvance(text(offset, offset + 1));
    return {memo()->viewport()->mapToGlobal(caret.topLeft()), QSize(width, caret.height())};
}

int AccessibleStatusMemo::offsetAtPoint(const QPoint &point) const
{
    const QPoint inside = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(inside))
        return -1;
    return memo()->cursorForPosition(inside).position();
}

void AccessibleStatusMemo::scrollToSubstring(int, int)
{
    // A status is a few lines, shown whole but for the last of its longest;
    // Qt's own plain-text editor scrolls nowhere on this either.
}

QString AccessibleStatusMemo::attributes(int offset, int *startOffset, int *endOffset) const
{
    // Plain text: one font for all of it; the run is the paragraph.
    const int count = characterCount();
    if (offset == -2) // the caret, as IAccessible2 asks
        offset = cursorPosition();
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const QTextBlock block = memo()->document()->findBlock(offset);
    *startOffset = block.position();
    *endOffset = block.position() + std::max(int(block.text().size()), 1);
    const QFont font = memo()->document()->defaultFont();
    QString family = font.family();
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QString(u'\\') + special);
    QString found = QStringLiteral("font-family:\"%1\";").arg(family);
    if (font.pointSize() > 0)
        found += QStringLiteral("font-size:%1pt;").arg(font.pointSize());
    const bool bold = font.weight() > QFont::Normal;
    found += QStringLiteral("font-weight:%1;").arg(bold ? QLatin1String("bold") : QLatin1String("normal"));
    const QFont::Style style = font.style();
    found += QStringLiteral("font-style:%1;")
                 .arg(style == QFont::StyleItalic    ? QLatin1String("italic")
                      : style == QFont::StyleOblique ? QLatin1String("oblique")
                                                     : QLatin1String("normal"));
    if (block.textDirection() == Qt::RightToLeft)
        found += QStringLiteral("writing-mode:rl;");
    return found + QStringLiteral("text-position:baseline;text-align:left;");
}

void AccessibleStatusMemo::deleteText(int startOffset, int endOffset)
{
    memo()->toolReplaces(startOffset, endOffset, QString());
}

void AccessibleStatusMemo::insertText(int offset, const QString &text)
{
    memo()->toolInserts(offset, SentText(text));
}

void AccessibleStatusMemo::replaceText(int startOffset, int endOffset, const QString &text)
{
    memo()->toolReplaces(startOffset, endOffset, text);
}
