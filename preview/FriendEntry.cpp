#include "FriendEntry.h"

#include "PreviewGeometry.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr QPoint point(PreviewGeometry::Offset offset) { return {offset.x, offset.y}; }

void drawTextCell(QPainter &canvas, QPoint topLeft, const QString &text)
{
    // In opaque mode the painter fills the text's cell with the background
    // itself, from the same shaping that places the glyphs: the text is
    // shaped once instead of twice.
    const QFontMetrics metrics(canvas.font());
    canvas.setBackgroundMode(Qt::OpaqueMode);
    canvas.setBackground(canvas.brush());
    canvas.drawText(topLeft.x(), topLeft.y() + metrics.ascent(), text);
    canvas.setBackgroundMode(Qt::TransparentMode);
}

} // namespace

void DrawFriendEntry(QPainter &canvas, const QRect &rect, const QPixmap &icon, const QString &name,
                     const QStringList &statusLines)
{
    const QPoint origin = rect.topLeft();
    canvas.fillRect(rect, canvas.brush());
    canvas.drawPixmap(origin + point(PreviewGeometry::Icon), icon);

    const QFont regular = canvas.font();
    QFont bold = regular;
    bold.setBold(true);
    canvas.setFont(bold);
    drawTextCell(canvas, origin + point(PreviewGeometry::Name), name);
    canvas.setFont(regular);

    for (int k = 0; k < statusLines.size(); ++k)
        drawTextCell(canvas, origin + point(PreviewGeometry::Line(k)), statusLines[k]);
}

QPixmap TransparentIcon(const QPixmap &icon)
{
    if (icon.isNull())
        return icon;
    const QImage image = icon.toImage();
    const QColor key = image.pixelColor(0, image.height() - 1);
    QPixmap transparent = icon;
    QBitmap mask = QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor));
    mask.setDevicePixelRatio(icon.devicePixelRatio());
    transparent.setMask(mask);
    return transparent;
}

QPixmap StatusIconAt(const QPixmap &standard, qreal ratio)
{
    if (ratio <= 1.0)
        return standard;
    QPixmap doubled(QStringLiteral(":/lumiko/status-icon@2x.bmp"));
    if (doubled.isNull())
        return standard;
    doubled.setDevicePixelRatio(2.0);
    return doubled;
}

QStringList EditorLines(const QPlainTextEdit &editor)
{
    const QTextDocument *document = editor.document();
    const auto *layout = qobject_cast<const QPlainTextDocumentLayout *>(document->documentLayout());
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (layout != nullptr)
            layout->ensureBlockLayout(block);
        const QString text = block.text();
        const QTextLayout *blockLayout = block.layout();
        if (blockLayout == nullptr || blockLayout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
