#pragma once

#include <QFont>
#include <QPixmap>
#include <QStaticText>
#include <QStringList>

#include <vector>

class QPainter;
class QPlainTextEdit;
class QPoint;
class QRect;

// The icon with every pixel of its bottom-left pixel's colour left out and
// its edge see-through as far as it was blended with white (the core's
// PremultipliedStatusIcon): over white it shows as the picture does, over a
// dark row with no pale rim.
QPixmap TransparentIcon(const QPixmap &icon);

// The status icon drawn for a device pixel ratio: the picture the window
// holds, or the one drawn at twice the size where the core's
// DoubleStatusIcon says so (from ratio 1.5 up, as on Windows).
QPixmap StatusIconAt(const QPixmap &standard, qreal ratio);

// The lines of an editor as it shows them: a line it wraps counts as several,
// broken where it breaks them, and a last line that is empty is not counted.
QStringList EditorLines(const QPlainTextEdit &editor);

// The editor's lines as EditorLines gives them, read again only when the
// editor's text, width, font or wrapping changed since the last reading.
class EditorLinesCache
{
public:
    explicit EditorLinesCache(const QPlainTextEdit &editor);

    const QStringList &lines();

private:
    struct Key {
        int revision = -1;
        int width = -1;
        int lineWrap = -1;
        int wordWrap = -1;
        QFont font;
        bool operator==(const Key &) const = default;
    };
    Key currentKey() const;

    const QPlainTextEdit &editor;
    Key key;
    QStringList cached;
};

// Draws one friends-list entry into `rect` with the painter's brush, pen and
// font: the status icon at (2, 2), the name in bold at (20, 4), and the
// status lines in the regular weight from (20, 20), 14 pixels apart.
// Positions are from the rect's top-left corner; text is placed by its
// top-left corner and drawn on cells of the brush's colour. Each text is
// laid out once and drawn from that layout until the text or the painter's
// font changes.
class FriendEntryPainter
{
public:
    void draw(QPainter &canvas, const QRect &rect, const QPixmap &icon, const QString &name,
              const QStringList &statusLines);

private:
    // Texts laid out in one font; laid out again when the font changes.
    struct Texts {
        QFont font;
        qreal cellHeight = -1; // of `font`, once asked for
        std::vector<QStaticText> texts;
        void draw(QPainter &canvas, const QStringList &strings, QPoint firstTopLeft, int pitch);
    };
    Texts name;
    Texts lines;
    QStringList nameList;
};
