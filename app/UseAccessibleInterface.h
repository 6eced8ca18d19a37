#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>
#include <QString>

// Has assistive tools see every `Object` of the program (a widget, or a
// QObject they are to know of) through `Interface`, made from an Object*: Qt
// asks each installed factory by class name. Called from Object's
// constructor, or its owner's; installed with the first.
template<typename Object, typename Interface>
void UseAccessibleInterface()
{
    static const bool installed = (QAccessible::installFactory(
                                       [](const QString &className, QObject *object) -> QAccessibleInterface * {
                                           if (className == QLatin1String(Object::staticMetaObject.className()))
                                               if (auto *found = qobject_cast<Object *>(object))
                                                   return new Interface(found);
                                           return nullptr;
                                       }),
                                   true);
    Q_UNUSED(installed);
}
