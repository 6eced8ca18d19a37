#include "ResultField.h"

#include "UseAccessibleInterface.h"

#include <QAccessibleWidget>
#include <QFontMetrics>

namespace {

class AccessibleResultField : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit AccessibleResultField(ResultField *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return field()->text();
        return QAccessibleWidget::text(type);
    }

    // Text interface: the field's text, caret and selection.
    QString text(int startOffset, int endOffset) const override
    {
        return startOffset > endOffset ? QString() : field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = field()->selectionEnd();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    QRect characterRect(int offset) const override
    {
        const QRect rect = field()->characterRect(offset);
        return rect.isEmpty() ? rect : QRect(field()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    ResultField *field() const { return static_cast<ResultField *>(widget()); }
};

} // namespace

ResultField::ResultField(QWidget *parent)
    : QLineEdit(parent)
{
    UseAccessibleInterface<ResultField, AccessibleResultField>();
}

void ResultField::focusInEvent(QFocusEvent *event)
{
    // Tabbed onto, QLineEdit selects all of its text (Qt 6.4 to 6.8), and
    // tells assistive tools of the caret and the selection that moves before
    // it tells them of the focus. Orca takes a caret moving in another
    // object for the focus moving there silently and, when the focus comes,
    // has nothing new to say: with text, the selection it reads out gives the
    // text at least; on the empty field, Tab said nothing at all. There is
    // nothing to select in an empty field: it takes the focus as from a
    // click, which moves no caret, and the focus is spoken, name and all.
    if (text().isEmpty() && event->reason() != Qt::MouseFocusReason) {
        QFocusEvent quiet(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&quiet);
        return;
    }
    QLineEdit::focusInEvent(event);
}

QRect ResultField::characterRect(int offset) const
{
    const QString shown = text();
    if (offset < 0 || offset >= shown.size())
        return {};
    // The caret is where Qt really draws the text (scrolled or not); the
    // character is that far from it as the text before them differs.
    const QFontMetrics metrics(font());
    const QRect caret = cursorRect();
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset))
                  - metrics.horizontalAdvance(shown.left(cursorPosition()));
    return {x, caret.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height()};
}
