#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Lets a list draw its items by hand, all of one height. Before `draw` runs
// the painter holds the list's font, a brush of the item's background (the
// highlight while the item is selected) and a pen of the matching text
// colour; after it, the focus rectangle is drawn when the item has the focus.
class OwnerDrawDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using DrawItem = std::function<void(QPainter &canvas, int index, const QRect &rect, QStyle::State state)>;

    OwnerDrawDelegate(int itemHeight, DrawItem draw, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int itemHeight;
    DrawItem draw;
};
