#pragma once

// Saves the picture a test drew as build/screens/<name>.png, so that it can be looked at without
// starting a program.

#include "claBitmap32.h"

#include <QDir>
#include <QImage>
#include <QString>

namespace testscreens {

inline QString ScreensFolder()
{
    QDir dir(qEnvironmentVariable("JOV_PROGRAM_FOLDER"));
    dir.cdUp();
    dir.mkpath(QStringLiteral("screens"));
    return dir.filePath(QStringLiteral("screens"));
}

inline bool Save(const QString &name, const QImage &image)
{
    return image.save(ScreensFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

inline bool Save(const QString &name, const TBitmap32 &bitmap)
{
    return Save(name, bitmap.ToImage());
}

} // namespace testscreens
