/*
 * Prepares the painter from the item's state, hands the drawing to a callback, then adds the focus
 * frame. The row height is fixed at construction, while the colours follow the selected and
 * enabled states.
 */
#include "OwnerDrawDelegate.h"

#include <QApplication>
#include <QPainter>

OwnerDrawDelegate::OwnerDrawDelegate(int itemHeight, DrawItem draw, QObject *parent)
    : QStyledItemDelegate(parent)
    , itemHeight(itemHeight)
    , draw(std::move(draw))
{}

void OwnerDrawDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal
                                                                                    : QPalette::Disabled;

    // The callback may change font, pen or brush freely; restore undoes it before the focus frame
    // and the next item are drawn.
    painter->save();
    painter->setFont(option.font);
    painter->setBrush(option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    draw(*painter, index.row(), option.rect, option.state);
    painter->restore();

    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Copies just the base part, such as rect, state and palette, since the two option types
        // differ beyond it.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Only the height is decided here; the width is passed back as given.
    return {option.rect.width(), itemHeight};
}
