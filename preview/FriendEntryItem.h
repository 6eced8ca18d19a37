#pragma once

#include <QListWidgetItem>

#include <functional>

// The preview's one list entry. Besides its name it tells assistive tools
// the status lines drawn beneath it, read from the editor when asked.
class FriendEntryItem : public QListWidgetItem
{
public:
    using LinesSource = std::function<QStringList()>;

    FriendEntryItem(const QListWidgetItem &designed, LinesSource lines);

    QVariant data(int role) const override;
    QListWidgetItem *clone() const override;

    // Tells assistive tools that the entry's text changed, when the lines
    // differ from those they were last told of.
    void announceChangedLines();

private:
    LinesSource lines;
    QStringList announced;
};
