#pragma once

#include <QObject>
#include <QString>

// Tells assistive tools a short message as it happens, in the words given,
// once: what a refused key or a cut paste did, the count when it reaches
// nothing. Screen readers speak it whatever has the focus, without it
// becoming any control's name or text.
//
// How depends on Qt, and on what the screen readers of its time hear
// (Announcer.cpp): an announcement where Qt has one (6.8 and later);
// before that, a notification that shows itself for a moment, which Orca
// speaks as it shows.
class Announcer : public QObject
{
    Q_OBJECT

public:
    // `window`: the top-level widget the messages belong to.
    explicit Announcer(QWidget *window);

    // Tells `message`; `about` is the control it concerns (the editor, the count).
    void announce(QObject *about, const QString &message);
};

// One message as a notification shown in the window (Qt before 6.8: see
// Announcer.cpp); assistive tools read its words from it.
class AnnouncerNotice : public QObject
{
    Q_OBJECT

public:
    AnnouncerNotice(QWidget *window, const QString &message);

    QWidget *const window;
    const QString message;
};
