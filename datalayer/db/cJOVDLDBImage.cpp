/*
 * Loads an image of the catalogue with its pictures, texts, EXIF, GPS and calculated values, and
 * answers smaller questions such as owner, camera or size. SelectImage is the full path:
 * SelectImageRow fills the data object from one row and keeps the pictures as undecoded bytes,
 * DecodePicture makes bitmaps of them, and SetPictures files the result as original or preview.
 * SetPictures relies on the width and height that ReadMainData stored, so the row has to be read
 * before it. The connection is borrowed, and each query ends with the call that opened it.
 */
#include "cJOVDLDBImage.h"

#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLData.h"
#include "claJPEGImage.h"
#include "claZQGeneralDB.h"
#include "uJOVDLTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

using jovdldb::FloatOrZero;
using jovdldb::IntOrZero;
using jovdldb::StoredOrientation;
using jovdldb::TextOrEmpty;

namespace {

const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

TZQEXIFExposureProgramm ExposureProgramOf(int AValue)
{
    // Only 0 to 8 are cast to the enum. A stored 9 or -1 becomes eUnknown, so no value outside
    // that range reaches the enum from here.
    return AValue >= 0 && AValue <= 8 ? TZQEXIFExposureProgramm(AValue) : eUnknown;
}

// The first character of a one-character column, the character 0 for an empty text or NULL.
QChar CharOf(TZQGeneralDBQuery &AQuery, const QString &AField)
{
    const QString text = TextOrEmpty(AQuery, AField);
    return text.isEmpty() ? QChar(0) : text.at(0);
}

} // namespace

// The EXIF block is shared with the image-list reader.
void JOVDLDBReadExifData(TZQGeneralDBQuery &AQuery, TJOVDLExifData &AExif)
{
    AExif.SetManufacturer(TextOrEmpty(AQuery, S().FieldHerstellerName()));
    AExif.SetModell(TextOrEmpty(AQuery, S().FieldModelName()));
    AExif.SetShootingDate(FloatOrZero(AQuery, S().FieldShootingDate()));
    AExif.SetExposureTime(FloatOrZero(AQuery, S().FieldExposureTime()));
    AExif.SetFNumber(FloatOrZero(AQuery, S().FieldFNumber()));
    // The column holds a plain number, so it passes the range check before it becomes an enum
    // value.
    AExif.SetExposureProgramm(ExposureProgramOf(IntOrZero(AQuery, S().FieldExposureProgram())));
    AExif.SetIsoSpeed(IntOrZero(AQuery, S().FieldIsoSpeed()));
    AExif.SetSubjectDistance(FloatOrZero(AQuery, S().FieldSubjectDistance()));
    AExif.SetFocalLength(FloatOrZero(AQuery, S().FieldFocalLength()));
}

TJOVDLDBImage::TJOVDLDBImage(TZQGeneralDB *ACon) : FCon(ACon) {}

bool TJOVDLDBImage::IsConnected() const
{
    return FCon && FCon->Connected();
}

void TJOVDLDBImage::DecodePicture(const QByteArray &ABytes, TBitmap32 &ATarget)
{
    // The decoder lives only for this call; the target bitmap carries the result on. Scale and
    // pooling are set before AssignTo, which is the step that hands over the pixels.
    TJPEGImage jpeg;
    // The shown image's pictures are replaced with every image the user pages to.
    jpeg.SetPooledPixels(true);
    jpeg.LoadFromBytes(ABytes);
    jpeg.SetScale(jsFullSize);
    jpeg.AssignTo(ATarget);
}

void TJOVDLDBImage::SelectImage(int AImageID, bool AOriginal, int APrevImgSize, TObject *AData)
{
    (void)APrevImgSize;
    // AData comes in as the general base type. A null pointer or an object of another class ends
    // the call without a query and without a message.
    auto *data = dynamic_cast<TJOVDLDataDB *>(AData);
    if (!data)
        return;
    TJOVDLDBImagePictures pictures;
    // When there is no such image the data object has already been cleared by SelectImageRow, so
    // it does not keep the image shown before.
    if (!SelectImageRow(AImageID, AOriginal, *data, pictures))
        return;
    // The row exists but holds no picture. The bitmaps and the size are emptied, while the texts,
    // rating, EXIF and calculated values just read stay in the data object.
    if (pictures.Picture.isEmpty()) {
        SetPictures(*data, AOriginal, nullptr, nullptr);
        return;
    }
    TBitmap32 thumb;
    // A missing thumbnail does not stop the load; SetPictures gets a null pointer for it and
    // empties the thumbnail bitmap.
    if (!pictures.Thumbnail.isEmpty())
        DecodePicture(pictures.Thumbnail, thumb);
    TBitmap32 picture;
    DecodePicture(pictures.Picture, picture);
    SetPictures(*data, AOriginal, pictures.Thumbnail.isEmpty() ? nullptr : &thumb, &picture);
}

QByteArray TJOVDLDBImage::SelectThumbnailBytes(int AImageID)
{
    if (AImageID <= 0)
        return QByteArray();
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectThumbnail(AImageID));
    // An unknown image and an id of 0 or less both give an empty array.
    if (q->Eof())
        return QByteArray();
    return q->FieldAsBytes(S().FieldThumbnail());
}

QHash<int, QByteArray> TJOVDLDBImage::SelectThumbnailsBytes(const std::vector<int> &AImageIDs)
{
    QHash<int, QByteArray> result;
    // Ids of 0 or less are dropped: from 5, 0, -1 and 7 only 5 and 7 are asked for. When nothing
    // is left no statement is run, since there would be no id to put into its list.
    std::vector<int> ids;
    for (const int id : AImageIDs)
        if (id > 0)
            ids.push_back(id);
    if (ids.empty())
        return result;
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectThumbnails(ids), true);
    for (; !q->Eof(); q->Next()) {
        const QByteArray bytes = q->FieldAsBytes(S().FieldThumbnail());
        // An image without a thumbnail gets no entry, so callers have to expect fewer entries than
        // ids. Entries are found by image id; the order of the ids passed in is not kept.
        if (!bytes.isEmpty())
            result.insert(q->FieldAsInteger(S().FieldID()), bytes);
    }
    return result;
}

bool TJOVDLDBImage::SelectImageRow(int AImageID, bool AOriginal, TJOVDLDataDB &AData,
                                   TJOVDLDBImagePictures &APictures)
{
    // Both outputs are reset before the query, so nothing of an earlier image remains when no row
    // is found or the query raises an exception.
    APictures = TJOVDLDBImagePictures();
    APictures.Original = AOriginal;
    AData.Cleardata();
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(
        *FCon, AOriginal ? S().SelectImageOriginal(AImageID) : S().SelectImagePreview(AImageID));
    if (q->Eof())
        return false;
    ReadMainData(*q, AData);
    // The two statements deliver the picture in different columns, so the column has to be chosen
    // by the same flag as the statement. The bytes are only copied here; decoding is left to the
    // caller.
    APictures.Picture = q->FieldAsBytes(AOriginal ? S().FieldOrgImage() : S().FieldPreviewImage());
    // The thumbnail is fetched only along with a picture, because SelectImage discards it when the
    // picture is empty.
    if (!APictures.Picture.isEmpty())
        APictures.Thumbnail = q->FieldAsBytes(S().FieldThumbnail());
    ReadExifData(*q, AData);
    ReadCalcData(*q, AData);
    return true;
}

void TJOVDLDBImage::ReadMainData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData)
{
    // The first ID of the row is the picture relation's, which every image has (the EXIF and GPS
    // rows, which may be missing, come later in the select list).
    AData.SetID(IntOrZero(AQuery, S().FieldID()));
    AData.SetBitmapOriginalWidth(IntOrZero(AQuery, S().FieldOrgWidth()));
    AData.SetBitmapOriginalHeight(IntOrZero(AQuery, S().FieldOrgHeight()));
    AData.SetTitel(TextOrEmpty(AQuery, S().FieldImagename()));
    AData.SetAutor(TextOrEmpty(AQuery, S().FieldAutorName()));
    AData.SetDescription(TextOrEmpty(AQuery, S().FieldAbstract()));
    AData.SetViewCount(IntOrZero(AQuery, S().FieldViewCount()));
    // Goes through the same helper as SelectOrientation, so both give the same answer for the same
    // stored value.
    AData.SetOrientation(StoredOrientation(AQuery, S().FieldOrientation()));
    // The arguments are positional and all integers: the rating, the subs column, then the five
    // sub-sub columns in ascending order. The compiler would not notice two of them swapped.
    AData.ImageRating()->LoadRatingsFromDB(
        IntOrZero(AQuery, S().FieldRating()), IntOrZero(AQuery, S().FieldSubs()),
        IntOrZero(AQuery, S().FieldSubSubs1()), IntOrZero(AQuery, S().FieldSubSubs2()),
        IntOrZero(AQuery, S().FieldSubSubs3()), IntOrZero(AQuery, S().FieldSubSubs4()),
        IntOrZero(AQuery, S().FieldSubSubs5()));
}

void TJOVDLDBImage::SetPictures(TJOVDLDataDB &AData, bool AOriginal, const TBitmap32 *AThumb,
                                const TBitmap32 *APicture)
{
    // No picture at all: the thumbnail is dropped too, and the stored size is set to 0 so that it
    // does not describe a picture that is not there. The image state is not set here.
    if (!APicture) {
        AData.BitmapThumb()->Delete();
        AData.BitmapPreview()->Delete();
        AData.BitmapOriginal()->Delete();
        AData.SetBitmapOriginalWidth(0);
        AData.SetBitmapOriginalHeight(0);
        return;
    }
    // The bitmaps share the decoded pixels; nothing is copied.
    if (AThumb)
        JOVDLTakePicture(*AData.BitmapThumb(), *AThumb);
    else
        AData.BitmapThumb()->Delete();
    // Copied before the setters below can replace them. Read afterwards, a missing size would
    // already have become the picture's own size, and every such preview would pass for an
    // original.
    const int storedWidth = AData.BitmapOriginalWidth();
    const int storedHeight = AData.BitmapOriginalHeight();
    // One missing side is enough to replace both, so width and height always come from the same
    // source.
    if (storedWidth == 0 || storedHeight == 0) {
        AData.SetBitmapOriginalWidth(APicture->Width());
        AData.SetBitmapOriginalHeight(APicture->Height());
        AData.SetImageState(dlImageStateError);
    }
    // Compared with the size as stored: a preview of an image whose size was never stored stays a
    // preview.
    if (AOriginal || (APicture->Width() == storedWidth && APicture->Height() == storedHeight)) {
        JOVDLTakePicture(*AData.BitmapOriginal(), *APicture);
        // Keeps the error state set above for an original whose size was never stored.
        if (AData.ImageState() != dlImageStateError)
            AData.SetImageState(dlImageStateOriginal);
    } else {
        JOVDLTakePicture(*AData.BitmapPreview(), *APicture);
        AData.SetImageState(dlImageStatePreview);
    }
}

void TJOVDLDBImage::ReadExifData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData)
{
    // IMAGE_ID occurs three times; the first is the EXIF row's, NULL when the image has none.
    if (AQuery.FieldIsNull(S().FieldImageID()))
        return;
    JOVDLDBReadExifData(AQuery, *AData.ExifData());
    // The GPS columns are read only when the EXIF row says that there is GPS data; otherwise the
    // GPS values stay as Cleardata left them. An image without an EXIF row never gets this far.
    if (IntOrZero(AQuery, S().FieldGPS()) > 0)
        ReadGPSData(AQuery, AData);
}

void TJOVDLDBImage::ReadGPSData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData)
{
    // Copies into the same EXIF object that ReadExifData has just filled. The one-letter columns
    // go through CharOf, so a missing reference arrives as the character 0 and not as a space or a
    // default letter.
    TJOVDLExifData &e = *AData.ExifData();
    e.SetGPSVersionID(IntOrZero(AQuery, S().FieldGPSVersionID()));
    e.SetGPSLatitude(FloatOrZero(AQuery, S().FieldGPSLatitude()));
    e.SetGPSLongitude(FloatOrZero(AQuery, S().FieldGPSLongitude()));
    e.SetGPSAltitude(FloatOrZero(AQuery, S().FieldGPSAltitude()));
    e.SetGPSTimeStamp(FloatOrZero(AQuery, S().FieldGPSTimeStamp()));
    e.SetGPSStatus(CharOf(AQuery, S().FieldGPSStatus()));
    e.SetGPSMeasuremode(CharOf(AQuery, S().FieldGPSMeasuremode()));
    e.SetGPSDOP(FloatOrZero(AQuery, S().FieldGPSDOP()));
    e.SetGPSSpeedRef(CharOf(AQuery, S().FieldGPSSpeedRef()));
    e.SetGPSSpeed(FloatOrZero(AQuery, S().FieldGPSSpeed()));
    e.SetGPSTrackRef(CharOf(AQuery, S().FieldGPSTrackRef()));
    e.SetGPSTrack(FloatOrZero(AQuery, S().FieldGPSTrack()));
    e.SetGPSImgDirectionRef(CharOf(AQuery, S().FieldGPSImgDirectionRef()));
    e.SetGPSImgDirection(FloatOrZero(AQuery, S().FieldGPSImgDirection()));
    e.SetGPSDestLatitude(FloatOrZero(AQuery, S().FieldGPSDestLatitude()));
    e.SetGPSDestLongitude(FloatOrZero(AQuery, S().FieldGPSDestLongitude()));
    e.SetGPSDestBearingRef(CharOf(AQuery, S().FieldGPSDestBearingRef()));
    e.SetGPSDestBearing(FloatOrZero(AQuery, S().FieldGPSDestBearing()));
    e.SetGPSDestDistanceRef(CharOf(AQuery, S().FieldGPSDestDistanceRef()));
    e.SetGPSDestDistance(FloatOrZero(AQuery, S().FieldGPSDestDistance()));
    e.SetGPSDateStamp(TextOrEmpty(AQuery, S().FieldGPSDateStamp()));
    e.SetGPSDifferential(IntOrZero(AQuery, S().FieldGPSDifferential()));
    e.SetGPSHPositioningError(FloatOrZero(AQuery, S().FieldGPSHPositioningError()));
}

void TJOVDLDBImage::ReadCalcData(TZQGeneralDBQuery &AQuery, TJOVDLDataDB &AData)
{
    // The lightness stands for the whole group: when it is NULL the exposure rating and the tonal
    // coverage are not read either. A lightness of 0 is a value and does not stop the reading.
    if (AQuery.FieldIsNull(S().FieldAverageLightness()))
        return;
    TJOVDLCalcData &c = *AData.CalcData();
    // Read directly, as NULL has been ruled out above; the other two may still be NULL and use the
    // helper.
    c.SetAverageLightness(AQuery.FieldAsInteger(S().FieldAverageLightness()));
    c.SetExposureRating(FloatOrZero(AQuery, S().FieldExposureRating()));
    c.SetTonalCoverage(FloatOrZero(AQuery, S().FieldTonalCoverage()));
}

int TJOVDLDBImage::SelectAverageLightness(int AImageID)
{
    if (!IsConnected())
        return -1;
    std::unique_ptr<TZQGeneralDBQuery> q =
        JOVDLOpenSQL(*FCon, S().SelectAverageLightness(AImageID));
    // NULL must not turn into 0 here, because 0 is a valid lightness. The filter cache's reader
    // depends on the -1 to report "no value".
    if (q->Eof() || q->FieldIsNull(S().FieldAverageLightness()))
        return -1;
    return q->FieldAsInteger(S().FieldAverageLightness());
}

bool TJOVDLDBImage::SelectCreationTime(int AImageID, int &ACreationdateDay, int &ACreationdateMonth,
                                       int &ACreationdateYear)
{
    // Set first, so that a false answer, or an exception from the query, leaves -1 in all three
    // and not a date from an earlier call.
    ACreationdateDay = -1;
    ACreationdateMonth = -1;
    ACreationdateYear = -1;
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectImage(AImageID));
    if (q->Eof())
        return false;
    ACreationdateDay = q->FieldAsInteger(S().FieldCreationDateDay());
    ACreationdateMonth = q->FieldAsInteger(S().FieldCreationDateMonth());
    ACreationdateYear = q->FieldAsInteger(S().FieldCreationDateYear());
    return true;
}

TJOVDLOrientation TJOVDLDBImage::SelectOrientation(int AImageID)
{
    if (!IsConnected())
        return dlOrientationUnknown;
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectImage(AImageID));
    // An unknown image gives the same answer as a missing connection, so the result does not show
    // which of the two it was.
    if (q->Eof())
        return dlOrientationUnknown;
    return StoredOrientation(*q, S().FieldOrientation());
}

int TJOVDLDBImage::SelectMaxViewCount()
{
    if (!IsConnected())
        return 0;
    std::unique_ptr<TZQGeneralDBQuery> q =
        JOVDLOpenSQL(*FCon, TJOVDLSQLStatement(S().SelectMaxViewCount()));
    if (q->Eof())
        return 0;
    // An SQL aggregate over an empty table still yields a row, with NULL in it, so the end-of-data
    // check alone would not cover a catalogue without images.
    return IntOrZero(*q, S().FieldMaxViewCount());
}

bool TJOVDLDBImage::SelectKameraModell(int AImageID, QString &AManufakturer, QString &AModel)
{
    // Emptied before any check, so the caller never sees the camera of another image after a false
    // answer. True only says that a row was found; either text may still be empty.
    AManufakturer.clear();
    AModel.clear();
    if (!IsConnected())
        return false;
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectKameraModell(AImageID));
    if (q->Eof())
        return false;
    AManufakturer = TextOrEmpty(*q, S().FieldManufakturer());
    AModel = TextOrEmpty(*q, S().FieldModel());
    return true;
}

QString TJOVDLDBImage::SelectKameraModell(int AImageID, const QString &ADelimiter)
{
    QString maker;
    QString model;
    if (!SelectKameraModell(AImageID, maker, model))
        return QString();
    // With "|" as delimiter, maker "A" and model "B" give "A|B". A row with two empty texts gives
    // just "|", while an image without a row gives an empty text.
    return maker + ADelimiter + model;
}

QString TJOVDLDBImage::SelectOwner(int AImageID)
{
    if (!IsConnected())
        return QString();
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectOwner(AImageID));
    if (q->Eof())
        return QString();
    // No connection, no row and an empty name all look the same to the caller.
    return TextOrEmpty(*q, S().FieldName());
}

bool TJOVDLDBImage::SelectImageSize(int AImageID, int &AWidth, int &AHeight)
{
    AWidth = 0;
    AHeight = 0;
    if (!IsConnected())
        return false;
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectOrgImageSize(AImageID));
    if (q->Eof())
        return false;
    // A row whose size was never stored answers true with 0 x 0, so callers that divide by a side
    // have to check for 0 themselves.
    AWidth = IntOrZero(*q, S().FieldOrgWidth());
    AHeight = IntOrZero(*q, S().FieldOrgHeight());
    return true;
}

int TJOVDLDBImage::SelectImageSize(int AImageID)
{
    int width = 0;
    int height = 0;
    if (!SelectImageSize(AImageID, width, height))
        return 0;
    // Multiplied in 64 bits because the product may not fit an int. 4000 x 3000 gives 12,000,000;
    // 50,000 x 50,000 gives 2,500,000,000, which is above INT_MAX (2,147,483,647 with a 32-bit
    // int) and is cut to it. Very large images therefore compare as equal in size.
    const qint64 size = qint64(width) * qint64(height);
    return size > INT_MAX ? INT_MAX : int(size);
}

bool TJOVDLDBImage::UpdateViewCount(int AImageID)
{
    if (!IsConnected() || AImageID <= 0)
        return false;
    JOVDLExecSQL(*FCon, S().UpdateImageViewCount(AImageID));
    // True says that the statement ran without an exception, not that an image with this id
    // exists.
    return true;
}
