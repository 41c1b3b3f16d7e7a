/*
 * Stores pictures with their derived data in the database and removes them again, each as one
 * transaction on a single shared connection. DataItemAdd reads the file, turns away a known
 * fingerprint and inserts the picture data first, because the new ID keys the image row, the EXIF
 * row, the computed values and the album links. DataItemDel goes the other way: keywords and
 * dependent rows, then the picture, then date nodes that no picture uses. The lookup helpers find
 * a row or insert it and join the caller's transaction. Tasks receive the new IDs after the
 * commit, and ConnectDB has to succeed before any of this.
 */
#include "cJOVDLWorkerThreadDBDataMod.h"

#include "cJOVDLCalcData.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLMetaDecisionTree.h"
#include "cJOVDLMetaParameter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDBDelImage.h"
#include "cJOVDLWorkerThreadDBHelper.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claTrace.h"
#include "claZQExif.h"
#include "claZQJPEGImage.h"
#include "uFiles.h"
#include "uFormat.h"
#include "uJOVDLTypes.h"
#include "uJPEGFile.h"

#include <QFileInfo>

namespace {

const char *const kModul = "Varnok.bpl";

// An unset EXIF letter arrives as a null character; it is turned into an empty text so that no NUL
// character ends up in a database string.
QString OneChar(QChar AChar)
{
    return AChar.isNull() ? QString() : QString(AChar);
}

// The orientation chosen in the task wins over the one in the file. EXIF is consulted when the
// task's value yields no angle, and -1 means unknown: no EXIF, or one of the values not listed
// here, such as the mirrored ones. A task without an angle and a file marked oRightTop give 90.
int OrientationDegrees(TJOVDLOrientation AOrientation, const TZQExif *AExif)
{
    if (const int degrees = OrientationToDegrees(AOrientation); degrees >= 0)
        return degrees;
    if (AExif && AExif->HasExif()) {
        switch (AExif->Orientation()) {
        case oTopLeft:
            return 0;
        case oRightTop:
            return 90;
        case oBottomRight:
            return 180;
        case oLeftBottom:
            return 270;
        default:
            break;
        }
    }
    return -1;
}

} // namespace

TJOVDLWorkerThreadDBDataMod::TJOVDLWorkerThreadDBDataMod()
    : FCon(std::make_unique<TADOConnection>()),
      FMetaTree(std::make_unique<TJOVDLMetaDecisionTree>())
{}

// Defined here, where the includes make the types held by unique_ptr complete; their deleters need
// the full types.
TJOVDLWorkerThreadDBDataMod::~TJOVDLWorkerThreadDBDataMod() = default;

// Each query hangs on the shared FCon, which is what places it inside the transaction
// InTransaction has opened. The caller still binds the parameters and then calls Open or ExecSQL.
std::unique_ptr<TADOQuery> TJOVDLWorkerThreadDBDataMod::Q(const QString &ASql) const
{
    auto query = std::make_unique<TADOQuery>(FCon.get());
    query->SetSQL(ASql);
    return query;
}

bool TJOVDLWorkerThreadDBDataMod::Firebird() const
{
    return FCon->DriverKind() == dkFirebird;
}

std::unique_ptr<TADOQuery> TJOVDLWorkerThreadDBDataMod::QI(const QString &ASql) const
{
    // On Firebird the insert returns its own id: a generator's current value would see other
    // sessions' inserts.
    return Q(Firebird() ? ASql + QStringLiteral(" RETURNING ID") : ASql);
}

// Runs an insert built by QI and yields the ID of its row. The ID is asked for straight after the
// execution, before another insert on the same connection can replace it. An ID of 0 or below
// throws, so that no dependent row is written with a key that does not exist; inside InTransaction
// this rolls everything back.
int TJOVDLWorkerThreadDBDataMod::InsertID(TADOQuery &AInsert)
{
    AInsert.ExecSQL();
    const qint64 id = FCon->LastInsertId();
    if (id <= 0)
        throw Exception(QStringLiteral("Die neue Zeile hat keine Kennung."));
    return int(id);
}

// Opens a query whose parameters are already bound and reads one integer from its first row.
// Without a row AValue becomes -1, overwriting whatever default the caller had set, so callers go
// by the return value and then insert.
bool TJOVDLWorkerThreadDBDataMod::SelectInt(TADOQuery &ASelect, const QString &AField, int &AValue)
{
    ASelect.Open();
    if (ASelect.IsEmpty()) {
        AValue = -1;
        return false;
    }
    AValue = ASelect.FieldByName(AField).AsInteger();
    return true;
}

// Runs ABody between begin and commit and turns a std::exception into wtrException after a
// rollback. Any code that ABody returns leads to a commit, even one like wtrExists, so a body that
// wants its writes undone has to throw. With AReport false the exception is not handed to the
// global trace, but the trace scope still records the result code.
int TJOVDLWorkerThreadDBDataMod::InTransaction(const char *AFunction, bool AReport,
                                               const std::function<int()> &ABody)
{
    const QString funcname =
        QStringLiteral("TJOVDLWorkerThreadDBDataMod.") + QLatin1String(AFunction);
    TTraceScope trace(QString::fromLatin1(kModul), funcname);
    int result = wtrException;
    try {
        FCon->BeginTrans();
        // The body's code is provisional until the commit: if CommitTrans throws, the handler
        // replaces it with wtrException, so wtrDone is never returned for uncommitted work.
        result = ABody();
        FCon->CommitTrans();
    } catch (const std::exception &e) {
        try {
            // BeginTrans itself may have failed, in which case there is nothing to roll back. An
            // error of the rollback, for instance on a lost connection, is dropped so that the
            // caller still gets wtrException for the first failure.
            if (FCon->InTransaction())
                FCon->RollbackTrans();
        } catch (...) {
        }
        result = wtrException;
        if (AReport)
            GlobalTrace()->OnException(QString::fromLatin1(kModul), funcname, e);
    }
    trace.SetResult(QString::number(result));
    return result;
}

// --- Connection

bool TJOVDLWorkerThreadDBDataMod::ConnectDB()
{
    // Without options there is no connection string to build, so nothing is touched and an
    // existing connection stays as it is.
    if (!FOptionen)
        return false;
    // The connection string can be changed on a closed connection only, so a reconnect ends the
    // old session first. The login prompt is switched off because a worker has nobody to answer a
    // dialog.
    if (FCon->Connected())
        FCon->Close();
    FCon->SetLoginPrompt(false);
    FCon->SetConnectionString(FOptionen->FormatODBC());
    FCon->Open();
    return FCon->Connected();
}

void TJOVDLWorkerThreadDBDataMod::DisconnectDB()
{
    FCon->Close();
}

bool TJOVDLWorkerThreadDBDataMod::Connected() const
{
    return FCon->Connected();
}

// --- Lookups

bool TJOVDLWorkerThreadDBDataMod::IsFingerPrintInDB(const QString &AFingerPrint)
{
    try {
        // The alias is quoted because COUNT is a reserved word in SQL; the value is read by
        // position, so the alias plays no part in the result.
        auto q = Q(QStringLiteral("SELECT COUNT(IMAGEDATA) AS \"COUNT\" FROM JOV_IMAGE WHERE "
                                  "FINGERPRINT = :FINGERPRINT"));
        q->Parameters().ParamByName(QStringLiteral("FINGERPRINT")).SetString(AFingerPrint);
        q->Open();
        return !q->IsEmpty() && q->Fields(0).AsInteger() > 0;
    } catch (const std::exception &) {
        return false;
    }
}

// Finds the user by name or creates the row, and returns -1 when either statement fails. Called
// from DataItemAdd it runs in that transaction, so a user created there disappears again if the
// picture is rolled back.
int TJOVDLWorkerThreadDBDataMod::GetUserID(const QString &AName)
{
    try {
        auto q = Q(QStringLiteral("SELECT ID FROM JOV_USER WHERE NAME = :NAME"));
        q->Parameters().ParamByName(QStringLiteral("NAME")).SetString(AName);
        int id = -1;
        if (SelectInt(*q, QStringLiteral("ID"), id))
            return id;
        auto ins = QI(QStringLiteral("INSERT INTO JOV_USER (NAME) VALUES (:NAME)"));
        ins->Parameters().ParamByName(QStringLiteral("NAME")).SetString(AName);
        return InsertID(*ins);
    } catch (const std::exception &) {
        return -1;
    }
}

// Returns the ID of the date node with this caption and inserts the node if it is new. The caller
// creates the levels from the top down, year, month, day, since each new node stores the ID of the
// one above it.
int TJOVDLWorkerThreadDBDataMod::CreationTree(const QString &ACaption, int AParentID)
{
    TTraceScope trace(kModul, "TJOVDLWorkerThreadDBDataMod.CreationTree", ACaption);
    int id = 0;
    trace.Guard([&] {
        // The caption alone identifies a node because lower levels carry the upper ones in their
        // text: "03.2024" differs from "03.2023", where a bare "03" would match the month of any
        // year. A change to the caption format has to keep this.
        auto q = Q(QStringLiteral("SELECT ID FROM JOV_CREATIONTREE WHERE CAPTION = :CAPTION"));
        q->Parameters().ParamByName(QStringLiteral("CAPTION")).SetString(ACaption);
        if (SelectInt(*q, QStringLiteral("ID"), id))
            return;
        std::unique_ptr<TADOQuery> ins;
        // A parent of 0 or below marks a top node; PARENT_ID is then left out of the insert
        // instead of being filled with an ID that does not exist.
        if (AParentID <= 0) {
            ins = QI(QStringLiteral("INSERT INTO JOV_CREATIONTREE (CAPTION) VALUES (:CAPTION)"));
        } else {
            ins = QI(QStringLiteral(
                "INSERT INTO JOV_CREATIONTREE (CAPTION, PARENT_ID) VALUES (:CAPTION, :PARENT)"));
            ins->Parameters().ParamByName(QStringLiteral("PARENT")).SetInteger(AParentID);
        }
        ins->Parameters().ParamByName(QStringLiteral("CAPTION")).SetString(ACaption);
        id = InsertID(*ins);
    });
    return id;
}

int TJOVDLWorkerThreadDBDataMod::ExifGetManufakturer(const QString &AName)
{
    TTraceScope trace(kModul, "TJOVDLWorkerThreadDBDataMod.ExifGetManufakturer", AName);
    int id = -1;
    trace.Guard([&] {
        // Both sides are compared in capitals and new names are stored that way, so "Abc" and
        // "ABC" share one row. UPPER in the query also catches rows that were stored in mixed
        // case.
        const QString name = AName.toUpper();
        auto q =
            Q(QStringLiteral("SELECT ID FROM JOV_EXIF_MANUFAKTURER WHERE UPPER(NAME) = :NAME"));
        q->Parameters().ParamByName(QStringLiteral("NAME")).SetString(name);
        if (SelectInt(*q, QStringLiteral("ID"), id))
            return;
        auto ins = QI(QStringLiteral("INSERT INTO JOV_EXIF_MANUFAKTURER (NAME) VALUES (:NAME)"));
        ins->Parameters().ParamByName(QStringLiteral("NAME")).SetString(name);
        id = InsertID(*ins);
    });
    return id;
}

// Resolves the maker first, because a new model row stores the maker's ID in HERSTELLER. The maker
// is used for the insert alone; an existing model is found by its capitalised name and keeps the
// maker it was stored with.
int TJOVDLWorkerThreadDBDataMod::ExifGetModell(const QString &AModel, const QString &AManufakturer)
{
    const int maker = ExifGetManufakturer(AManufakturer);
    TTraceScope trace(kModul, "TJOVDLWorkerThreadDBDataMod.ExifGetModell", AModel);
    int id = -1;
    trace.Guard([&] {
        const QString model = AModel.toUpper();
        auto q = Q(QStringLiteral("SELECT ID FROM JOV_EXIF_MODEL WHERE UPPER(NAME) = :NAME"));
        q->Parameters().ParamByName(QStringLiteral("NAME")).SetString(model);
        if (SelectInt(*q, QStringLiteral("ID"), id))
            return;
        auto ins = QI(QStringLiteral(
            "INSERT INTO JOV_EXIF_MODEL (HERSTELLER, NAME) VALUES (:HERSTELLER, :NAME)"));
        ins->Parameters().ParamByName(QStringLiteral("HERSTELLER")).SetInteger(maker);
        ins->Parameters().ParamByName(QStringLiteral("NAME")).SetString(model);
        id = InsertID(*ins);
    });
    return id;
}

// Writes the optional GPS row and then the EXIF row that points to it. AExif must not be null;
// DataItemAdd checks this and HasExif before the call. The result is 0 once the EXIF row is in,
// otherwise -1, and DataItemAdd does not evaluate it.
int TJOVDLWorkerThreadDBDataMod::ExifInsert(int AImageID, const TZQExif *AExif)
{
    const int model = ExifGetModell(AExif->Modell(), AExif->Manufacturer());
    TTraceScope trace(kModul, "TJOVDLWorkerThreadDBDataMod.ExifInsert", QString::number(AImageID));
    int result = -1;
    trace.Guard([&] {
        int gps = -1;
        // A version of 0 is taken as "no GPS data": no GPS row is written and gps keeps -1, which
        // picks the shorter insert below.
        if (AExif->GPSVersionID() != 0) {
            auto g = QI(QStringLiteral(
                "INSERT INTO JOV_EXIF_GPS (GPSVERSIONID, GPSLATITUDE, GPSLONGITUDE, GPSALTITUDE, "
                "GPSTIMESTAMP, GPSSTATUS, GPSMEASUREMODE, GPSDOP, GPSSPEEDREF, GPSSPEED, "
                "GPSTRACKREF, GPSTRACK, GPSIMGDIRECTIONREF, GPSIMGDIRECTION, GPSDESTLATITUDE, "
                "GPSDESTLONGITUDE, GPSDESTBEARINGREF, GPSDESTBEARING, GPSDESTDISTANCEREF, "
                "GPSDESTDISTANCE, GPSDATESTAMP, GPSDIFFERENTIAL, GPSHPOSITIONINGERROR) VALUES "
                "(:GPSVERSIONID, :GPSLATITUDE, :GPSLONGITUDE, :GPSALTITUDE, :GPSTIMESTAMP, "
                ":GPSSTATUS, :GPSMEASUREMODE, :GPSDOP, :GPSSPEEDREF, :GPSSPEED, :GPSTRACKREF, "
                ":GPSTRACK, :GPSIMGDIRECTIONREF, :GPSIMGDIRECTION, :GPSDESTLATITUDE, "
                ":GPSDESTLONGITUDE, :GPSDESTBEARINGREF, :GPSDESTBEARING, :GPSDESTDISTANCEREF, "
                ":GPSDESTDISTANCE, :GPSDATESTAMP, :GPSDIFFERENTIAL, :GPSHPOSITIONINGERROR)"));
            TADOParameters &p = g->Parameters();
            auto f = [&](const char *n, double v) { p.ParamByName(QLatin1String(n)).SetFloat(v); };
            auto s = [&](const char *n, const QString &v) {
                p.ParamByName(QLatin1String(n)).SetString(v);
            };
            p.ParamByName(QStringLiteral("GPSVERSIONID")).SetInteger(AExif->GPSVersionID());
            f("GPSLATITUDE", AExif->GPSLatitude());
            f("GPSLONGITUDE", AExif->GPSLongitude());
            f("GPSALTITUDE", AExif->GPSAltitude());
            f("GPSTIMESTAMP", AExif->GPSTimeStamp());
            s("GPSSTATUS", OneChar(AExif->GPSStatus()));
            s("GPSMEASUREMODE", OneChar(AExif->GPSMeasuremode()));
            f("GPSDOP", AExif->GPSDOP());
            s("GPSSPEEDREF", OneChar(AExif->GPSSpeedRef()));
            f("GPSSPEED", AExif->GPSSpeed());
            s("GPSTRACKREF", OneChar(AExif->GPSTrackRef()));
            f("GPSTRACK", AExif->GPSTrack());
            s("GPSIMGDIRECTIONREF", OneChar(AExif->GPSImgDirectionRef()));
            f("GPSIMGDIRECTION", AExif->GPSImgDirection());
            f("GPSDESTLATITUDE", AExif->GPSDestLatitude());
            f("GPSDESTLONGITUDE", AExif->GPSDestLongitude());
            s("GPSDESTBEARINGREF", OneChar(AExif->GPSDestBearingRef()));
            f("GPSDESTBEARING", AExif->GPSDestBearing());
            s("GPSDESTDISTANCEREF", OneChar(AExif->GPSDestDistanceRef()));
            f("GPSDESTDISTANCE", AExif->GPSDestDistance());
            s("GPSDATESTAMP", AExif->GPSDateStamp());
            p.ParamByName(QStringLiteral("GPSDIFFERENTIAL")).SetInteger(AExif->GPSDifferential());
            f("GPSHPOSITIONINGERROR", AExif->GPSHPositioningError());
            gps = InsertID(*g);
        }
        // Two statements are needed because a picture without GPS data must leave the GPS column
        // out; storing the marker -1 would point to a row that does not exist. Both spell the
        // column EXPOUREPROGRAM but the parameter EXPOSUREPROGRAM, and the binding below relies on
        // the parameter's spelling. Plain Q is enough here, as nobody needs the ID of this row.
        auto ins = Q(
            gps == -1 ? QStringLiteral(
                            "INSERT INTO JOV_EXIF (IMAGE_ID, MODELL, SHOOTINGDATE, EXPOSURETIME, "
                            "FNUMBER, EXPOUREPROGRAM, ISOSPEED, SUBJECTDISTANCE, FOCALLENGTH) "
                            "VALUES (:ID, :MODELL, :DATE, :EXPOSURETIME, :FNUMBER, "
                            ":EXPOSUREPROGRAM, :ISOSPEED, :SUBJECTDISTANCE, :FOCALLENGTH)")
                      : QStringLiteral(
                            "INSERT INTO JOV_EXIF (IMAGE_ID, MODELL, SHOOTINGDATE, EXPOSURETIME, "
                            "FNUMBER, EXPOUREPROGRAM, ISOSPEED, SUBJECTDISTANCE, FOCALLENGTH, "
                            "GPS) VALUES (:ID, :MODELL, :DATE, :EXPOSURETIME, :FNUMBER, "
                            ":EXPOSUREPROGRAM, :ISOSPEED, :SUBJECTDISTANCE, :FOCALLENGTH, :GPS)"));
        TADOParameters &p = ins->Parameters();
        p.ParamByName(QStringLiteral("ID")).SetInteger(AImageID);
        p.ParamByName(QStringLiteral("MODELL")).SetInteger(model);
        // The date is stored as a floating-point TDateTime: whole days since 30 December 1899 with
        // the time of day as the fraction, so noon on 1 January 2000 is 36526.5.
        p.ParamByName(QStringLiteral("DATE")).SetFloat(QDateTimeToTDateTime(AExif->ShootingDate()));
        p.ParamByName(QStringLiteral("EXPOSURETIME")).SetFloat(AExif->ExposureTime());
        p.ParamByName(QStringLiteral("FNUMBER")).SetFloat(AExif->FNumber());
        p.ParamByName(QStringLiteral("EXPOSUREPROGRAM")).SetInteger(int(AExif->ExposureProgramm()));
        p.ParamByName(QStringLiteral("ISOSPEED")).SetInteger(AExif->IsoSpeed());
        p.ParamByName(QStringLiteral("SUBJECTDISTANCE")).SetFloat(AExif->SubjectDistance());
        p.ParamByName(QStringLiteral("FOCALLENGTH")).SetFloat(AExif->FocalLength());
        if (gps != -1)
            p.ParamByName(QStringLiteral("GPS")).SetInteger(gps);
        ins->ExecSQL();
        result = 0;
    });
    return result;
}

// --- Adding and deleting images

int TJOVDLWorkerThreadDBDataMod::DataItemAdd(TJOVDLWorkerTaskDBAddImage *ATask)
{
    // Reset first, so that a task that fails or meets a duplicate does not keep an image ID from
    // an earlier run.
    ATask->SetImageID(0);
    const QString fileName = ATask->FileName();
    // A missing file is a task that cannot run, not a success: nothing is begun or written.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return wtrCheckFailed;

    // Declared outside the transaction body, which fills them by reference, because they are
    // copied into the task after the commit.
    QString year, month, day;
    int yearID = 0, monthID = 0, dayID = 0, imageID = 0;
    const int result = InTransaction("DataItemAdd", false, [&]() -> int {
        // The file whole, read once: its bytes are stored and its picture decoded from them, never
        // more than a photo's file can hold whatever size it claims.
        QByteArray original;
        QString why;
        if (const int err = ReadWholeFile(fileName, original, kJPEGMaxFileBytes, &why))
            throw EFileReadError(fileName, err, why);
        TZQJPEGImage jpg;
        jpg.LoadFileBytes(original);
        TJOVDLWorkerThreadDBHelper helper(FOptionen);
        QByteArray thumb, preview;
        TBitmap32 work;
        QString fingerPrint;
        int prevWidth = 0, prevHeight = 0;
        const int orgWidth = jpg.OriginalWidth(), orgHeight = jpg.OriginalHeight();
        // One decoding pass delivers everything used further down: the thumbnail and preview to
        // store, the fingerprint, and the work bitmap from which CalcValuesInsert computes its
        // values.
        helper.BuildImageDataStreams(&jpg, thumb, preview, work, fingerPrint, prevWidth,
                                     prevHeight);
        // The fingerprint is what duplicates are recognised by, so a picture without one is
        // refused by exception before any row is written.
        if (fingerPrint.isEmpty())
            throw Exception(QStringLiteral("Kein Fingerabdruck für ") + fileName);
        // The duplicate check comes before the first insert. Returning a code commits, and here
        // the transaction has written nothing yet.
        if (IsFingerPrintInDB(fingerPrint))
            return wtrExists;

        imageID = ImageDataInsert(original, thumb, preview, orgWidth, orgHeight);

        QDateTime fileAge;
        GetFileAge(fileName, fileAge);
        // The shooting date decides where the picture goes in the date tree; the file's own date
        // stands in when there is none. CREATIONDATE below takes the file date in either case, so
        // the two can differ for the same picture.
        const QDateTime shot = TJOVDLWorkerThreadDBHelper::ShootingDate(&jpg, fileName);
        const QDate date = shot.isValid() ? shot.date() : fileAge.date();
        year = QString::number(date.year());
        // Month and day are padded to two digits and each caption contains the one above it. 5
        // March 2024 gives "2024", "03.2024" and "05.03.2024", the form CreationTree needs for its
        // lookup by caption.
        month = QStringLiteral("%1.%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(year);
        day = QStringLiteral("%1.%2").arg(date.day(), 2, 10, QLatin1Char('0')).arg(month);
        yearID = CreationTree(year, -1);
        monthID = CreationTree(month, yearID);
        dayID = CreationTree(day, monthID);

        const int owner = GetUserID(FOptionen ? FOptionen->DBUser() : QString());
        const int degrees = OrientationDegrees(ATask->Orientation(), jpg.Exif());

        auto row = Q(QStringLiteral(
            "INSERT INTO JOV_IMAGE (IMAGEDATA, FINGERPRINT, OWNER, CREATIONDATE_YEAR, "
            "CREATIONDATE_MONTH, CREATIONDATE_DAY, CREATIONDATE, IMAGENAME, ORIENTATION) VALUES "
            "(:IMAGEDATA, :FINGERPRINT, :OWNER, :YEAR, :MONTH, :DAY, :CREATIONDATE, :IMAGENAME, "
            ":ORIENTATION)"));
        TADOParameters &p = row->Parameters();
        // IMAGEDATA holds the ID of the JOV_IMAGEDATA row and serves as the picture's ID
        // throughout: the EXIF, value and album rows refer to it, and DataItemDel selects by it.
        p.ParamByName(QStringLiteral("IMAGEDATA")).SetInteger(imageID);
        p.ParamByName(QStringLiteral("FINGERPRINT")).SetString(fingerPrint);
        p.ParamByName(QStringLiteral("OWNER")).SetInteger(owner);
        p.ParamByName(QStringLiteral("YEAR")).SetInteger(yearID);
        p.ParamByName(QStringLiteral("MONTH")).SetInteger(monthID);
        p.ParamByName(QStringLiteral("DAY")).SetInteger(dayID);
        p.ParamByName(QStringLiteral("CREATIONDATE"))
            .SetInteger(TJOVDLWorkerThreadDBHelper::PackedFileDate(fileAge));
        p.ParamByName(QStringLiteral("IMAGENAME")).SetString(ExtractFileName(fileName));
        p.ParamByName(QStringLiteral("ORIENTATION")).SetInteger(degrees);
        row->ExecSQL();

        if (jpg.Exif() && jpg.Exif()->HasExif())
            ExifInsert(imageID, jpg.Exif());
        // One object serves both steps: CalcValuesInsert fills it and MetaAssign matches albums
        // against it, so their order matters. It is cleared beforehand so that MetaAssign finds
        // defined values even if the calculation fails.
        TJOVDLCalcData calc;
        calc.Cleardata();
        CalcValuesInsert(imageID, helper, work, calc);
        if (FOptionen && FOptionen->MetaConnectAktiv())
            MetaAssign(imageID, helper, fileName, jpg, calc);
        return wtrDone;
    });
    // The task learns the new IDs and captions after the commit alone; after a rollback these
    // locals may name rows that no longer exist.
    if (result == wtrDone) {
        ATask->SetImageID(imageID);
        ATask->SetCreationYear(year);
        ATask->SetCreationMonth(month);
        ATask->SetCreationDay(day);
        ATask->SetCreationYearID(yearID);
        ATask->SetCreationMonthID(monthID);
        ATask->SetCreationDayID(dayID);
    }
    return result;
}

// The stored picture itself: thumbnail, preview and the file's bytes; the new row's ID.
int TJOVDLWorkerThreadDBDataMod::ImageDataInsert(const QByteArray &AOriginal,
                                                 const QByteArray &AThumb,
                                                 const QByteArray &APreview, int AWidth,
                                                 int AHeight)
{
    auto data = QI(QStringLiteral(
        "INSERT INTO JOV_IMAGEDATA (THUMBNAIL,PREVIEWIMAGE,ORGIMAGE, ORGWIDTH, ORGHEIGHT) "
        "VALUES (:THUMBNAIL, :PREVIEWIMAGE, :ORGIMAGE, :ORGWIDTH, :ORGHEIGHT)"));
    TADOParameters &p = data->Parameters();
    p.ParamByName(QStringLiteral("THUMBNAIL")).SetBlob(AThumb);
    p.ParamByName(QStringLiteral("PREVIEWIMAGE")).SetBlob(APreview);
    p.ParamByName(QStringLiteral("ORGIMAGE")).SetBlob(AOriginal);
    p.ParamByName(QStringLiteral("ORGWIDTH")).SetInteger(AWidth);
    p.ParamByName(QStringLiteral("ORGHEIGHT")).SetInteger(AHeight);
    return InsertID(*data);
}

// The picture's computed values: lightness, exposure rating and tonal coverage. A failure is
// traced, the picture stays stored.
void TJOVDLWorkerThreadDBDataMod::CalcValuesInsert(int AImageID,
                                                   const TJOVDLWorkerThreadDBHelper &AHelper,
                                                   const TBitmap32 &AWork, TJOVDLCalcData &ACalc)
{
    TraceGuard(
        QString::fromLatin1(kModul), QStringLiteral("TJOVDLWorkerThreadDBDataMod.CalcInsert"), [&] {
            AHelper.CalcImageParameter(&ACalc, AWork);
            const double black = ACalc.ExposureRatingBlack();
            const double white = ACalc.ExposureRatingWhite();
            auto c =
                Q(QStringLiteral("INSERT INTO JOV_CALCVALUES (IMAGE_ID, AVERAGELIGHTNESS, "
                                 "EXPOSURERATING, TONALCOVERAGE) VALUES (:ID, :AVERAGELIGHTNESS, "
                                 ":EXPOSURERATING, :TONALCOVERAGE)"));
            TADOParameters &p = c->Parameters();
            p.ParamByName(QStringLiteral("ID")).SetInteger(AImageID);
            p.ParamByName(QStringLiteral("AVERAGELIGHTNESS")).SetInteger(ACalc.AverageLightness());
            // A negative part means that the rating could not be determined, and the sum is then
            // stored as -1. Black 0.2 and white 0.3 give 0.5; black -1 and white 0.3 give -1,
            // where plain addition would store -0.7.
            p.ParamByName(QStringLiteral("EXPOSURERATING"))
                .SetFloat((black < 0 || white < 0) ? -1.0 : black + white);
            p.ParamByName(QStringLiteral("TONALCOVERAGE")).SetFloat(ACalc.TonalCoverage());
            c->ExecSQL();
        });
}

// The picture goes into every album whose criteria it meets. A failure is traced, the picture
// stays stored.
void TJOVDLWorkerThreadDBDataMod::MetaAssign(int AImageID,
                                             const TJOVDLWorkerThreadDBHelper &AHelper,
                                             const QString &AFileName, const TZQJPEGImage &AJpg,
                                             const TJOVDLCalcData &ACalc)
{
    TraceGuard(QString::fromLatin1(kModul),
               QStringLiteral("TJOVDLWorkerThreadDBDataMod.MetaDoAssignment"), [&] {
                   // The probe gathers the picture's properties, and the search returns the IDs of
                   // the matching criteria. Several albums may share one criterion, hence the
                   // inner loop over all rows with that META value.
                   TJOVDLMetaParameter probe;
                   AHelper.MetaCollectParameter(&probe, AFileName, &AJpg, &ACalc);
                   for (const int meta : FMetaTree->Search(&probe)) {
                       auto a = Q(QStringLiteral("SELECT ID FROM JOV_ALBUM WHERE META = :META"));
                       a->Parameters().ParamByName(QStringLiteral("META")).SetInteger(meta);
                       a->Open();
                       for (; !a->Eof(); a->Next())
                           ConImageAlbum(AImageID, a->FieldByName(QStringLiteral("ID")).AsInteger(),
                                         2);
                   }
               });
}

// Removes one node of the date tree if no picture refers to it any more. Returns the node's ID
// when it was deleted and -1 when it stays. ALevel must be 1 for year, 2 for month or 3 for day,
// as it indexes the column table unchecked.
int TJOVDLWorkerThreadDBDataMod::DelCreationDay(int ALevel, int ANodeID)
{
    static const char *const kColumns[] = {"", "CREATIONDATE_YEAR", "CREATIONDATE_MONTH",
                                           "CREATIONDATE_DAY"};
    // A column name cannot be passed as a parameter, so it is joined into the text from the fixed
    // table above; the node ID is bound as usual.
    auto q = Q(QStringLiteral("SELECT COUNT(IMAGEDATA) AS ANZAHL FROM JOV_IMAGE WHERE ") +
               QLatin1String(kColumns[ALevel]) + QStringLiteral(" = :ID"));
    q->Parameters().ParamByName(QStringLiteral("ID")).SetInteger(ANodeID);
    q->Open();
    if (!q->IsEmpty() && q->Fields(0).AsInteger() > 0)
        return -1;
    auto del = Q(QStringLiteral("DELETE FROM JOV_CREATIONTREE WHERE ID = :ID"));
    del->Parameters().ParamByName(QStringLiteral("ID")).SetInteger(ANodeID);
    del->ExecSQL();
    return ANodeID;
}

int TJOVDLWorkerThreadDBDataMod::DataItemDel(TJOVDLWorkerTaskDBDelImage *ATask)
{
    const int imageID = ATask->ImageID();
    int yearNode = -1, monthNode = -1, dayNode = -1;
    TJOVDLKeywordList removed;
    const int result = InTransaction("DataItemDel", false, [&]() -> int {
        auto sel = Q(QStringLiteral("SELECT * FROM JOV_IMAGE WHERE IMAGEDATA = :ID"));
        sel->Parameters().ParamByName(QStringLiteral("ID")).SetInteger(imageID);
        sel->Open();
        // A picture that is no longer there counts as done: nothing is deleted, and the task gets
        // -1 for all three nodes and no keywords.
        if (sel->RecordCount() != 1)
            return wtrDone;
        // The three node IDs have to be read now, because the row that holds them is gone by the
        // time the tree is tidied up.
        const int day = sel->FieldByName(QStringLiteral("creationdate_day")).AsInteger();
        const int month = sel->FieldByName(QStringLiteral("creationdate_month")).AsInteger();
        const int year = sel->FieldByName(QStringLiteral("creationdate_year")).AsInteger();

        auto kw = Q(QStringLiteral(
            "SELECT SCHLAGWORT_ID,CAPTION,STATUS FROM JOV_SCHLAGWORT_IMAGE a , JOV_SCHLAGWORTE b "
            "WHERE a.SCHLAGWORT_ID = b.id AND a.IMAGE_ID = :IMAGEID"));
        kw->Parameters().ParamByName(QStringLiteral("IMAGEID")).SetInteger(imageID);
        kw->Open();
        // The rows are read to the end before any keyword is detached, so the loop does not walk a
        // result set whose table is changing. Links with STATUS 0 are not collected; the general
        // delete below removes them without reporting them to the task.
        std::vector<std::pair<int, QString>> attached;
        for (; !kw->Eof(); kw->Next())
            if (kw->FieldByName(QStringLiteral("STATUS")).AsInteger() != 0)
                attached.emplace_back(kw->FieldByName(QStringLiteral("SCHLAGWORT_ID")).AsInteger(),
                                      kw->FieldByName(QStringLiteral("CAPTION")).AsString());
        if (!attached.empty()) {
            std::unique_ptr<TJOVDLKeywordList> list(KeyWordGetList(imageID));
            // Without the list the keywords cannot be detached properly, so the whole deletion is
            // rolled back instead of leaving them half updated.
            if (!list)
                throw Exception(QStringLiteral("Schlagworte des Bildes nicht lesbar."));
            // Runs from the last keyword to the first: 4, 9, 12 are detached as 12, 9, 4. Each one
            // is noted in removed, so that the task can be told about it after the commit.
            for (auto it = attached.rbegin(); it != attached.rend(); ++it) {
                auto copy = std::make_unique<TJOVDLKeywordListItem>();
                copy->SetID(it->first);
                copy->SetKeyword(it->second);
                removed.Add(std::move(copy));
                KeywordDetach(imageID, it->first, list.get());
            }
        }
        // The order follows the references: link and detail rows first, then JOV_IMAGE, whose
        // IMAGEDATA points to the stored picture, and JOV_IMAGEDATA last. A new table that refers
        // to a picture belongs ahead of these last two.
        for (const char *sql : {"DELETE FROM JOV_SCHLAGWORT_IMAGE WHERE IMAGE_ID = :ID",
                                "DELETE FROM JOV_ALBUM_IMAGE WHERE IMAGE_ID = :ID",
                                "DELETE FROM JOV_EXIF WHERE IMAGE_ID = :ID",
                                "DELETE FROM JOV_CALCVALUES WHERE IMAGE_ID = :ID",
                                "DELETE FROM JOV_IMAGERATING WHERE IMAGE_ID = :ID",
                                "DELETE FROM JOV_IMAGE WHERE IMAGEDATA = :ID",
                                "DELETE FROM JOV_IMAGEDATA WHERE ID = :ID"}) {
            auto del = Q(QLatin1String(sql));
            del->Parameters().ParamByName(QStringLiteral("ID")).SetInteger(imageID);
            del->ExecSQL();
        }
        // Done after the picture's row is gone, as it would otherwise still be counted and keep
        // its own nodes alive. The day goes before the month and the month before the year,
        // because the lower node points to the upper one as its parent. If the day held another
        // picture, all three calls return -1.
        dayNode = DelCreationDay(3, day);
        monthNode = DelCreationDay(2, month);
        yearNode = DelCreationDay(1, year);
        return wtrDone;
    });
    // As in DataItemAdd, the task is changed after a successful commit alone. A node ID tells the
    // caller that this node was deleted, -1 that it still exists.
    if (result == wtrDone) {
        ATask->SetCreationDayID(dayNode);
        ATask->SetCreationMonthID(monthNode);
        ATask->SetCreationYearID(yearNode);
        for (int i = 0; i < removed.Count(); ++i) {
            // New items are made because removed owns its own and frees them when this method
            // returns.
            auto copy = std::make_unique<TJOVDLKeywordListItem>();
            copy->SetID(removed.Get(i)->ID());
            copy->SetKeyword(removed.Get(i)->Keyword());
            ATask->KeywordList()->Add(std::move(copy));
        }
    }
    return result;
}
