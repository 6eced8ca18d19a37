#include "FriendEntry.h"
#include "StatusMemo.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <functional>

namespace {

const QColor Paper(255, 255, 255);
const QColor Ink(0, 0, 0);
const QColor Highlight(0, 0, 200);
constexpr QPoint Origin(7, 30); // the item's top-left corner, away from the image's edges

QFont previewFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    return font;
}

QPixmap statusIcon()
{
    return QPixmap(QStringLiteral(":/lumiko/status-icon.bmp"));
}

QImage render(const QStringList &lines, const QColor &background = Paper, const QString &name = "Podgląd xD",
              const QFont &font = previewFont())
{
    QImage image(260, 340, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter canvas(&image);
    canvas.setFont(font);
    canvas.setBrush(background);
    canvas.setPen(Ink);
    FriendEntryPainter().draw(canvas, QRect(Origin, QSize(221, 150)), TransparentIcon(statusIcon()), name, lines);
    return image;
}

// Rows (relative to the item's top) in which the band from x = 20 on holds ink.
QList<int> inkedRows(const QImage &image, int fromRow, int toRow)
{
    QList<int> rows;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = Origin.x() + 20; x < image.width(); ++x) {
            if (qGray(image.pixel(x, Origin.y() + y)) < 128) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

int inkCount(const QImage &image, int fromRow, int toRow)
{
    int count = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = Origin.x() + 20; x < image.width(); ++x)
            count += qGray(image.pixel(x, Origin.y() + y)) < 128;
    return count;
}

QList<int> shifted(QList<int> rows, int by)
{
    for (int &row : rows)
        row += by;
    return rows;
}

// The status icon's pictures as their files hold them.
QImage keyedPicture(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

bool whiteAt(const QImage &picture, int x, int y)
{
    return !picture.rect().contains(x, y) || picture.pixel(x, y) == qRgb(255, 255, 255);
}

// Whether white, or the picture's end, is one of the eight pixels around (x, y).
bool besideWhite(const QImage &picture, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && whiteAt(picture, x + dx, y + dy))
                return true;
    return false;
}

// Each channel's highest among the sun's own pixels (those with no white
// beside them) nearest (x, y): in the nearest square ring around it that
// holds any.
QRgb lightestOwnColourNearest(const QImage &picture, int x, int y)
{
    for (int r = 1; r < picture.width() + picture.height(); ++r) {
        int red = -1, green = -1, blue = -1;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const int u = x + dx, v = y + dy;
                if (whiteAt(picture, u, v) || besideWhite(picture, u, v))
                    continue;
                red = qMax(red, qRed(picture.pixel(u, v)));
                green = qMax(green, qGreen(picture.pixel(u, v)));
                blue = qMax(blue, qBlue(picture.pixel(u, v)));
            }
        }
        if (red >= 0)
            return qRgb(red, green, blue);
    }
    return qRgb(255, 255, 255);
}

// The icon's device pixels as the entry draws them at `ratio` on `background`.
QImage drawnIcon(qreal ratio, const QColor &background)
{
    QImage image(QSize(260, 340) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::gray);
    QPainter canvas(&image);
    canvas.setFont(previewFont());
    canvas.setBrush(background);
    canvas.setPen(Ink);
    FriendEntryPainter().draw(canvas, QRect(Origin, QSize(221, 150)),
                              TransparentIcon(StatusIconAt(statusIcon(), ratio)), "Podgląd xD", {});
    canvas.end();
    return image.copy(QRect((Origin + QPoint(2, 2)) * ratio, QSize(15, 18) * ratio));
}

void ratios()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("picture");
    QTest::newRow("standard") << 1.0 << ":/lumiko/status-icon.bmp";
    QTest::newRow("double density") << 2.0 << ":/lumiko/status-icon@2x.bmp";
}

} // namespace

class FriendEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyStatusShowsIconAndNameOnly()
    {
        const QImage image = render({});
        QVERIFY(!inkedRows(image, 4, 18).isEmpty());
        QVERIFY(inkedRows(image, 19, 150).isEmpty());
        // The whole item is filled with the brush, outside it nothing is touched.
        QCOMPARE(image.pixelColor(Origin + QPoint(220, 149)), Paper);
        QCOMPARE(image.pixelColor(Origin + QPoint(220, 150)), QColor(Qt::gray));
    }

    void textIsPlacedByItsTopLeftCorner()
    {
        const QImage image = render({"Hh"});
        const QList<int> name = inkedRows(image, 0, 19);
        const QList<int> line = inkedRows(image, 19, 40);
        QVERIFY(!name.isEmpty());
        QVERIFY(name.first() >= 4);
        QVERIFY(name.last() < 4 + QFontMetrics(previewFont()).height());
        QVERIFY(line.first() >= 20);
        QVERIFY(line.last() < 20 + 14);
    }

    void linesAreFourteenPixelsApart()
    {
        QStringList lines;
        for (int k = 0; k < 10; ++k)
            lines << "Hx";
        const QImage image = render(lines);
        const QList<int> first = inkedRows(image, 20, 34);
        QVERIFY(!first.isEmpty());
        for (int k = 1; k < 10; ++k)
            QCOMPARE(inkedRows(image, 20 + 14 * k, 34 + 14 * k), shifted(first, 14 * k));
    }

    void nineLinesFitInTheItem()
    {
        QStringList lines;
        for (int k = 0; k < 9; ++k)
            lines << "Hx";
        const QImage image = render(lines);
        QVERIFY(!inkedRows(image, 132, 146).isEmpty()); // the ninth line, from 132
        QVERIFY(inkedRows(image, 146, 200).isEmpty());  // nothing of it below the item's last rows
    }

    // Each line stands on its cell of the background, which covers the foot
    // of the line above wherever the font is taller than the 14 pixels: here
    // a font tall enough that a descender always reaches the next line.
    void aLineCoversTheFootOfTheLineAbove()
    {
        QFont tall = previewFont();
        tall.setPixelSize(22);
        const QImage one = render({"y"}, Paper, "Podgląd xD", tall);
        const QImage two = render({"y", "y"}, Paper, "Podgląd xD", tall);
        const int nextLine = 20 + 14;
        QVERIFY2(inkCount(one, nextLine, nextLine + 3) > 0, "the descender does not reach the next line");
        QCOMPARE(inkCount(two, nextLine, nextLine + 3), 0);
        QVERIFY(inkCount(two, nextLine, nextLine + 14) > 0); // the second line itself is there
    }

    void nameIsBoldAndStatusLinesAreNot()
    {
        const QImage image = render({"Podgląd xD", "**Podgląd xD**"});
        const int name = inkCount(image, 4, 20);
        const int sameWords = inkCount(image, 20, 34);
        QVERIFY2(name > sameWords * 11 / 10, qPrintable(QString("name %1, line %2").arg(name).arg(sameWords)));
    }

    void iconOverWhiteIsItsPicture_data() { ratios(); }
    void iconOverWhiteIsItsPicture()
    {
        // Every device pixel of the icon is its own pixel of the picture for
        // that density (at 2, the one drawn at twice the size, not the small
        // one doubled), give or take 1 of blending.
        QFETCH(qreal, ratio);
        QFETCH(QString, picture);
        const QImage own = keyedPicture(picture);
        const QImage drawn = drawnIcon(ratio, Paper);
        QCOMPARE(drawn.size(), own.size());
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = own.pixel(x, y);
                QVERIFY2(qAbs(qRed(a) - qRed(b)) <= 1 && qAbs(qGreen(a) - qGreen(b)) <= 1
                             && qAbs(qBlue(a) - qBlue(b)) <= 1,
                         qPrintable(QString("(%1, %2): %3 for %4").arg(x).arg(y).arg(a, 0, 16).arg(b, 0, 16)));
            }
        }
    }

    void iconShowsTheRowThroughItsWhite_data() { ratios(); }
    void iconShowsTheRowThroughItsWhite()
    {
        QFETCH(qreal, ratio);
        QFETCH(QString, picture);
        const QImage own = keyedPicture(picture);
        const QImage drawn = drawnIcon(ratio, Highlight);
        int seeThrough = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                // The row where the picture is white; the sun as it is away from its edge.
                if (whiteAt(own, x, y)) {
                    QCOMPARE(drawn.pixelColor(x, y), Highlight);
                    ++seeThrough;
                } else if (!besideWhite(own, x, y)) {
                    QCOMPARE(drawn.pixelColor(x, y), own.pixelColor(x, y));
                }
            }
        }
        QVERIFY(seeThrough > 0);
    }

    void iconHasNoPaleRimOnADarkRow_data() { ratios(); }
    void iconHasNoPaleRimOnADarkRow()
    {
        // Breeze Dark's view background. Each pixel of the sun's edge is no
        // lighter, channel by channel, than the row or the sun's own colours
        // nearest it allow (the rays are a little bluer than the disc: 16).
        QFETCH(qreal, ratio);
        QFETCH(QString, picture);
        const QColor row(0x23, 0x26, 0x29);
        const QImage own = keyedPicture(picture);
        const QImage drawn = drawnIcon(ratio, row);
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                if (whiteAt(own, x, y) || !besideWhite(own, x, y))
                    continue;
                const QRgb sun = lightestOwnColourNearest(own, x, y);
                const QRgb rim = drawn.pixel(x, y);
                QVERIFY2(qRed(rim) <= qMax(row.red(), qRed(sun)) + 16
                             && qGreen(rim) <= qMax(row.green(), qGreen(sun)) + 16
                             && qBlue(rim) <= qMax(row.blue(), qBlue(sun)) + 16,
                         qPrintable(QString("(%1, %2): %3 beside %4").arg(x).arg(y).arg(rim, 0, 16).arg(sun, 0, 16)));
            }
        }
    }

    void editorLinesFollowTheEditorsWrapping()
    {
        StatusMemo memo;
        memo.resize(389, 149);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));

        QCOMPARE(EditorLines(memo), QStringList());
        memo.setPlainText("ab\ncd");
        QCOMPARE(EditorLines(memo), (QStringList{"ab", "cd"}));
        memo.setPlainText("ab\n");
        QCOMPARE(EditorLines(memo), QStringList{"ab"}); // no line until something is typed on it
        memo.setPlainText("ab\n\n");
        QCOMPARE(EditorLines(memo), (QStringList{"ab", ""}));

        const QString longLine = "slowo slowo slowo slowo slowo slowo slowo slowo slowo slowo slowo";
        memo.setPlainText(longLine + "\nkon"); // 70 characters, all the editor holds
        const QTextLayout *layout = memo.document()->firstBlock().layout();
        QVERIFY(layout->lineCount() >= 2);
        const QStringList lines = EditorLines(memo);
        QCOMPARE(lines.size(), layout->lineCount() + 1);
        QCOMPARE(lines.first().size(), layout->lineAt(0).textLength());
        QCOMPARE(lines.mid(0, layout->lineCount()).join(QString()), longLine);
        QCOMPARE(lines.last(), QString("kon"));
    }

    // The kept lines are read again after anything that changes what the
    // editor shows: its text, its width, its font.
    void cachedLinesFollowTheEditor()
    {
        StatusMemo memo;
        memo.resize(389, 149);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        EditorLinesCache cache(memo);
        QCOMPARE(cache.lines(), QStringList());

        const QList<std::function<void()>> changes{
            [&] { memo.setPlainText("slowo slowo slowo slowo slowo slowo\nkoniec"); },
            [&] { memo.setPlainText("slowo slowo slowo slowo slowo slowo\nkonie"); },
            [&] { memo.resize(200, 149); },
            [&] { memo.setFont(QFont(memo.font().family(), 30)); },
            [&] { QTest::keyClicks(&memo, "x"); },
        };
        QStringList before = cache.lines();
        for (const auto &change : changes) {
            change();
            QVERIFY2(EditorLines(memo) != before, qPrintable(EditorLines(memo).join("|"))); // each change shows
            QCOMPARE(cache.lines(), EditorLines(memo));
            before = cache.lines();
        }
    }
};

QTEST_MAIN(FriendEntryTest)
#include "FriendEntryTest.moc"
