// The one translation of orientations: the EXIF tag a camera writes, the catalogue's stored value
// and the system's orientation.

#include "claZQExif.h"
#include "uJOVDLTypes.h"

#include <gtest/gtest.h>

// Only the four tags of a plain turn give a turn; the mirrored ones, 0 and values outside the tag's
// range stay unknown, so that the picture is shown as stored.
TEST(Orientation, FromTheExifTag)
{
    const struct
    {
        int tag;
        TJOVDLOrientation expected;
    } cases[] = {
        {oUnknown, dlOrientationUnknown},    {oTopLeft, dlOrientation0},
        {oTopRight, dlOrientationUnknown},   {oBottomRight, dlOrientation180},
        {oBottomLeft, dlOrientationUnknown}, {oLeftTop, dlOrientationUnknown},
        {oRightTop, dlOrientation90},        {oRightBottom, dlOrientationUnknown},
        {oLeftBottom, dlOrientation270},     {9, dlOrientationUnknown},
        {-1, dlOrientationUnknown},          {65535, dlOrientationUnknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrientationFromExif(c.tag), c.expected) << "tag " << c.tag;
}

// The catalogue stores 0, 90, 180 and 270, and -1 for unknown; any other stored number reads as
// unknown and is written back as -1.
TEST(Orientation, CatalogueValue)
{
    const struct
    {
        int stored;
        TJOVDLOrientation read;
        int written;
    } cases[] = {
        {0, dlOrientation0, 0},          {90, dlOrientation90, 90},
        {180, dlOrientation180, 180},    {270, dlOrientation270, 270},
        {-1, dlOrientationUnknown, -1},  {45, dlOrientationUnknown, -1},
        {360, dlOrientationUnknown, -1}, {-90, dlOrientationUnknown, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(OrientationFromDegrees(c.stored), c.read);
        EXPECT_EQ(OrientationToDegrees(OrientationFromDegrees(c.stored)), c.written);
    }
}
