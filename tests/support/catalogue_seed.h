#pragma once

// Rows for the test catalogues, written with the statement catalogue's own inserts and kept under
// short names ("U1", "A", "K:Haus", "Al1") with the ids the catalogue gave them:
//
//     testcat::TCatalogueSeed seed(cat->Layer(), &con);
//     seed.AddUser("U1", "O'Brien\\");
//     seed.AddDate("Y", "2024");
//     seed.AddImage("A", {"50% O'Brien\\"});       // owner U1, dates Y / M / D
//     seed.AddKeyword("Haus");                     // Id["K:Haus"]
//     seed.Link("Haus", "A", 1);
//
// A name that was never added stands for id 0. The suites write their own rows with it; the rows
// the catalogue query's tests and benchmarks share are TSeededCatalogue::SeedThreeImages.

#include "cJOVDLOptionen.h"
#include "cJOVDLSQLStatement.h"
#include "catalogue_fixture.h"
#include "claZQGeneralDB.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace testcat {

// A JPEG of one colour.
QByteArray SeedJpeg(int AWidth, int AHeight, std::uint32_t AColor = 0xFF336699);
// The JPEGs of AFolder, in name order, scaled to AHeight pixels' height and stored again as
// JPEGs: real pictures to seed as thumbnails. Files that do not decode are passed over.
std::vector<QByteArray> ScaledJpegs(const QString &AFolder, int AHeight);

class TCatalogueSeed
{
public:
    // Writes through ACon (not owned), an open connection to a catalogue of ASystem.
    TCatalogueSeed(System ASystem, TZQGeneralDB *ACon);

    struct TImageRow
    {
        QString Titel{};
        QString Fingerprint{}; // empty: the image data's id as text
        const char *Owner = "U1";
        const char *Year = "Y";
        const char *Month = "M";
        const char *Day = "D";
        int OrgWidth = 64;
        int OrgHeight = -1; // -1: 48, or 0 when OrgWidth is 0
        int Orientation = 0;
    };
    struct TExifRow
    {
        const char *Model = "MD";
        double Date = 45429.5;
        double ExposureTime = 0.004;
        double FNumber = 2.8;
        int ExposureProgram = 3;
        int IsoSpeed = 400;
        double SubjectDistance = 1.5;
        double FocalLength = 50;
        const char *Gps = nullptr; // a GPS row's name: the row with GPS link
    };
    // The three stored pictures of one image.
    struct TPictures
    {
        QByteArray Thumb, Preview, Original;
    };
    struct TGpsRow
    {
        int VersionID = 2;
        int Differential = 1;
        double Value = 48.5;               // every number
        QString Ref = QStringLiteral("N"); // every reference but the distance's
        QString DestDistanceRef{};
        QString DateStamp = QStringLiteral("2024:05:17");
    };

    bool IsMariaDB() const { return FSystem == System::MariaDB; }
    TZQGeneralDB &Con() const { return *FCon; }
    // The statement's result (0: done).
    int Exec(const TJOVDLSQLStatement &AStatement);
    static TJOVDLSQLStatement P(const QString &AText) { return TJOVDLSQLStatement(AText); }
    // The id the connection's last insert drew from the generator (MariaDB: the session's).
    int LastId(const char *AGenerator);
    // One integer field of the first row; -1 without rows.
    int One(const TJOVDLSQLStatement &AStatement, const QString &AField);
    int ViewCount(int AImageID);
    // The id of a name; 0 for a name never added.
    int operator[](const QString &AName) const;
    int Kw(const QString &ACaption) const { return (*this)[QStringLiteral("K:") + ACaption]; }

    int AddUser(const char *AName, const QString &AUser);
    int AddAutor(const char *AName, const QString &AAutor);
    // Gives an image an author (a name of AddAutor), a description and a title; the number of
    // rows changed (1).
    int Describe(const char *AImage, const char *AAutor, const QString &ADescription,
                 const QString &ATitel);
    int AddSource(const char *AName, const QString &AIdent);
    // A level of the date tree under AParent's node (none: a year).
    int AddDate(const char *AName, const QString &ACaption, const char *AParent = nullptr);
    // The image with its data row (the blobs below), dates and owner by name.
    int AddImage(const char *AName, const TImageRow &ARow);
    // Images AFirst to ALast - 1 in one transaction, without names, titled "Bild 00042" by their
    // number, their thumbnails taken from AThumbs in turn (the other blobs as set below).
    void AddNumberedImages(int AFirst, int ALast, const std::vector<QByteArray> &AThumbs);
    // As above, each image with all three pictures of APictures in turn.
    void AddNumberedImages(int AFirst, int ALast, const std::vector<TPictures> &APictures);
    // Named "K:" + caption, owned by U1, from source Src.
    int AddKeyword(const QString &ACaption);
    void Link(const QString &AKeyword, const char *AImage, int AStatus);
    // Links the keywords to the image (status 1) and stores its keyword-id blob.
    void Tag(const char *AImage, const QStringList &AKeywords);
    // Only the keyword-id blob of the image.
    void SetKeywordIds(const char *AImage, const QStringList &AKeywords);
    int AddManufacturer(const char *AName, const QString &AMaker);
    int AddModel(const char *AName, const char *AMaker, const QString &AModel);
    int AddGps(const char *AName, const TGpsRow &ARow);
    void AddExif(const char *AImage, const TExifRow &ARow);
    void AddCalcValues(const char *AImage, int ALightness, double AExposureRating,
                       double ATonalCoverage);
    // A rating row with no sub ratings.
    void AddRating(const char *AImage, int ARating);
    int AddCategory(const char *AName, const QString &ACaption, const char *AParent = nullptr);
    void CategoryKeyword(const char *ACategory, const QString &AKeyword, int AStatus);
    void MatrixEntry(const QString &AKeyword1, const QString &AKeyword2);
    // Its id read back by name.
    int AddMeta(const char *AName, const QString &AMetaName, const QByteArray &AData);
    int AddAlbum(const char *AName, const char *AOwner, const QString &ACaption,
                 const QByteArray &ADescription, const char *AParent = nullptr,
                 const char *AMeta = nullptr);
    void AlbumImage(const char *AAlbum, const char *AImage, int AStatus);

    std::map<QString, int> Id;
    // The pictures of every image added.
    QByteArray Original = SeedJpeg(64, 48);
    QByteArray Preview = SeedJpeg(32, 24);
    QByteArray Thumb = SeedJpeg(16, 12);

private:
    int Named(const char *AName) const;

    System FSystem;
    TZQGeneralDB *FCon; // not owned
};

// A catalogue with a connection and a seed over it: a catalogue of the test's own (Owned), or as
// a suite's shared state (TSharedSeededSuite<TSeededCatalogue>) one of the suite's catalogues.
struct TSeededCatalogue
{
    std::unique_ptr<TTestCatalogue> Owned;
    TTestCatalogue *Cat = nullptr; // not owned: Owned or the suite's
    TZQGeneralDB Con;
    std::unique_ptr<TCatalogueSeed> Seed;

    // Opens Con on the catalogue and sets up Seed over it.
    void Connect(TTestCatalogue *ACat);
    // As a suite's shared state: connects and writes SeedThreeImages.
    void Setup(TTestCatalogue *ACat);
    // Options that reach the catalogue.
    void Configure(TJOVDLOptionen &AOptionen) const;

    // The rows the catalogue query's tests and benchmarks read. Texts break pasted SQL and LIKE
    // patterns. Images: A ("50% O'Brien\", CANON "EOS 5D'" 50 mm, 64 x 48, turned 90, 2.25 stars,
    // viewed 3 times, keywords Haus, 50%, Müller, owner O'Brien\, year 2024 / 05.2024 /
    // 17.05.2024, album Urlaub'24); B ("Müller", no EXIF, stored size 0, keyword haus, owner
    // Müller, 2024 / 05.2024 / 17.05.2024); C ("Käse", CANON 50 mm, keyword Haus, owner O'Brien\,
    // 2023 / 05.2024 / 17.05.2024).
    void SeedThreeImages();
    // Texts of those rows.
    static inline const QString kOBrien = QStringLiteral("O'Brien\\");
    static inline const QString kMueller = QStringLiteral("Müller");
    static inline const QString kTitleA = QStringLiteral("50% O'Brien\\");
};

} // namespace testcat

// Builds a catalogue of its own for seeded (a testcat::TSeededCatalogue) and connects it, or ends
// the test as JOV_MAKE_CATALOGUE does. No rows yet.
#define JOV_MAKE_SEEDED_CATALOGUE(seeded, system, version)                                         \
    do {                                                                                           \
        JOV_MAKE_CATALOGUE((seeded).Owned, system, version);                                       \
        (seeded).Connect((seeded).Owned.get());                                                    \
        ASSERT_TRUE((seeded).Con.Connected());                                                     \
    } while (0)
