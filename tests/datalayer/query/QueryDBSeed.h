/*
 * Fills a test database through one connection and keeps the ids of the new rows in a map under
 * short text keys, so a test can name a row without knowing its number. The caller sets Cat, then
 * calls Connect, then Seed. Seed's helpers insert through Con and look up in Id the rows they
 * refer to, so a row must exist before another one points to it. A key that was never stored reads
 * as 0 without an error, because the map's index operator creates it. Both database systems get
 * the same rows; only reading back a new id differs.
 */
#pragma once

// A seeded catalogue for the catalogue query's tests, on the real MariaDB server or an embedded
// Firebird file, with rows written by the statement catalogue's own inserts. Texts break pasted
// SQL and LIKE patterns.
//
// Images: A ("50% O'Brien\", CANON "EOS 5D'" 50 mm, 64 x 48, 2.25 stars, keywords Haus, 50%,
// Müller, owner O'Brien\, year 2024 / 05.2024 / 17.05.2024, album Urlaub'24);
// B ("Müller", no EXIF, stored size 0, keyword haus, owner Müller, 2024 / 05.2024 / 17.05.2024);
// C ("Käse", CANON 50 mm, keyword Haus, owner O'Brien\, 2023 / 05.2024 / 17.05.2024).

#include "cJOVDLDBSQL.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "catalogue_fixture.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claZQGeneralDB.h"

#include <QList>
#include <QPair>
#include <QString>

#include <map>
#include <memory>

namespace querydbseed {

// Dereferences the global statement catalogue without a check, so that must exist before anything
// here runs.
inline const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

// The quote would end a pasted SQL literal early, and the trailing backslash can escape the
// closing quote where the server treats backslash as an escape.
inline const QString kOBrien = QStringLiteral("O'Brien\\");
inline const QString kMueller = QStringLiteral("Müller");
inline const QString kTitleA = QStringLiteral("50% O'Brien\\");

inline QByteArray Jpeg(int AWidth, int AHeight, std::uint32_t AColor = 0xFF336699)
{
    TBitmap32 bitmap;
    bitmap.SetSize(AWidth, AHeight);
    bitmap.Clear(AColor);
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    return jpeg.SaveToBytes();
}

struct Seeded
{
    // Empty until the caller sets it, and dereferenced unchecked by IsMariaDB, Connect and
    // Configure. It is declared before Con, so Con is destroyed first, while the catalogue still
    // exists.
    std::unique_ptr<testcat::TTestCatalogue> Cat;
    TZQGeneralDB Con;
    // Keys are case-sensitive, so "K:Haus" and "K:haus" are two entries.
    std::map<QString, int> Id;
    // The three pictures differ in size, so the decoded width tells which blob a query returned:
    // 64, 32 or 16.
    QByteArray Original = Jpeg(64, 48);
    QByteArray Preview = Jpeg(32, 24);
    QByteArray Thumb = Jpeg(16, 12);

    bool IsMariaDB() const { return Cat->Layer() == testcat::System::MariaDB; }
    // Opens Con on the catalogue.
    void Connect()
    {
        Con.SetDriver(Cat->Driver());
        Con.Connect(Cat->ConnectionString());
    }
    void Exec(const TJOVDLSQLStatement &AStatement) { JOVDLExecSQL(Con, AStatement); }
    // Wraps plain statement text so that parameters can be chained onto it; catalogue calls that
    // take their values as arguments go to Exec directly.
    static TJOVDLSQLStatement P(const QString &AText) { return TJOVDLSQLStatement(AText); }

    // Options that reach this catalogue.
    void Configure(TJOVDLOptionen &AOptionen) const
    {
        AOptionen.SetDBProtocol(Cat->Protocol());
        AOptionen.SetDBDatabase(Cat->DatabaseName());
        AOptionen.SetDBODBC(Cat->ConnectionString());
    }

    // Call it straight after the insert and on the same connection: the MariaDB statement is not
    // told which generator is meant, so AGenerator counts only on Firebird. The result stays -1 if
    // the select delivers nothing.
    int LastId(const char *AGenerator)
    {
        int id = -1;
        const TJOVDLSQLStatement st =
            IsMariaDB() ? TJOVDLSQLStatement(S().SelectLastIdMySQL())
                        : S().SelectLastIdFirebird(QString::fromLatin1(AGenerator));
        JOVDLSelectOneValue(Con, st, S().FieldID(), id);
        return id;
    }

    int ViewCount(int AImageID)
    {
        int count = -1;
        JOVDLSelectOneValue(Con, S().SelectImage(AImageID), S().FieldViewCount(), count);
        return count;
    }

    // A parent of 0 or less makes a root entry, so a parent key missing from Id would quietly give
    // a root instead of a child.
    int AddDate(const QString &ACaption, int AParent)
    {
        Exec(AParent > 0 ? S().InsertCreationTreeParent(ACaption, AParent)
                         : S().InsertCreationTree(ACaption));
        return LastId("GEN_JOV_CREATIONTREE");
    }

    // AYear and AOwner are keys into Id, not captions. A width of 0 also stores height 0, while
    // any other width gets height 48; the blobs are the same in both cases.
    int AddImage(const QString &ATitel, int AOrgWidth, int AOrientation, const QString &AYear,
                 const QString &AOwner)
    {
        Exec(P(S().InsertImageData())
                 .AddBlob(S().FieldThumbnail(), Thumb)
                 .AddBlob(S().FieldPreviewImage(), Preview)
                 .AddBlob(S().FieldOrgImage(), Original)
                 .AddInteger(S().FieldOrgWidth(), AOrgWidth)
                 .AddInteger(S().FieldOrgHeight(), AOrgWidth == 0 ? 0 : 48));
        const int id = LastId("GEN_JOV_IMAGEDATA");
        // The data row's id doubles as the fingerprint text, which gives each image a different
        // one.
        Exec(P(S().InsertImage())
                 .AddInteger(S().FieldImageData(), id)
                 .AddString(S().FieldFingerprint(), QString::number(id))
                 .AddInteger(S().FieldOwner(), Id[AOwner])
                 .AddInteger(S().FieldCreationDateYear(), Id[AYear])
                 .AddInteger(S().FieldCreationDateMonth(), Id["M"])
                 .AddInteger(S().FieldCreationDateDay(), Id["D"])
                 .AddInteger(S().FieldCreationDate(), 1450000000)
                 .AddString(S().FieldImagename(), ATitel)
                 .AddInteger(S().FieldOrientation(), AOrientation));
        // This is the id of the image data row, read before the image insert; the seed uses it as
        // the image id in links and updates.
        return id;
    }

    int AddKeyword(const QString &ACaption)
    {
        Exec(P(S().InsertKeyword())
                 .AddString(S().FieldCaption(), ACaption)
                 .AddInteger(S().FieldOwner(), Id["U1"])
                 .AddInteger(S().FieldSource(), Id["Src"]));
        // The prefix keeps keyword captions apart from the short keys of other rows, such as "A"
        // or "M".
        return Id[QStringLiteral("K:") + ACaption] = LastId("GEN_JOV_SCHLAGWORTE");
    }

    // Links the keywords to the image and stores its keyword-id blob.
    void Tag(const char *AImage, const QList<QString> &AKeywords)
    {
        // The blob is built from this call's list alone, so pass all keywords of an image in one
        // call.
        const int image = Id[QString::fromLatin1(AImage)];
        TJOVDLKeywordList ids;
        for (const QString &k : AKeywords) {
            Exec(P(S().InsertKeywordImageConnection())
                     .AddInteger(S().FieldSchlagwortID(), Id[QStringLiteral("K:") + k])
                     .AddInteger(S().FieldImageID(), image)
                     .AddInteger(S().FieldStatus(), 1));
            auto item = std::make_unique<TJOVDLKeywordListItem>();
            item->SetID(Id[QStringLiteral("K:") + k]);
            ids.Add(std::move(item));
        }
        QByteArray blob;
        ids.SaveToStream(&blob);
        Exec(P(S().EditImageKeywordIdent())
                 .AddBlob(S().FieldIdent(), blob)
                 .AddInteger(S().FieldID(), image));
    }

    // The row is stored under the image's own id and needs the model id "MD", so the model must be
    // inserted first.
    void Exif(const char *AImage)
    {
        Exec(P(S().InsertExifNoGPS())
                 .AddInteger(S().FieldID(), Id[QString::fromLatin1(AImage)])
                 .AddInteger(S().FieldModell(), Id["MD"])
                 .AddDouble(S().FieldDate(), 45429.5)
                 .AddDouble(S().FieldExposureTime(), 0.004)
                 .AddDouble(S().FieldFNumber(), 2.8)
                 .AddInteger(S().FieldExposureProgram(), 3)
                 .AddInteger(S().FieldIsoSpeed(), 400)
                 .AddDouble(S().FieldSubjectDistance(), 1.5)
                 .AddDouble(S().FieldFocalLength(), 50));
    }

    void Seed()
    {
        Exec(P(S().InsertUser()).AddString(S().FieldName(), kOBrien));
        Id["U1"] = LastId("GEN_JOV_USER");
        Exec(P(S().InsertUser()).AddString(S().FieldName(), kMueller));
        Id["U2"] = LastId("GEN_JOV_USER");
        Exec(P(S().InsertSourceIdent()).AddString(S().FieldIdent(), QStringLiteral("client'1")));
        Id["Src"] = LastId("GEN_JOV_SOURCEIDENTS");
        Id["Y"] = AddDate(QStringLiteral("2024"), 0);
        Id["Y23"] = AddDate(QStringLiteral("2023"), 0);
        // Parents come first, since each call passes the id stored just before: year, then month,
        // then day.
        Id["M"] = AddDate(QStringLiteral("05.2024"), Id["Y"]);
        Id["D"] = AddDate(QStringLiteral("17.05.2024"), Id["M"]);

        Id["A"] = AddImage(kTitleA, 64, 90, QStringLiteral("Y"), QStringLiteral("U1"));
        Id["B"] = AddImage(kMueller, 0, 0, QStringLiteral("Y"), QStringLiteral("U2"));
        // AddImage gives every image the same month and day, so C has year 2023 but a month and
        // day below 2024. The year 2024 therefore selects A and B, while the month selects all
        // three.
        Id["C"] =
            AddImage(QStringLiteral("Käse"), 64, 0, QStringLiteral("Y23"), QStringLiteral("U1"));
        for (int i = 0; i < 3; ++i)
            Exec(S().UpdateImageViewCount(Id["A"]));

        Exec(S().InsertManufakturer(QStringLiteral("CANON")));
        Id["MK"] = LastId("GEN_JOV_EXIF_MANUFAKTURER");
        Exec(S().InsertExifModel(Id["MK"], QStringLiteral("EOS 5D'")));
        Id["MD"] = LastId("GEN_JOV_EXIF_MODEL");
        Exif("A");
        Exif("C");
        // The 9 is the 2.25 stars listed above, so one star counts as 4.
        TJOVDLSQLStatement r = P(S().InsertImageRating());
        r.AddInteger(S().FieldID(), Id["A"]).AddInteger(S().FieldRating(), 9);
        for (const QString &f : {S().FieldSubs(), S().FieldSubSubs1(), S().FieldSubSubs2(),
                                 S().FieldSubSubs3(), S().FieldSubSubs4(), S().FieldSubSubs5()})
            r.AddInteger(f, 0);
        Exec(r);

        // The captions form pairs that expose wrong matching. As an unescaped LIKE pattern, "50%"
        // also matches "50x" and "_a" also matches "ba"; "Haus" and "haus" differ only in case,
        // and "Hause" begins with "Haus".
        for (const QString &k :
             {QStringLiteral("Haus"), QStringLiteral("haus"), QStringLiteral("Hause"),
              QStringLiteral("50%"), QStringLiteral("50x"), QStringLiteral("_a"),
              QStringLiteral("ba"), kOBrien, kMueller})
            AddKeyword(k);
        // An exact search for "Haus" fits A and C, and one that ignores case also fits B.
        Tag("A", {QStringLiteral("Haus"), QStringLiteral("50%"), kMueller});
        Tag("B", {QStringLiteral("haus")});
        Tag("C", {QStringLiteral("Haus")});
        // No image carries "50x", so its pair with "Haus" exists only in the matrix. The captions
        // are decoded as UTF-8 because Latin-1 would turn the "ü" into two characters and miss the
        // key.
        for (const auto &[a, b] :
             {std::pair{"Haus", "50%"}, std::pair{"Haus", "Müller"}, std::pair{"Haus", "50x"}})
            Exec(S().InsertKeywordMatrixEntry(Id[QStringLiteral("K:") + QString::fromUtf8(a)],
                                              Id[QStringLiteral("K:") + QString::fromUtf8(b)]));

        Exec(P(S().InsertKeywordCategoryNoParent())
                 .AddString(S().FieldName(), QStringLiteral("Orte'n"))
                 .AddInteger(S().FieldSource(), Id["Src"]));
        Id["Cat1"] = LastId("GEN_JOV_SCHLAGWORT_KAT");
        Exec(P(S().InsertKeywordCategoryWithParent())
                 .AddInteger(S().FieldParent(), Id["Cat1"])
                 .AddString(S().FieldName(), QStringLiteral("Städte"))
                 .AddInteger(S().FieldSource(), Id["Src"]));
        Id["Cat2"] = LastId("GEN_JOV_SCHLAGWORT_KAT");
        // Both links go to the parent category, leaving the child without keywords, and "Hause" is
        // linked before "Haus", so insertion order differs from alphabetical order.
        for (const char *k : {"Hause", "Haus"})
            Exec(P(S().InsertKeywordKeywordCat())
                     .AddInteger(S().FieldSchlagwortKatID(), Id["Cat1"])
                     .AddInteger(S().FieldSchlagwortID(),
                                 Id[QStringLiteral("K:") + QString::fromUtf8(k)])
                     .AddInteger(S().FieldStatus(), 1));

        Exec(P(S().InsertAlbumNoMetaNoParent())
                 .AddInteger(S().FieldOwner(), Id["U1"])
                 .AddString(S().FieldCaption(), QStringLiteral("Urlaub'24"))
                 .AddBlob(S().FieldDiscription(), QByteArray("x")));
        Id["Al1"] = LastId("GEN_JOV_ALBUM");
        Exec(P(S().InsertAlbumNoMetaWithParent())
                 .AddInteger(S().FieldOwner(), Id["U1"])
                 .AddInteger(S().FieldParent(), Id["Al1"])
                 .AddString(S().FieldCaption(), QStringLiteral("Sub"))
                 .AddBlob(S().FieldDiscription(), QByteArray()));
        Id["Al2"] = LastId("GEN_JOV_ALBUM");
        // Only the parent album holds an image; "Sub" stays empty.
        Exec(P(S().InsertAlbumImage())
                 .AddInteger(S().FieldAlbumID(), Id["Al1"])
                 .AddInteger(S().FieldImageID(), Id["A"])
                 .AddInteger(S().FieldStatus(), 1));
    }
};

} // namespace querydbseed
