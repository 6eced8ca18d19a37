/*
 * A list item that answers the accessible text role with its name and the current status lines,
 * and other roles as the base class does. Lines are fetched through a callback, which must stay
 * callable as long as the item or a clone lives.
 */
#include "FriendEntryItem.h"

#include "PreviewRules.h"

#include <QAccessible>
#include <QListWidget>

FriendEntryItem::FriendEntryItem(const QListWidgetItem &designed, LinesSource lines)
    : QListWidgetItem(designed)
    , lines(std::move(lines))
{}

QVariant FriendEntryItem::data(int role) const
{
    if (role == Qt::AccessibleTextRole) {
        std::vector<std::u16string> shown;
        for (const QString &line : lines())
            shown.push_back(line.toStdU16String());
        return QString::fromStdU16String(Preview::FriendEntryText(text().toStdU16String(), shown));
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
    // Compared with the last announced lines, so repeated calls without a change raise no event.
    if (shown == announced)
        return;
    announced = std::move(shown);
    QAccessibleEvent event(list, QAccessible::NameChanged);
    event.setChild(list->row(this));
    QAccessible::updateAccessibility(&event);
}
