#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

// Has assistive tools see every `Widget` of the program through `Interface`
// (a QAccessibleWidget taking a Widget*): Qt asks each installed factory by
// class name. Called from Widget's constructor; installed with the first.
template <typename Widget, typename Interface>
void UseAccessibleInterface()
{
    static const bool installed = (QAccessible::installFactory(
                                       [](const QString &className, QObject *object) -> QAccessibleInterface * {
                                           if (className == QLatin1String(Widget::staticMetaObject.className()))
                                               if (auto *widget = qobject_cast<Widget *>(object))
                                                   return new Interface(widget);
                                           return nullptr;
                                       }),
                                   true);
    Q_UNUSED(installed);
}
