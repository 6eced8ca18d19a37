/*
 * Shows a label to assistive tools as a status bar named by the label's text.
 */
#include "StatusCount.h"

#include "UseAccessibleInterface.h"

#include <QAccessibleWidget>

namespace {

class AccessibleStatusCount : public QAccessibleWidget
{
public:
    explicit AccessibleStatusCount(StatusCount *count)
        : QAccessibleWidget(count, QAccessible::StatusBar)
    {}

    QString text(QAccessible::Text type) const override
    {
        // Read from the label at each call, so the name follows every change of the count.
        if (type == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(type);
    }
};

} // namespace

StatusCount::StatusCount(QWidget *parent)
    : QLabel(parent)
{
    UseAccessibleInterface<StatusCount, AccessibleStatusCount>();
}
