/*
 * Converts orientations between degrees, EXIF tag values and the enumeration, and turns a bitmap
 * by the result. An input outside the four known values becomes dlOrientationUnknown, which goes
 * back to degrees as -1 and leaves a bitmap unturned.
 */
#include "uJOVDLTypes.h"

#include "claBitmap32.h"

TJOVDLOrientation OrientationFromDegrees(int degrees)
{
    switch (degrees) {
    case 0:
        return dlOrientation0;
    case 90:
        return dlOrientation90;
    case 180:
        return dlOrientation180;
    case 270:
        return dlOrientation270;
    // Degrees are not normalised: 360 and -90 end here too.
    default:
        return dlOrientationUnknown;
    }
}

int OrientationToDegrees(TJOVDLOrientation orientation)
{
    switch (orientation) {
    case dlOrientation0:
        return 0;
    case dlOrientation90:
        return 90;
    case dlOrientation180:
        return 180;
    case dlOrientation270:
        return 270;
    case dlOrientationUnknown:
        break;
    }
    return -1;
}

TJOVDLOrientation OrientationFromExif(int exifOrientation)
{
    switch (exifOrientation) {
    case 1:
        return dlOrientation0;
    case 6:
        return dlOrientation90;
    case 3:
        return dlOrientation180;
    case 8:
        return dlOrientation270;
    default:
        return dlOrientationUnknown;
    }
}

void JOVDLTurnBitmap(TBitmap32 &ABitmap, TJOVDLOrientation AOrientation)
{
    switch (AOrientation) {
    case dlOrientation90:
        ABitmap.Rotate90();
        break;
    case dlOrientation180:
        ABitmap.Rotate180();
        break;
    case dlOrientation270:
        ABitmap.Rotate270();
        break;
    // Both dlOrientation0 and dlOrientationUnknown come here, so the bitmap stays untouched.
    default:
        break;
    }
}
