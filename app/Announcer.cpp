#include "Announcer.h"

#include "UseAccessibleInterface.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
namespace {

using Notice = AnnouncerNotice;

// One message, as assistive tools see it: a notification (AT-SPI's
// "notification" role) in the window, named with the message, that has no
// place on the screen. Orca (43 and later) speaks a notification the moment
// it shows, and keeps it in its list of notifications.
class AccessibleNotice : public QAccessibleObject
{
public:
    explicit AccessibleNotice(Notice *notice)
        : QAccessibleObject(notice)
    {}

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(notice()->window); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? notice()->message : QString();
    }

private:
    Notice *notice() const { return static_cast<Notice *>(object()); }
};

// The last notices are kept, each with its own words, for a screen reader
// that reads one a little after it showed, when the next may have come.
constexpr int KeptNotices = 16;

} // namespace
#endif

Announcer::Announcer(QWidget *window)
    : QObject(window)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    UseAccessibleInterface<AnnouncerNotice, AccessibleNotice>();
#endif
}

void Announcer::announce(QObject *about, const QString &message)
{
    if (!QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // AT-SPI's announcement (object:announcement), UI Automation's
    // notification: what screen readers speak as it comes (Orca 46 and later).
    QAccessibleAnnouncementEvent event(about, message);
    QAccessible::updateAccessibility(&event);
#else
    // Qt before 6.8 has no announcement. Its AT-SPI bridge (6.4) sends a
    // change of a description or a name with the object in place of the new
    // text, which Orca 43 rejects ("bad content sent to speak()"), and Orca
    // speaks a label's or a status bar's new name only when it has the
    // focus. What it does speak whatever has the focus is a notification
    // that shows: object:state-changed:showing, which the bridge sends for
    // ObjectShow with the object, as that event should.
    Q_UNUSED(about);
    auto *window = static_cast<QWidget *>(parent());
    auto *notice = new Notice(window, message);
    const QList<Notice *> notices = window->findChildren<Notice *>(Qt::FindDirectChildrenOnly);
    for (qsizetype old = 0; old < notices.size() - KeptNotices; ++old)
        delete notices[old];
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

AnnouncerNotice::AnnouncerNotice(QWidget *window, const QString &message)
    : QObject(window)
    , window(window)
    , message(message)
{}
