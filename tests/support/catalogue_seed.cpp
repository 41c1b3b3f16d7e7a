/*
 * Fills a catalogue with test rows through the data layer's own SQL statements. Each row that
 * others refer to is inserted under a short label; its id is read back and kept in Id, and later
 * calls name owners, parents and images by label. Rows must therefore be seeded before those that
 * point at them, since an unknown label resolves to 0 without an error. TSeededCatalogue ties a
 * catalogue, a connection and a TCatalogueSeed together and lays down a fixed set of three images
 * that a suite can share.
 */
#include "catalogue_seed.h"

#include "cJOVDLDBSQL.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace testcat {

namespace {

const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

// Labels are read as Latin-1, so they should stay plain ASCII. Captions with umlauts are passed as
// QString instead.
QString Name(const char *AName)
{
    return QString::fromLatin1(AName);
}

} // namespace

QByteArray SeedJpeg(int AWidth, int AHeight, std::uint32_t AColor)
{
    TBitmap32 bitmap;
    bitmap.SetSize(AWidth, AHeight);
    bitmap.Clear(AColor);
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    return jpeg.SaveToBytes();
}

// The files are taken in name order, so the result does not depend on how the file system lists
// them. Files that cannot be loaded are left out, which can make the list shorter than the folder.
std::vector<QByteArray> ScaledJpegs(const QString &AFolder, int AHeight)
{
    std::vector<QByteArray> scaled;
    const QDir folder(AFolder);
    for (const QString &f : folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        TBitmap32 full;
        if (!full.LoadFromFile(folder.filePath(f)))
            continue;
        TBitmap32 small;
        full.SetResamplerClassName(QStringLiteral("TLinearResampler"));
        // The width follows the proportions in whole numbers: 640x480 scaled to height 96 gives
        // 640 * 96 / 480 = 128. The lower bound of 1 keeps an image of height 0 from dividing by
        // zero.
        small.StretchFrom(full, full.Width() * AHeight / std::max(1, full.Height()), AHeight);
        TJPEGImage jpeg;
        jpeg.Assign(small);
        scaled.push_back(jpeg.SaveToBytes());
    }
    return scaled;
}

// The connection comes as a plain pointer that later calls use, so it must stay alive as long as
// the seed does.
TCatalogueSeed::TCatalogueSeed(System ASystem, TZQGeneralDB *ACon) : FSystem(ASystem), FCon(ACon) {}

int TCatalogueSeed::Exec(const TJOVDLSQLStatement &AStatement)
{
    return JOVDLExecSQL(*FCon, AStatement);
}

// Must directly follow the insert on the same connection, before another insert changes the
// answer. The generator name matters on Firebird only. A failed select is recorded as a test
// failure but does not stop the caller, which then stores what id holds, -1 if nothing was
// written.
int TCatalogueSeed::LastId(const char *AGenerator)
{
    int id = -1;
    const TJOVDLSQLStatement st = IsMariaDB()
                                      ? TJOVDLSQLStatement(S().SelectLastIdMySQL())
                                      : S().SelectLastIdFirebird(QString::fromLatin1(AGenerator));
    EXPECT_TRUE(JOVDLSelectOneValue(*FCon, st, S().FieldID(), id)) << AGenerator;
    return id;
}

// Unlike LastId, this records no test failure when the select finds nothing; the value starts at
// -1 so that a caller can tell.
int TCatalogueSeed::One(const TJOVDLSQLStatement &AStatement, const QString &AField)
{
    int value = -1;
    JOVDLSelectOneValue(*FCon, AStatement, AField, value);
    return value;
}

int TCatalogueSeed::ViewCount(int AImageID)
{
    return One(S().SelectImage(AImageID), S().FieldViewCount());
}

// Looks up without inserting, so asking for an unknown name leaves the map as it was and yields 0.
int TCatalogueSeed::operator[](const QString &AName) const
{
    const auto found = Id.find(AName);
    return found == Id.end() ? 0 : found->second;
}

// A null label means that there is no reference and gives 0, the same as an unknown one.
int TCatalogueSeed::Named(const char *AName) const
{
    return AName ? (*this)[Name(AName)] : 0;
}

// The pattern of the methods that add labelled rows: insert, fetch the new id, store it under the
// label and return it. Using a label again points it at the newer row; the older one stays in the
// database.
int TCatalogueSeed::AddUser(const char *AName, const QString &AUser)
{
    Exec(P(S().InsertUser()).AddString(S().FieldName(), AUser));
    return Id[Name(AName)] = LastId("GEN_JOV_USER");
}

int TCatalogueSeed::AddAutor(const char *AName, const QString &AAutor)
{
    Exec(P(S().InsertAutor()).AddString(S().FieldAutor(), AAutor));
    return Id[Name(AName)] = LastId("GEN_JOV_AUTOR");
}

int TCatalogueSeed::Describe(const char *AImage, const char *AAutor, const QString &ADescription,
                             const QString &ATitel)
{
    return Exec(P(S().EditIPTCWithAutor())
                    .AddInteger(S().FieldAutor(), Named(AAutor))
                    .AddString(S().FieldAbstract(), ADescription)
                    .AddString(S().FieldTitel(), ATitel)
                    .AddInteger(S().FieldID(), Named(AImage)));
}

int TCatalogueSeed::AddSource(const char *AName, const QString &AIdent)
{
    Exec(P(S().InsertSourceIdent()).AddString(S().FieldIdent(), AIdent));
    return Id[Name(AName)] = LastId("GEN_JOV_SOURCEIDENTS");
}

int TCatalogueSeed::AddDate(const char *AName, const QString &ACaption, const char *AParent)
{
    // A null or unknown parent gives 0 here, and the node is then inserted at the top level.
    const int parent = Named(AParent);
    Exec(parent > 0 ? S().InsertCreationTreeParent(ACaption, parent)
                    : S().InsertCreationTree(ACaption));
    return Id[Name(AName)] = LastId("GEN_JOV_CREATIONTREE");
}

// Pairs each thumbnail with the Preview and Original set at the time of the call. An empty list
// stays empty, and the images then use the current Thumb as well.
void TCatalogueSeed::AddNumberedImages(int AFirst, int ALast,
                                       const std::vector<QByteArray> &AThumbs)
{
    std::vector<TPictures> pictures;
    pictures.reserve(AThumbs.size());
    for (const QByteArray &t : AThumbs)
        pictures.push_back({t, Preview, Original});
    AddNumberedImages(AFirst, ALast, pictures);
}

void TCatalogueSeed::AddNumberedImages(int AFirst, int ALast,
                                       const std::vector<TPictures> &APictures)
{
    // AddImage takes its pictures from the members, so they are swapped for each row and put back
    // afterwards. The inserts share one transaction instead of committing row by row.
    const TPictures kept{Thumb, Preview, Original};
    FCon->BeginTrans();
    // ALast is not included: 0 to 3 makes Bild 00000, 00001 and 00002. The picture is chosen by
    // the image number, not by the position in this run, so with 4 pictures image 5 gets picture
    // 1, and a later run carries on the cycle. The padding makes titles sort as text in number
    // order.
    for (int i = AFirst; i < ALast; ++i) {
        if (!APictures.empty()) {
            const TPictures &p = APictures[std::size_t(i) % APictures.size()];
            Thumb = p.Thumb;
            Preview = p.Preview;
            Original = p.Original;
        }
        AddImage(nullptr, {.Titel = QStringLiteral("Bild %1").arg(i, 5, 10, QLatin1Char('0'))});
    }
    FCon->CommitTrans();
    Thumb = kept.Thumb;
    Preview = kept.Preview;
    Original = kept.Original;
}

int TCatalogueSeed::AddImage(const char *AName, const TImageRow &ARow)
{
    // A height of 0 or more is used as given. A negative one means not given: it becomes 0 for
    // width 0, and 48 for other widths.
    const int height = ARow.OrgHeight >= 0 ? ARow.OrgHeight : ARow.OrgWidth == 0 ? 0 : 48;
    Exec(P(S().InsertImageData())
             .AddBlob(S().FieldThumbnail(), Thumb)
             .AddBlob(S().FieldPreviewImage(), Preview)
             .AddBlob(S().FieldOrgImage(), Original)
             .AddInteger(S().FieldOrgWidth(), ARow.OrgWidth)
             .AddInteger(S().FieldOrgHeight(), height));
    // The id of the image data row is what gets stored and returned, and the other methods pass
    // this number on as the image's id. It also serves as the fingerprint when the row names none,
    // which keeps such images distinct.
    const int id = LastId("GEN_JOV_IMAGEDATA");
    Exec(P(S().InsertImage())
             .AddInteger(S().FieldImageData(), id)
             .AddString(S().FieldFingerprint(),
                        ARow.Fingerprint.isEmpty() ? QString::number(id) : ARow.Fingerprint)
             .AddInteger(S().FieldOwner(), Named(ARow.Owner))
             .AddInteger(S().FieldCreationDateYear(), Named(ARow.Year))
             .AddInteger(S().FieldCreationDateMonth(), Named(ARow.Month))
             .AddInteger(S().FieldCreationDateDay(), Named(ARow.Day))
             .AddInteger(S().FieldCreationDate(), 1450000000)
             .AddString(S().FieldImagename(), ARow.Titel)
             .AddInteger(S().FieldOrientation(), ARow.Orientation));
    if (AName)
        Id[Name(AName)] = id;
    return id;
}

// Owner and source are taken from the labels U1 and Src, so both should be seeded first. The id is
// kept under "K:" plus the caption, as in K:Haus, so that a caption cannot overwrite a label of
// the same text.
int TCatalogueSeed::AddKeyword(const QString &ACaption)
{
    Exec(P(S().InsertKeyword())
             .AddString(S().FieldCaption(), ACaption)
             .AddInteger(S().FieldOwner(), (*this)[QStringLiteral("U1")])
             .AddInteger(S().FieldSource(), (*this)[QStringLiteral("Src")]));
    return Id[QStringLiteral("K:") + ACaption] = LastId("GEN_JOV_SCHLAGWORTE");
}

void TCatalogueSeed::Link(const QString &AKeyword, const char *AImage, int AStatus)
{
    Exec(P(S().InsertKeywordImageConnection())
             .AddInteger(S().FieldSchlagwortID(), Kw(AKeyword))
             .AddInteger(S().FieldImageID(), Named(AImage))
             .AddInteger(S().FieldStatus(), AStatus));
}

// An image's keywords are held twice, as connection rows and as an id list in the image row. This
// writes both so that they agree; Link alone changes only the rows.
void TCatalogueSeed::Tag(const char *AImage, const QStringList &AKeywords)
{
    for (const QString &k : AKeywords)
        Link(k, AImage, 1);
    SetKeywordIds(AImage, AKeywords);
}

void TCatalogueSeed::SetKeywordIds(const char *AImage, const QStringList &AKeywords)
{
    // The list is built from the given captions alone and not merged with an earlier one. Passing
    // a part of the keywords therefore writes a list that lacks the others.
    TJOVDLKeywordList ids;
    for (const QString &k : AKeywords) {
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->SetID(Kw(k));
        ids.Add(std::move(item));
    }
    QByteArray blob;
    ids.SaveToStream(&blob);
    Exec(P(S().EditImageKeywordIdent())
             .AddBlob(S().FieldIdent(), blob)
             .AddInteger(S().FieldID(), Named(AImage)));
}

int TCatalogueSeed::AddManufacturer(const char *AName, const QString &AMaker)
{
    Exec(S().InsertManufakturer(AMaker));
    return Id[Name(AName)] = LastId("GEN_JOV_EXIF_MANUFAKTURER");
}

int TCatalogueSeed::AddModel(const char *AName, const char *AMaker, const QString &AModel)
{
    Exec(S().InsertExifModel(Named(AMaker), AModel));
    return Id[Name(AName)] = LastId("GEN_JOV_EXIF_MODEL");
}

int TCatalogueSeed::AddGps(const char *AName, const TGpsRow &ARow)
{
    TJOVDLSQLStatement gps = P(S().InsertExifGPS());
    gps.AddInteger(S().FieldGPSVersionID(), ARow.VersionID)
        .AddInteger(S().FieldGPSDifferential(), ARow.Differential);
    // The measured fields share one value and the reference fields below share one text. A test
    // can thus expect the same number wherever it reads, but cannot notice two of these fields
    // being swapped.
    for (const QString &f :
         {S().FieldGPSLatitude(), S().FieldGPSLongitude(), S().FieldGPSAltitude(),
          S().FieldGPSTimeStamp(), S().FieldGPSDOP(), S().FieldGPSSpeed(), S().FieldGPSTrack(),
          S().FieldGPSImgDirection(), S().FieldGPSDestLatitude(), S().FieldGPSDestLongitude(),
          S().FieldGPSDestBearing(), S().FieldGPSDestDistance(), S().FieldGPSHPositioningError()})
        gps.AddDouble(f, ARow.Value);
    for (const QString &f :
         {S().FieldGPSStatus(), S().FieldGPSMeasuremode(), S().FieldGPSSpeedRef(),
          S().FieldGPSTrackRef(), S().FieldGPSImgDirectionRef(), S().FieldGPSDestBearingRef()})
        gps.AddString(f, ARow.Ref);
    gps.AddString(S().FieldGPSDestDistanceRef(), ARow.DestDistanceRef);
    gps.AddString(S().FieldGPSDateStamp(), ARow.DateStamp);
    Exec(gps);
    return Id[Name(AName)] = LastId("GEN_JOV_EXIF_GPS");
}

void TCatalogueSeed::AddExif(const char *AImage, const TExifRow &ARow)
{
    // The label pointer decides on the statement, and the same test below adds the GPS parameter,
    // so the two must stay in step. An unknown label still takes the GPS statement, with id 0.
    TJOVDLSQLStatement exif = P(ARow.Gps ? S().InsertExifWithGPS() : S().InsertExifNoGPS());
    exif.AddInteger(S().FieldID(), Named(AImage))
        .AddInteger(S().FieldModell(), Named(ARow.Model))
        .AddDouble(S().FieldDate(), ARow.Date)
        .AddDouble(S().FieldExposureTime(), ARow.ExposureTime)
        .AddDouble(S().FieldFNumber(), ARow.FNumber)
        .AddInteger(S().FieldExposureProgram(), ARow.ExposureProgram)
        .AddInteger(S().FieldIsoSpeed(), ARow.IsoSpeed)
        .AddDouble(S().FieldSubjectDistance(), ARow.SubjectDistance)
        .AddDouble(S().FieldFocalLength(), ARow.FocalLength);
    if (ARow.Gps)
        exif.AddInteger(S().FieldGPS(), Named(ARow.Gps));
    Exec(exif);
}

void TCatalogueSeed::AddCalcValues(const char *AImage, int ALightness, double AExposureRating,
                                   double ATonalCoverage)
{
    Exec(P(S().InsertCalcValues())
             .AddInteger(S().FieldID(), Named(AImage))
             .AddInteger(S().FieldAverageLightness(), ALightness)
             .AddDouble(S().FieldExposureRating(), AExposureRating)
             .AddDouble(S().FieldTonalCoverage(), ATonalCoverage));
}

void TCatalogueSeed::AddRating(const char *AImage, int ARating)
{
    TJOVDLSQLStatement r = P(S().InsertImageRating());
    r.AddInteger(S().FieldID(), Named(AImage)).AddInteger(S().FieldRating(), ARating);
    // The partial ratings are always 0; only the overall rating is set by the caller.
    for (const QString &f : {S().FieldSubs(), S().FieldSubSubs1(), S().FieldSubSubs2(),
                             S().FieldSubSubs3(), S().FieldSubSubs4(), S().FieldSubSubs5()})
        r.AddInteger(f, 0);
    Exec(r);
}

int TCatalogueSeed::AddCategory(const char *AName, const QString &ACaption, const char *AParent)
{
    // Only a null parent makes a top-level category. Unlike in AddDate, an unknown label is passed
    // on as parent 0.
    if (AParent)
        Exec(P(S().InsertKeywordCategoryWithParent())
                 .AddInteger(S().FieldParent(), Named(AParent))
                 .AddString(S().FieldName(), ACaption)
                 .AddInteger(S().FieldSource(), (*this)[QStringLiteral("Src")]));
    else
        Exec(P(S().InsertKeywordCategoryNoParent())
                 .AddString(S().FieldName(), ACaption)
                 .AddInteger(S().FieldSource(), (*this)[QStringLiteral("Src")]));
    return Id[Name(AName)] = LastId("GEN_JOV_SCHLAGWORT_KAT");
}

void TCatalogueSeed::CategoryKeyword(const char *ACategory, const QString &AKeyword, int AStatus)
{
    Exec(P(S().InsertKeywordKeywordCat())
             .AddInteger(S().FieldSchlagwortKatID(), Named(ACategory))
             .AddInteger(S().FieldSchlagwortID(), Kw(AKeyword))
             .AddInteger(S().FieldStatus(), AStatus));
}

void TCatalogueSeed::MatrixEntry(const QString &AKeyword1, const QString &AKeyword2)
{
    // The pair is stored in the order given, and no second entry is made for the reverse.
    Exec(S().InsertKeywordMatrixEntry(Kw(AKeyword1), Kw(AKeyword2)));
}

int TCatalogueSeed::AddMeta(const char *AName, const QString &AMetaName, const QByteArray &AData)
{
    Exec(P(S().InsertMeta()).AddString(S().FieldName(), AMetaName).AddBlob(S().FieldData(), AData));
    // The id is found again by the meta name instead of through LastId, so each name should be
    // used once per catalogue.
    return Id[Name(AName)] = One(S().SelectMetaDataID(AMetaName), S().FieldID());
}

int TCatalogueSeed::AddAlbum(const char *AName, const char *AOwner, const QString &ACaption,
                             const QByteArray &ADescription, const char *AParent, const char *AMeta)
{
    // Parent and meta each choose between two statements, four in all. The conditions below repeat
    // the choice so that the parameters match the chosen text.
    const QString &text =
        AMeta ? (AParent ? S().InsertAlbumWithMetaWithParent() : S().InsertAlbumWithMetaNoParent())
              : (AParent ? S().InsertAlbumNoMetaWithParent() : S().InsertAlbumNoMetaNoParent());
    TJOVDLSQLStatement album = P(text);
    album.AddInteger(S().FieldOwner(), Named(AOwner));
    if (AParent)
        album.AddInteger(S().FieldParent(), Named(AParent));
    album.AddString(S().FieldCaption(), ACaption).AddBlob(S().FieldDiscription(), ADescription);
    if (AMeta)
        album.AddInteger(S().FieldMeta(), Named(AMeta));
    Exec(album);
    return Id[Name(AName)] = LastId("GEN_JOV_ALBUM");
}

void TCatalogueSeed::AlbumImage(const char *AAlbum, const char *AImage, int AStatus)
{
    Exec(P(S().InsertAlbumImage())
             .AddInteger(S().FieldAlbumID(), Named(AAlbum))
             .AddInteger(S().FieldImageID(), Named(AImage))
             .AddInteger(S().FieldStatus(), AStatus));
}

// ---- TSeededCatalogue --------------------------------------------------------------------------

void TSeededCatalogue::Connect(TTestCatalogue *ACat)
{
    // The catalogue is only pointed at and must outlive this object; the suite's teardown clears
    // its seeds before its catalogues for that reason. The driver is set before connecting.
    Cat = ACat;
    Con.SetDriver(Cat->Driver());
    Con.Connect(Cat->ConnectionString());
    Seed = std::make_unique<TCatalogueSeed>(Cat->Layer(), &Con);
}

void TSeededCatalogue::Setup(TTestCatalogue *ACat)
{
    Connect(ACat);
    // A failed assertion leaves only this function. JOV_SHARED_SEEDED_CATALOGUE therefore checks
    // HasFatalFailure() afterwards and does not keep a half-made state.
    ASSERT_TRUE(Con.Connected());
    SeedThreeImages();
}

void TSeededCatalogue::Configure(TJOVDLOptionen &AOptionen) const
{
    AOptionen.SetDBProtocol(Cat->Protocol());
    AOptionen.SetDBDatabase(Cat->DatabaseName());
    AOptionen.SetDBODBC(Cat->ConnectionString());
}

// Users, the source and dates come first because images and keywords refer to them. Several texts
// contain an apostrophe, so a statement that does not quote its values properly breaks already
// while seeding.
void TSeededCatalogue::SeedThreeImages()
{
    TCatalogueSeed &s = *Seed;
    const QString &obrien = kOBrien;
    const QString &mueller = kMueller;
    s.AddUser("U1", obrien);
    s.AddUser("U2", mueller);
    s.AddSource("Src", QStringLiteral("client'1"));
    s.AddDate("Y", QStringLiteral("2024"));
    s.AddDate("Y23", QStringLiteral("2023"));
    s.AddDate("M", QStringLiteral("05.2024"), "Y");
    s.AddDate("D", QStringLiteral("17.05.2024"), "M");

    s.AddImage("A", {.Titel = kTitleA, .Orientation = 90});
    s.AddImage("B", {.Titel = mueller, .Owner = "U2", .OrgWidth = 0});
    s.AddImage("C", {.Titel = QStringLiteral("Käse"), .Year = "Y23"});
    for (int i = 0; i < 3; ++i)
        s.Exec(S().UpdateImageViewCount(s[QStringLiteral("A")]));

    s.AddManufacturer("MK", QStringLiteral("CANON"));
    s.AddModel("MD", "MK", QStringLiteral("EOS 5D'"));
    // B gets no EXIF row and only A a rating, so queries meet images with and without these rows.
    s.AddExif("A", {});
    s.AddExif("C", {});
    s.AddRating("A", 9);

    // Haus and haus differ only in case, and Hause begins with Haus. 50% and _a hold the wildcards
    // of LIKE: used unescaped as patterns they would also match 50x and ba, which are here to show
    // it.
    for (const QString &k : {QStringLiteral("Haus"), QStringLiteral("haus"),
                             QStringLiteral("Hause"), QStringLiteral("50%"), QStringLiteral("50x"),
                             QStringLiteral("_a"), QStringLiteral("ba"), obrien, mueller})
        s.AddKeyword(k);
    // Tagging needs the keywords in place. A and C share Haus while B has only haus, so a search
    // that ignores case finds three images and an exact one two.
    s.Tag("A", {QStringLiteral("Haus"), QStringLiteral("50%"), mueller});
    s.Tag("B", {QStringLiteral("haus")});
    s.Tag("C", {QStringLiteral("Haus")});
    for (const auto &[a, b] :
         {std::pair{"Haus", "50%"}, std::pair{"Haus", "Müller"}, std::pair{"Haus", "50x"}})
        s.MatrixEntry(QString::fromUtf8(a), QString::fromUtf8(b));

    s.AddCategory("Cat1", QStringLiteral("Orte'n"));
    s.AddCategory("Cat2", QStringLiteral("Städte"), "Cat1");
    // Hause goes in before Haus, so insertion order and alphabetical order differ.
    for (const char *k : {"Hause", "Haus"})
        s.CategoryKeyword("Cat1", QString::fromUtf8(k), 1);

    s.AddAlbum("Al1", "U1", QStringLiteral("Urlaub'24"), QByteArray("x"));
    s.AddAlbum("Al2", "U1", QStringLiteral("Sub"), QByteArray(), "Al1");
    s.AlbumImage("Al1", "A", 1);
}

} // namespace testcat
