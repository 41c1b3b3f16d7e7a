#pragma once

// The data layer's enumerations and small shared types. The ordinal of a member is its position.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class TBitmap32;
class TObject;

enum TJOVDLDataTreeItemTyp {
    tIFileNone,
    tIFileDir,
    tIFileRootOwn,
    tIFileRootWorkspace,
    tIFileRootNet,
    tIFileFloppy,
    tIFileFixed,
    tIFileNetwork,
    tIFileCDROM,
    tIFileRAM,
    tIDBDatumRoot,
    tIDBDatumJahr,
    tIDBDatumMonat,
    tIDBDatumTag,
    tIDBAlbumRoot,
    tIDBAlbumItem,
    tIDBNoAlbum,
    tIDBKeywordKatRoot,
    tIDBKeywordKatItem,
    tIDBKeywordItem,
    tIDBNoKeywordKat
};

// The catalogue's ORIENTATION values 0, 90, 180, 270 map to the last four members.
enum TJOVDLOrientation {
    dlOrientationUnknown,
    dlOrientation0,
    dlOrientation90,
    dlOrientation180,
    dlOrientation270
};

enum TJOVDLStatus { dlStatusDontCare, dlStatusAuto, dlStatusManuell };

enum TJOVDLImageState {
    dlImageStateUnknown,
    dlImageStatePreview,
    dlImageStateLoading,
    dlImageStateOriginal,
    dlImageStateError
};

enum TJOVDLImageCacheState { dlICNone, dlICExif, dlICThumb };

enum TJOVDLCopyPasteTyp { cpCopy, cpMove };

enum TJOVDLDataLoadThreadDBTaskTyp {
    dataNone,
    dataKeywordAlphabet,
    dataKeywordLikeliness,
    dataKeywordCategory,
    dataKeywordSoundEx
};

enum TJOVDLDataCalcThreadTaskTyp { calcNone, calcHistogram };

enum TJOVFilterTyp { ftNone, ftMeta, ftUser, ftCalc };

enum TJOVFilterValueTyp {
    vtNone,
    vtTitel,
    vtKeywords,
    vtRatingMan,
    vtOwner,
    vtShootingDate,
    vtKamera,
    vtAverageLightness,
    vtRatingAuto,
    vtFocalLength,
    vtISOSpeed,
    vtImageSize
};

enum TJOVExportSizeMode { esmNormal, esmFixLong, esmFixShort, esmPercent };

enum TJOVExportResizeMode { ermInterpolation, ermNearest };

enum TJOVDLDataListSortIndexName { sinTitel, sinDate, sinFilter };

enum TJOVDLDataListSortOrder {
    soNameAsc,
    soNameDesc,
    soDateAsc,
    soDateDesc,
    soFilterAsc,
    soFilterDesc
};

// A sort key of a list item changed (sender: the sort-values object or the list item).
using TOnSortValueChange =
    std::function<void(TObject *ASender, TJOVDLDataListSortIndexName ASortIndexName)>;
// A plain notification with the sender.
using TNotifyEvent = std::function<void(TObject *Sender)>;

struct TJOVDLFilename
{
    QString Name;
};

// One keyword id as stored in the keyword-id blob: 4 bytes, little-endian.
using TKeywordIdent = std::array<std::uint8_t, 4>;

// The one translation between the system's orientation and its stored and read forms, used by
// every reader and writer: the catalogue's orientation value (0, 90, 180, 270; -1 for unknown) and
// the EXIF orientation tag (1, 6, 3, 8 are 0, 90, 180, 270 degrees clockwise). Any other value is
// unknown.
TJOVDLOrientation OrientationFromDegrees(int degrees);
int OrientationToDegrees(TJOVDLOrientation orientation);
TJOVDLOrientation OrientationFromExif(int exifOrientation);

// How a photo is shown: its picture as stored, turned clockwise by its orientation (the
// catalogue's stored value, or the EXIF tag of a file). An unknown orientation and 0 leave the
// picture as stored, and so do the EXIF tag's mirrored kinds, which read as unknown. The viewer,
// the thumbnails, the export and the photo index all turn a picture by this one rule.
void JOVDLTurnBitmap(TBitmap32 &ABitmap, TJOVDLOrientation AOrientation);
