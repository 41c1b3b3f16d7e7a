#pragma once

// Which picture a tool button shows: a drawn button face, or a row of buttons on a picture of the
// screen, held against the pictures of the commands (transparent pictures drawn over the face's
// own background, as a button draws them).

#include <QImage>
#include <QRect>

#include <vector>

namespace toolpictures {

// How far the pixels of AShown at ATopLeft lie from APicture drawn there over ABackground: the
// mean of the largest channel difference of each pixel under the picture (0: the same pixels,
// 255 when the picture does not lie wholly inside AShown).
double DistanceAt(const QImage &AShown, const QPoint &ATopLeft, const QImage &APicture,
                  QRgb ABackground);

// How far the middle of a drawn button lies from a picture drawn there over the button's face
// (the colour of its top left pixel).
double FaceDistance(const QImage &AFace, const QImage &APicture);

// A picture recognised on the screen: which of the pictures, where, and how far its pixels lie
// from it.
struct TFound
{
    int Picture = -1;
    QPoint TopLeft;
    double Distance = 255;
};

// The pictures shown side by side in ABand of AScreen, left to right: every place where one of
// APictures lies no farther than AMaxDistance from the pixels there (over the background at the
// place's top left pixel), the nearest one first, places that overlap a nearer one left out.
std::vector<TFound> PicturesAlong(const QImage &AScreen, const QRect &ABand,
                                  const std::vector<QImage> &APictures, double AMaxDistance);

} // namespace toolpictures
