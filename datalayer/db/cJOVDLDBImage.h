#pragma once

// Reads one catalogue image with its pictures, EXIF, GPS, computed values and rating; the single
// values the filter needs; the view count; and writes the stored original out as a file.
//
// Thread contract: belongs to the thread of its TJOVDLDB.

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <QByteArray>
#include <QHash>

#include <vector>

class TBitmap32;
class TJOVDLDataDB;
class TZQGeneralDB;
class TZQGeneralDBQuery;

// The stored pictures of one image row, as read, not yet decoded.
struct TJOVDLDBImagePictures
{
    QByteArray Thumbnail; // THUMBNAIL
    QByteArray Picture;   // PREVIEWIMAGE, or ORGIMAGE when the original was asked for
    bool Original = false;
};

class TJOVDLDBImage : public TObject
{
public:
    explicit TJOVDLDBImage(TZQGeneralDB *ACon); // not owned

    // Fills a TJOVDLDataDB (cleared first; left cleared when there is no such image); nothing for
    // any other object. AOriginal picks the stored original instead of the preview; APrevImgSize
    // has no effect.
    void SelectImage(int AImageID, bool AOriginal, int APrevImgSize, TObject *AData);
    // SelectImage in two halves, for a caller that decodes the pictures elsewhere meanwhile: the
    // row without its pictures into AData (cleared first; left cleared, APictures empty and false
    // when there is no such image), the stored pictures into APictures ...
    bool SelectImageRow(int AImageID, bool AOriginal, TJOVDLDataDB &AData,
                        TJOVDLDBImagePictures &APictures);
    // ... and then the decoded pictures into AData by the rules of SelectImage: APicture null when
    // the row had no picture; AThumb null when it had no thumbnail.
    static void SetPictures(TJOVDLDataDB &AData, bool AOriginal, const TBitmap32 *AThumb,
                            const TBitmap32 *APicture);
    // The stored thumbnail JPEG of an image, undecoded (the statement of the image-list reader's
    // SelectThumbnail, for a caller that decodes elsewhere); empty when the id is not above 0,
    // there is no row or no thumbnail. It does not test the connection.
    QByteArray SelectThumbnailBytes(int AImageID);
    // The same for several images in one statement: the JPEG of every id that has one.
    QHash<int, QByteArray> SelectThumbnailsBytes(const std::vector<int> &AImageIDs);
    // A stored picture decoded at full scale (pixels on pool blocks, as pictures come and go).
    static void DecodePicture(const QByteArray &ABytes, TBitmap32 &ATarget);
    // -1 when there is no value or not connected.
    int SelectAverageLightness(int AImageID);
    // The three date-node ids; all -1 and false when there is no such image.
    bool SelectCreationTime(int AImageID, int &ACreationdateDay, int &ACreationdateMonth,
                            int &ACreationdateYear);
    // The image's stored orientation, the turn every view of it is shown with (the user's turns
    // included); unknown when there is no row, no value or no connection.
    TJOVDLOrientation SelectOrientation(int AImageID);
    // 0 when not connected or no value.
    int SelectMaxViewCount();
    // Maker + ADelimiter + model; empty when there is no EXIF row or not connected.
    QString SelectKameraModell(int AImageID, const QString &ADelimiter);
    // Maker and model apart; false when there is no EXIF row or not connected.
    bool SelectKameraModell(int AImageID, QString &AManufakturer, QString &AModel);
    // The owner's user name; empty when there is none or not connected.
    QString SelectOwner(int AImageID);
    // Stored width times height; 0 when there is no row or not connected.
    int SelectImageSize(int AImageID);
    // Stored width and height; false when there is no row or not connected.
    bool SelectImageSize(int AImageID, int &AWidth, int &AHeight);

    // Writes the stored original into the folder APath as one new file named after the image's
    // title with ".jpg" added, and returns its full name; empty when not connected, the folder is
    // missing, there is no such image or no picture, or no file could be created. The title
    // (which any user can edit) is reduced to one safe file-name component; an existing file is
    // never overwritten: " (2)", " (3)" ... are tried before the extension.
    QString ExportDBImage(int AImageID, const QString &APath);
    // The one rule that makes a file-name component of a title (which any catalogue user can
    // edit), for every file named after a photo: the characters /\<>:"|?* become "_", control
    // and invisible format characters go, points and blanks at both ends go, and the rest is cut
    // between whole characters to at most AMaxBytes bytes (uFileNameBytes) and trimmed again.
    // Empty when nothing is left; the caller names the file otherwise then.
    static QString SafeFileNameComponent(const QString &ATitel, int AMaxBytes);

    // Raises the view count by one; false when not connected or the id is not above 0.
    bool UpdateViewCount(int AImageID);

    TZQGeneralDB *Con() const { return FCon; }

private:
    bool IsConnected() const;
    void ReadMainData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData);
    void ReadExifData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData);
    void ReadGPSData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData);
    void ReadCalcData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData);

    TZQGeneralDB *FCon; // not owned
};
