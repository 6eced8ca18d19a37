#include "FriendEntryItem.h"

FriendEntryItem::FriendEntryItem(const QListWidgetItem &designed, LinesSource lines)
    : QListWidgetItem(designed)
    , lines(std::move(lines))
{
}

QVariant FriendEntryItem::data(int role) const
{
    if (role == Qt::AccessibleTextRole)
        return (QStringList{text()} + lines()).join(u'\n');
    return QListWidgetItem::data(role);
}

QListWidgetItem *FriendEntryItem::clone() const
{
    return new FriendEntryItem(*this, lines);
}
