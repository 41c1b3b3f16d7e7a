// Names made from a user's text, bounded in the bytes the file system stores: cut between whole
// characters of 1 to 4 bytes (and a letter with its combining mark), with the caller's suffix and
// extension kept whole, and each name so made can be created in a real folder.

#include "uFileNameBytes.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// AText repeated ACount times.
QString Times(const QString &AText, int ACount)
{
    QString s;
    for (int i = 0; i < ACount; ++i)
        s += AText;
    return s;
}

} // namespace

TEST(FileNameBytes, ANameIsCutBetweenWholeCharactersAtTheByteLimitWithItsTailKept)
{
    const struct
    {
        const char *What;
        QString Unit; // one character as the user sees it
        int UnitBytes;
        QString Tail;
    } cases[] = {
        {"1-byte letters", QStringLiteral("a"), 1, QStringLiteral(".jpg")},
        {"2-byte letters", QStringLiteral("ü"), 2, QStringLiteral(".jpg")},
        {"2-byte letters, suffix", QStringLiteral("ü"), 2, QStringLiteral(" (2).jpg")},
        {"3-byte letters", QStringLiteral("港"), 3, QStringLiteral(".jpg")},
        {"3-byte letters, suffix", QStringLiteral("港"), 3, QStringLiteral(" (99).jpg")},
        {"4-byte letters", QStringLiteral("\U0001D11E"), 4, QStringLiteral(".jpg")},
        {"4-byte letters, suffix", QStringLiteral("\U0001F30A"), 4, QStringLiteral(" (2).jpg")},
        {"letter and combining mark", QStringLiteral("e\u0301"), 3, QStringLiteral(".jpg")},
        {"no tail", QStringLiteral("港"), 3, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(FileNameByteCount(c.Unit), c.UnitBytes);
        const int tail = FileNameByteCount(c.Tail);
        // Stems from well below to well above the limit, a plain start before the units so that
        // every position of the cut within a character is met.
        for (int lead = 0; lead < 4; ++lead)
            for (int count : {1, 50, 100, 200, 300}) {
                const QString stem = QString(lead, QLatin1Char('x')) + Times(c.Unit, count);
                const QString name = BoundFileName(stem, c.Tail);
                const int bytes = FileNameByteCount(name);
                SCOPED_TRACE(testing::Message() << "lead " << lead << ", " << count << " units, "
                                                << bytes << " bytes");
                EXPECT_LE(bytes, kMaxFileNameBytes);
                EXPECT_TRUE(name.endsWith(c.Tail));
                const QString kept = name.left(name.size() - c.Tail.size());
                EXPECT_TRUE(stem.startsWith(kept));
                // Whole characters only: what is kept is the lead and a number of whole units.
                EXPECT_EQ((kept.size() - std::min<qsizetype>(lead, kept.size())) % c.Unit.size(),
                          0);
                if (FileNameByteCount(stem) + tail <= kMaxFileNameBytes) {
                    EXPECT_EQ(kept, stem) << "a name that fits is not cut";
                } else {
                    // Cut as late as possible: one more character would not fit.
                    EXPECT_GT(bytes + c.UnitBytes, kMaxFileNameBytes);
                }
                // A cut name reads back as the same text (nothing half in it).
                EXPECT_EQ(QFile::decodeName(QFile::encodeName(name)), name);
            }
    }
}

TEST(FileNameBytes, NamesAtTheLimitAreMadeInARealFolder)
{
    QTemporaryDir dir(QDir(testenv::TempFolder()).filePath(QStringLiteral("namesXXXXXX")));
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(FileNameMaxBytes(dir.path()), kMaxFileNameBytes);
    EXPECT_EQ(FileNameMaxBytes(QString()), kMaxFileNameBytes);
    for (const QString &unit :
         {QStringLiteral("ü"), QStringLiteral("港"), QStringLiteral("\U0001F30A")}) {
        for (const QString &tail : {QStringLiteral(".jpg"), QStringLiteral(" (99).jpg")}) {
            const QString name = BoundFileName(Times(unit, 130) + QStringLiteral(" Hafen"), tail,
                                               FileNameMaxBytes(dir.path()));
            SCOPED_TRACE(name.toStdString());
            EXPECT_GE(FileNameByteCount(name), kMaxFileNameBytes - 3);
            QFile file(QDir(dir.path()).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                << file.errorString().toStdString();
        }
    }
    // One byte more is what the system refuses: the bound is the real one.
    QFile over(QDir(dir.path()).filePath(QString(kMaxFileNameBytes + 1, QLatin1Char('x'))));
    EXPECT_FALSE(over.open(QIODevice::WriteOnly | QIODevice::NewOnly));
}

TEST(FileNameBytes, SmallLimitsCutTheStemAndThenTheWholeName)
{
    EXPECT_EQ(BoundFileName(QStringLiteral("Hafen"), QStringLiteral(".jpg"), 5),
              QStringLiteral("H.jpg"));
    EXPECT_EQ(BoundFileName(QStringLiteral("üb"), QStringLiteral(".jpg"), 5),
              QStringLiteral(".jpg"));
    EXPECT_EQ(BoundFileName(QStringLiteral("Hafen"), QStringLiteral(".jpg"), 4),
              QStringLiteral("Hafe"));
    EXPECT_EQ(CutToFileNameBytes(QStringLiteral("üb"), 1), QString());
    EXPECT_EQ(CutToFileNameBytes(QStringLiteral("üb"), 3), QStringLiteral("üb"));
    EXPECT_EQ(CutToFileNameBytes(QStringLiteral("übü"), 4), QStringLiteral("üb"));
}
