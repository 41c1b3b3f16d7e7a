#pragma once

// Types that the display components share with their hosts.

#include "claObject.h"

#include <functional>

class TJOVDLDataListItem;

// A list item was changed in place (title, rating); the receiver writes it to the catalogue.
using TOnChangeDataListItem = std::function<void(TObject *Sender, TJOVDLDataListItem *Item)>;

// The kinds of row of an image information list, in this order; a row's caption is the language
// text at 366 + the kind's position.
enum TImgInformationTyp {
    iitNone,
    iitExifShootingDate,
    iitExifModellHersteller,
    iitExifExposureTime,
    iitExifFNumber,
    iitExifIsoSpeed,
    iitExifSubjectDistance,
    iitExifFocalLength,
    iitExifGPSLatitude,
    iitExifGPSLongitude,
    iitExifGPSAltitude,
    iitCalcAverageLightness,
    iitCalcExposureRating,
    iitCalcTonalCoverage
};
