/*
 * Recognises known pictures on a screenshot by drawing each transparent picture over one plain
 * colour and comparing it pixel by pixel with the place where it may be shown. FaceDistance tests
 * the centred place on a button, while PicturesAlong tries every place of a band and thins out the
 * matches. Both end in Distance, which reads raw scan lines as QRgb, so the screen must be in
 * Format_RGB32 before it gets there.
 */
#include "toolpictures.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace toolpictures {

namespace {

// A picture drawn over one colour, without alpha.
QImage Over(const QImage &APicture, QRgb ABackground)
{
    QImage drawn(APicture.size(), QImage::Format_RGB32);
    drawn.fill(ABackground);
    QPainter p(&drawn);
    p.drawImage(0, 0, APicture);
    return drawn;
}

int Difference(QRgb A, QRgb B)
{
    return std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)),
                     std::abs(qBlue(A) - qBlue(B))});
}

double Distance(const QImage &AShown, const QPoint &ATopLeft, const QImage &ADrawn)
{
    // Keeps the raw reads below inside the screen's rows. A null picture ends here too, so the
    // division at the end never meets zero.
    if (!AShown.rect().contains(QRect(ATopLeft, ADrawn.size())))
        return 255;
    long sum = 0;
    for (int y = 0; y < ADrawn.height(); ++y) {
        const auto *shown =
            reinterpret_cast<const QRgb *>(AShown.constScanLine(ATopLeft.y() + y)) + ATopLeft.x();
        const auto *drawn = reinterpret_cast<const QRgb *>(ADrawn.constScanLine(y));
        for (int x = 0; x < ADrawn.width(); ++x)
            sum += Difference(shown[x], drawn[x]);
    }
    // For example, 64 of 256 pixels that are 40 off give 2560 / 256 = 10.
    return double(sum) / (ADrawn.width() * ADrawn.height());
}

} // namespace

double DistanceAt(const QImage &AShown, const QPoint &ATopLeft, const QImage &APicture,
                  QRgb ABackground)
{
    return Distance(AShown.convertToFormat(QImage::Format_RGB32), ATopLeft,
                    Over(APicture, ABackground));
}

double FaceDistance(const QImage &AFace, const QImage &APicture)
{
    // A face 30 wide and a picture 20 wide give column 5; a picture too large for the face gives
    // 255.
    const QPoint at((AFace.width() - APicture.width()) / 2,
                    (AFace.height() - APicture.height()) / 2);
    return DistanceAt(AFace, at, APicture, AFace.pixel(0, 0));
}

std::vector<TFound> PicturesAlong(const QImage &AScreen, const QRect &ABand,
                                  const std::vector<QImage> &APictures, double AMaxDistance)
{
    const QImage screen = AScreen.convertToFormat(QImage::Format_RGB32);
    const QRect band = ABand.intersected(screen.rect());
    std::vector<TFound> candidates;
    for (int i = 0; i < int(APictures.size()); ++i) {
        const QImage &picture = APictures[std::size_t(i)];
        // The pictures drawn over each background met in the band, made once.
        std::vector<std::pair<QRgb, QImage>> drawn;
        // A band of rows 0 to 23 and a picture 16 high allow y from 0 to 8.
        for (int y = band.top(); y + picture.height() <= band.bottom() + 1; ++y)
            for (int x = band.left(); x + picture.width() <= band.right() + 1; ++x) {
                const QRgb back = screen.pixel(x, y);
                auto it = std::find_if(drawn.begin(), drawn.end(),
                                       [back](const auto &d) { return d.first == back; });
                if (it == drawn.end()) {
                    drawn.emplace_back(back, Over(picture, back));
                    // Adding to the vector may move its elements, so the iterator is taken anew.
                    it = drawn.end() - 1;
                }
                const double d = Distance(screen, QPoint(x, y), it->second);
                if (d <= AMaxDistance)
                    candidates.push_back({i, QPoint(x, y), d});
            }
    }
    // Nearest first, so a good match is kept before a worse one overlapping it. With pictures 16
    // wide in one row, distances 2 at x 10, 5 at x 12 and 3 at x 40 leave x 10 and x 40.
    std::sort(candidates.begin(), candidates.end(),
              [](const TFound &a, const TFound &b) { return a.Distance < b.Distance; });
    std::vector<TFound> found;
    for (const TFound &c : candidates) {
        const QRect place(c.TopLeft, APictures[std::size_t(c.Picture)].size());
        const bool overlaps = std::any_of(found.begin(), found.end(), [&](const TFound &f) {
            return place.intersects(QRect(f.TopLeft, APictures[std::size_t(f.Picture)].size()));
        });
        if (!overlaps)
            found.push_back(c);
    }
    std::sort(found.begin(), found.end(),
              [](const TFound &a, const TFound &b) { return a.TopLeft.x() < b.TopLeft.x(); });
    return found;
}

} // namespace toolpictures
