#include "FriendEntryItem.h"

#include "PreviewRules.h"
#include "Utf16.h"

#include <QAccessible>
#include <QListWidget>

FriendEntryItem::FriendEntryItem(const QListWidgetItem &designed, LinesSource lines)
    : QListWidgetItem(designed)
    , lines(std::move(lines))
{
}

QVariant FriendEntryItem::data(int role) const
{
    if (role == Qt::AccessibleTextRole) {
        std::vector<std::u16string> shown;
        for (const QString &line : lines())
            shown.emplace_back(Utf16View(line));
        return FromUtf16(PreviewGeometry::FriendEntryText(Utf16View(text()), shown));
    }
    return QListWidgetItem::data(role);
}

QListWidgetItem *FriendEntryItem::clone() const
{
    return new FriendEntryItem(*this, lines);
}

void FriendEntryItem::announceChangedLines()
{
    QListWidget *list = listWidget();
    if (list == nullptr || !QAccessible::isActive())
        return;
    QStringList shown = lines();
    if (shown == announced)
        return;
    announced = std::move(shown);
    QAccessibleEvent event(list, QAccessible::NameChanged);
    event.setChild(list->row(this));
    QAccessible::updateAccessibility(&event);
}
