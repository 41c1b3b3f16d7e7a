#pragma once

// The ink of drawn texts in a picture: where the dark pixels run along a band, and whether a text
// ends in "…" (a text cut to its place).

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace textink {

// The runs of ink (dark pixels) along a band of a picture, left to right: for each run its first
// and last column and the topmost and lowest row that holds ink in it.
struct TInkRun
{
    int Left, Right, Top, Bottom;
};

inline std::vector<TInkRun> InkRuns(const QImage &APicture, const QRect &ABand)
{
    std::vector<TInkRun> runs;
    for (int x = ABand.left(); x <= ABand.right(); ++x) {
        int top = -1, bottom = -1;
        for (int y = ABand.top(); y <= ABand.bottom(); ++y) {
            const QRgb p = APicture.pixel(x, y);
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) < 150) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top < 0)
            continue;
        if (!runs.empty() && runs.back().Right == x - 1) {
            runs.back().Right = x;
            runs.back().Top = std::min(runs.back().Top, top);
            runs.back().Bottom = std::max(runs.back().Bottom, bottom);
        } else {
            runs.push_back({x, x, top, bottom});
        }
    }
    return runs;
}

// The ink of a text that ends in "…": three small dots in a row at the foot of the text, the
// last of them clear of the band's right edge.
inline ::testing::AssertionResult EndsInDots(const QImage &APicture, const QRect &ABand)
{
    const std::vector<TInkRun> runs = InkRuns(APicture, ABand);
    if (runs.size() < 4)
        return ::testing::AssertionFailure() << "only " << runs.size() << " runs of ink";
    int letterBottom = 0;
    for (const TInkRun &r : runs)
        letterBottom = std::max(letterBottom, r.Bottom);
    for (size_t i = runs.size() - 3; i < runs.size(); ++i) {
        const TInkRun &r = runs[i];
        if (r.Right - r.Left > 2 || r.Bottom - r.Top > 2 || r.Bottom < letterBottom - 2)
            return ::testing::AssertionFailure()
                   << "ink " << r.Left << ".." << r.Right << " x " << r.Top << ".." << r.Bottom
                   << " is no dot at the foot of the text (foot " << letterBottom << ")";
    }
    if (runs.back().Right >= ABand.right() - 1)
        return ::testing::AssertionFailure() << "the ink runs to the band's edge";
    return ::testing::AssertionSuccess();
}

} // namespace textink
