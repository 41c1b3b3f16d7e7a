#pragma once

// A numbered set of same-size pictures.

#include <QImage>

#include <vector>

struct TJOVIconSet
{
    int Width = 0;
    int Height = 0;
    std::vector<QImage> Images;

    int Count() const { return int(Images.size()); }
    // Picture AIndex, or a null picture outside the set.
    QImage Image(int AIndex) const
    {
        return AIndex >= 0 && AIndex < Count() ? Images[std::size_t(AIndex)] : QImage();
    }
};
