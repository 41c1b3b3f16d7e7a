/*
 * Cuts a caption down to a pixel width by taking characters out behind its beginning and putting
 * ".." there. Widths are measured with the bitmap's current font, so a result holds only for the
 * font set at the time of the call.
 */
#include "claJOVImageFunc.h"

#include "claBitmap32.h"
#include "claTrace.h"

#include <algorithm>

namespace {

constexpr int kHeadLength = 10;

// Length of one character at the end (or start) of s, so that a surrogate pair goes as a whole.
qsizetype LastCharLength(const QString &s)
{
    const qsizetype n = s.size();
    return (n >= 2 && s.at(n - 1).isLowSurrogate() && s.at(n - 2).isHighSurrogate()) ? 2 : 1;
}

qsizetype FirstCharLength(const QString &s)
{
    return (s.size() >= 2 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate()) ? 2 : 1;
}

} // namespace

QString TJOVImageFunc::FitImageName(TBitmap32 *AImage, const QString &AText, int AMaxWidth) const
{
    QString result;
    TTraceScope trace("Mureth.bpl", "TJOVImageFunc.FitImageName",
                      QStringLiteral("Image: %1 Width: %2")
                          .arg(AImage ? QStringLiteral("assigned") : QStringLiteral("nil"))
                          .arg(AMaxWidth));
    trace.Guard([&] {
        if (!AImage)
            return;
        const QString dots = QStringLiteral("..");
        // Comes before the test of the full text, so even a short text that would fit gives an
        // empty result when the dots do not. Past this point the dots alone are known to fit, so
        // the loop below ends with a fitting text even when both parts are used up.
        if (AImage->TextWidth(dots) >= AMaxWidth)
            return;
        if (AImage->TextWidth(AText) <= AMaxWidth) {
            result = AText;
            return;
        }
        // Counts UTF-16 units: a surrogate pair at positions 9 and 10 makes the head 11 units
        // long.
        qsizetype headLength = std::min<qsizetype>(kHeadLength, AText.size());
        // A surrogate pair is not split between head and tail.
        if (headLength > 0 && headLength < AText.size() &&
            AText.at(headLength - 1).isHighSurrogate())
            ++headLength;
        QString head = AText.left(headLength);
        QString tail = AText.mid(headLength);
        QString candidate;
        do {
            if (!head.isEmpty() && AImage->TextWidth(head + dots) > AMaxWidth)
                head.chop(LastCharLength(head));
            if (!tail.isEmpty())
                tail.remove(0, FirstCharLength(tail));
            candidate = head + dots + tail;
        } while (AImage->TextWidth(candidate) > AMaxWidth && !(head.isEmpty() && tail.isEmpty()));
        result = candidate;
    });
    return result;
}
