#pragma once

#include <QImageReader>
#include <QPixmap>

// An image the program carries, read in the format it is known to be in.
// Left to guess the format, Qt loads every image plugin there is to ask it,
// which costs start-up time and memory for nothing.
inline QPixmap BuiltInImage(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
