#pragma once

#include <QAccessibleWidget>

class StatusMemo;
class QTextCursor;

// The status editor as assistive tools see it: what Qt's own interface for a
// plain-text editor gives them (an editable text of several lines, its name
// and description, its text read by character, word, sentence, line and
// paragraph, the caret, the selection, where each character is drawn), with
// their writes handed to the editor's model before its document takes any of
// them. Qt's interface inserts a tool's whole text into the document and lays
// it out before any handler of the editor can judge it: 10 MB kept the window
// frozen for minutes, and U+FDD0 and U+FDD1 became line breaks on the way.
class AccessibleStatusMemo : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleStatusMemo(StatusMemo *memo);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;

    // Text: offsets count the document's characters, a line break one.
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    int selectionCount() const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // Writes, each put to the editor's model.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    StatusMemo *memo() const;
    // The editor's cursor at `offset`, kept within the text.
    QTextCursor cursorAt(int offset) const;
    // The piece of `boundaryType` around the cursor's place: [first, second).
    std::pair<int, int> pieceAround(const QTextCursor &cursor, QAccessible::TextBoundaryType boundaryType) const;
    QString textOf(std::pair<int, int> piece, int *startOffset, int *endOffset) const;
};
