/*
 * Draws a list entry from an icon, a name and status lines, and prepares those inputs.
 * StatusIconAt picks the picture for a pixel ratio and TransparentIcon makes its background
 * see-through. EditorLines reads text as an editor wraps it, and EditorLinesCache repeats that
 * only when its key changes. FriendEntryPainter keeps laid-out texts between draws, so one painter
 * object should live across repaints.
 */
#include "FriendEntry.h"

#include "BuiltInImage.h"
#include "PreviewGeometry.h"
#include "PreviewRules.h"
#include "StatusIconAlpha.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr QPoint point(Preview::Offset offset)
{
    return {offset.x, offset.y};
}

} // namespace

void FriendEntryPainter::Texts::draw(QPainter &canvas, const QStringList &strings, QPoint firstTopLeft, int pitch)
{
    const QFont &current = canvas.font();
    const bool relayout = current != font;
    if (relayout) {
        font = current;
        // A negative height means not measured yet; the loop measures the new font at the first
        // string it draws.
        cellHeight = -1;
    }
    // The vector only grows, so layouts past the end of a shorter list are kept for reuse.
    if (texts.size() < std::size_t(strings.size()))
        texts.resize(std::size_t(strings.size()));
    QPoint topLeft = firstTopLeft;
    // String k stands k * pitch below the first: with a pitch of 14 and a first top of 20, the
    // third is at 48. Going downwards matters, because each cell paints over the foot of the one
    // before.
    for (qsizetype k = 0; k < strings.size(); ++k, topLeft.ry() += pitch) {
        QStaticText &text = texts[std::size_t(k)];
        if (relayout || text.text() != strings[k]) {
            text.setText(strings[k]);
            text.setTextFormat(Qt::PlainText);
            text.prepare(canvas.transform(), font);
        }
        // Text stands on a cell of the brush's colour, which covers the foot
        // of the line above where the font is taller than the pitch.
        if (cellHeight < 0)
            cellHeight = QFontMetricsF(font).height();
        canvas.fillRect(QRectF(topLeft, QSizeF(text.size().width(), cellHeight)), canvas.brush());
        canvas.drawStaticText(topLeft, text);
    }
}

void FriendEntryPainter::draw(QPainter &canvas, const QRect &rect, const QPixmap &icon, const QString &entryName,
                              const QStringList &statusLines)
{
    const QPoint origin = rect.topLeft();
    canvas.fillRect(rect, canvas.brush());
    canvas.drawPixmap(origin + point(Preview::Icon), icon);

    // The one-element list is kept as a member, so an unchanged name builds no new list on a
    // repaint.
    if (nameList.size() != 1 || nameList.first() != entryName)
        nameList = QStringList{entryName};
    const QFont regular = canvas.font();
    QFont bold = regular;
    bold.setBold(true);
    // Texts::draw takes its font from the canvas, so bold must be set before the name is drawn and
    // the regular font put back before the lines. Separate Texts objects keep the two fonts from
    // undoing each other's layouts.
    canvas.setFont(bold);
    name.draw(canvas, nameList, origin + point(Preview::Name), 0);
    canvas.setFont(regular);

    lines.draw(canvas, statusLines, origin + point(Preview::FirstLine), Preview::LinePitch);
}

QPixmap TransparentIcon(const QPixmap &icon)
{
    if (icon.isNull())
        return icon;
    // RGB32 gives one 32-bit value per pixel whatever the icon's own depth, which the cast to QRgb
    // below relies on.
    const QImage keyed = icon.toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint32_t> rgb;
    rgb.reserve(std::size_t(keyed.width()) * std::size_t(keyed.height()));
    for (int y = 0; y < keyed.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(keyed.constScanLine(y));
        // Rows are packed without gaps, so pixel (x, y) ends up at index y * width + x.
        rgb.insert(rgb.end(), row, row + keyed.width());
    }
    const Preview::PremultipliedPicture picture = Preview::PremultipliedStatusIcon(keyed.width(), keyed.height(), rgb);
    if (picture.pixels.empty())
        return icon;
    // Both hold each pixel as 0xAARRGGBB, premultiplied.
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixels.data() + std::size_t(y) * std::size_t(picture.width), picture.width,
                    reinterpret_cast<QRgb *>(image.scanLine(y)));
    QPixmap transparent = QPixmap::fromImage(std::move(image));
    // A pixmap made from the new image has ratio 1; without this, an icon of ratio 2 would be
    // drawn twice as large.
    transparent.setDevicePixelRatio(icon.devicePixelRatio());
    return transparent;
}

QPixmap StatusIconAt(const QPixmap &standard, qreal ratio)
{
    if (!Preview::DoubleStatusIcon(qRound(ratio * Preview::DesignDpi)))
        return standard;
    QPixmap doubled = BuiltInImage(QStringLiteral(":/lumiko/status-icon@2x.bmp"), "bmp");
    if (doubled.isNull())
        return standard;
    // At ratio 2 a picture 32 pixels wide takes up 16 units, so the layout stays the same.
    doubled.setDevicePixelRatio(2.0);
    return doubled;
}

QStringList EditorLines(const QPlainTextEdit &editor)
{
    const QTextDocument *document = editor.document();
    const auto *layout = qobject_cast<const QPlainTextDocumentLayout *>(document->documentLayout());
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The plain text layout lays blocks out lazily, so one not yet shown may have no lines
        // until asked for.
        if (layout != nullptr)
            layout->ensureBlockLayout(block);
        const QString text = block.text();
        const QTextLayout *blockLayout = block.layout();
        if (blockLayout == nullptr || blockLayout->lineCount() == 0) {
            // A block without laid-out lines still counts as one line, unwrapped.
            lines << text;
            continue;
        }
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            // Line positions count from the start of the block: "abcdef" broken after three
            // characters gives "abc" and "def".
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    // The emptiness check comes first because last() must not be called on an empty list.
    lines.resize(Preview::ShownLineCount(int(lines.size()), !lines.isEmpty() && lines.last().isEmpty()));
    return lines;
}

// Holds the editor by reference, so the editor must outlive the cache.
EditorLinesCache::EditorLinesCache(const QPlainTextEdit &editor)
    : editor(editor)
{}

EditorLinesCache::Key EditorLinesCache::currentKey() const
{
    // What the editor's wrapping depends on besides its text.
    const QTextDocument *document = editor.document();
    return {document->revision(), editor.viewport()->width(), int(editor.lineWrapMode()), int(editor.wordWrapMode()),
            document->defaultFont()};
}

// The first call always reads, as the key's initial width of -1 matches no real viewport. The
// returned reference is to the cached list, which a later call may replace.
const QStringList &EditorLinesCache::lines()
{
    Key now = currentKey();
    if (!(now == key)) {
        cached = EditorLines(editor);
        key = std::move(now);
    }
    return cached;
}
