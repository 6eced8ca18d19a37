#include "StatusCount.h"

#include <QAccessibleWidget>

namespace {

class AccessibleStatusCount : public QAccessibleWidget
{
public:
    explicit AccessibleStatusCount(StatusCount *count)
        : QAccessibleWidget(count, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface *accessibleStatusCount(const QString &className, QObject *object)
{
    if (className == QLatin1String(StatusCount::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleStatusCount(static_cast<StatusCount *>(object));
    return nullptr;
}

} // namespace

StatusCount::StatusCount(QWidget *parent)
    : QLabel(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleStatusCount), true);
    Q_UNUSED(factoryInstalled);
}
