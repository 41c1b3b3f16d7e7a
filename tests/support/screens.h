#pragma once

// Pictures of widgets for the tests: what a widget shows, and a copy of it under build/screens so
// that anyone can look at a control without starting a program.

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace testscreens {

// What the widget paints (its children included), one pixel per pixel, without alpha.
inline QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Saves the picture as <JOV_SCREENS_DIR>/<name>.png and returns the file name (empty when the
// folder is not known, as outside ctest).
inline QString Save(const QImage &picture, const QString &name)
{
    const QString folder = qEnvironmentVariable("JOV_SCREENS_DIR");
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(file)) << "cannot write " << file.toStdString();
    return file;
}

inline QImage Save(QWidget *widget, const QString &name)
{
    const QImage picture = Grab(widget);
    Save(picture, name);
    return picture;
}

// A pixel of a grabbed picture as a colour number 0x00BBGGRR.
inline int ColorAt(const QImage &picture, int x, int y)
{
    const QRgb p = picture.pixel(x, y);
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

} // namespace testscreens
