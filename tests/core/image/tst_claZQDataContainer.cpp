// The multi-volume blob container and the stream compressor, on real files in the test's own
// temporary folder.

#include "claZQDataContainer.h"
#include "claZQStreamCompressor.h"
#include "testenv.h"
#include "uFiles.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// The bytes depend on nothing but size and seed, because the standard fixes the sequence of
// mt19937. A test can therefore call Bytes(300, 4) again to get the expected content instead of
// keeping a copy.
QByteArray Bytes(int size, int seed)
{
    // Random bytes do not compress, so a compressed item still spans several small volumes.
    std::mt19937 gen{uint32_t(seed)};
    // The buffer holds indeterminate bytes until the loop below has written each of them, so the
    // loop must cover the whole array.
    QByteArray result(size, Qt::Uninitialized);
    for (char &c : result)
        c = char(gen() & 0xFF);
    return result;
}

// Gives -1 for a missing file, so a volume that was not created differs from one that exists with
// 0 bytes. QFileInfo caches what it has read; a new object per call sees the file as it is now.
qint64 FileSize(const QString &name)
{
    return QFileInfo(name).exists() ? QFileInfo(name).size() : -1;
}

// Ties the container to one base name and one index document per test. Make() builds a container
// from an index written as text, while Add() and Get() wrap byte arrays in streams, so the tests
// can compare plain arrays.
class ZQDataContainer : public ::testing::Test
{
protected:
    // The volumes take the stem of this name, not its extension: thumbnails.jov first, then
    // thumbnails.b000, thumbnails.b001 and so on.
    void SetUp() override { FBase = testenv::TempFolder() + QStringLiteral("thumbnails.xml"); }

    // An index element "DATA" with the given attribute (null: none) and inner XML.
    QDomElement Index(const char *maxFileSize, const QString &inner = QString())
    {
        // QDom handles share their tree. Parsing into the old document would clear the tree an
        // earlier call's element belongs to, which matters when a test calls Index() twice.
        FDoc = QDomDocument();
        // Null and "" are different cases: null leaves the attribute out, "" writes
        // maxfilesize="". Both values go into one arg() call, which replaces in a single pass, so
        // a "%1" inside the inner XML would stay as it is.
        const QString text =
            QStringLiteral("<DATA%1>%2</DATA>")
                .arg(maxFileSize
                         ? QStringLiteral(" maxfilesize=\"%1\"").arg(QLatin1String(maxFileSize))
                         : QString(),
                     inner);
        // An ASSERT macro returns without a value and does not compile in a function that returns
        // an element, hence EXPECT. Malformed XML marks the test as failed but lets it run on.
        EXPECT_TRUE(FDoc.setContent(text));
        return FDoc.documentElement();
    }

    // Containers made here share FBase, and volumes outlive their container, so one round of a
    // looped test can meet the files of the round before. With an empty index, writing has to
    // begin at position 0 again.
    std::unique_ptr<TZQDataContainer> Make(const char *maxFileSize,
                                           const QString &inner = QString())
    {
        return std::make_unique<TZQDataContainer>(FBase, Index(maxFileSize, inner));
    }

    static TZQDataContainerResult Add(TZQDataContainer &c, const QString &id,
                                      const QByteArray &data, bool compress = false)
    {
        QBuffer buffer;
        // The data must be set before opening, because QBuffer ignores setData() on an open
        // buffer.
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        // At the end nothing is left to read, so a container that started from the current
        // position would store zero bytes and the read-back checks would fail.
        buffer.seek(buffer.size()); // the container rewinds the stream itself
        return c.AddStream(id, &buffer, compress);
    }

    // The target starts with 16 old bytes, which lets a caller tell three outcomes apart: replaced
    // by the item, emptied after a failed read, or left untouched.
    static TZQDataContainerResult Get(TZQDataContainer &c, const QString &id, QByteArray &data)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        // This also leaves the write position at 16. GetStream() must drop the old bytes and
        // rewind, or they would stand in front of the item.
        buffer.write("previous content");
        const TZQDataContainerResult result = c.GetStream(id, &buffer);
        // Copied out whatever the result was, since the failure tests check what happened to the
        // target.
        data = buffer.data();
        return result;
    }

    QString FBase;
    // A member, so that the document behind the element given to a container lives as long as the
    // test.
    QDomDocument FDoc;
};

// Positions run through one address space: position divided by 100 gives the volume, the remainder
// the offset in it. "B" covers 60 to 119, so 40 bytes go to the end of ".jov" and 20 to the start
// of ".b000".
TEST_F(ZQDataContainer, ItemsRunOnAcrossVolumes)
{
    auto c = Make("100");
    const QByteArray a = Bytes(60, 1), b = Bytes(60, 2), big = Bytes(250, 3);
    // Later positions follow from earlier items, so a failed add ends the test here instead of
    // producing misleading mismatches.
    ASSERT_EQ(Add(*c, QStringLiteral("A"), a), dcrOk);
    ASSERT_EQ(Add(*c, QStringLiteral("B"), b), dcrOk);
    ASSERT_EQ(Add(*c, QStringLiteral("C"), big), dcrOk);

    struct Expect
    {
        int Index;
        qint64 Position, Length;
    };
    for (const Expect &e : {Expect{0, 0, 60}, Expect{1, 60, 60}, Expect{2, 120, 250}}) {
        QString id;
        // The start values, here and for compress, are the opposite of what is expected, so an
        // output that GetItem() leaves unset fails the checks.
        qint64 position = -1, length = -1;
        bool compress = true;
        c->GetItem(e.Index, id, position, length, compress);
        EXPECT_EQ(position, e.Position) << e.Index;
        EXPECT_EQ(length, e.Length) << e.Index;
        EXPECT_FALSE(compress);
    }
    const QString base = testenv::TempFolder() + QStringLiteral("thumbnails");
    EXPECT_EQ(FileSize(base + ".jov"), 100);
    EXPECT_EQ(FileSize(base + ".b000"), 100);
    EXPECT_EQ(FileSize(base + ".b001"), 100);
    // 60 + 60 + 250 = 370 bytes: three full volumes and 70 bytes in the last. A volume is as long
    // as its data and is not padded to the maximum.
    EXPECT_EQ(FileSize(base + ".b002"), 70);
    EXPECT_EQ(FileSize(base + ".b003"), -1);
    // The count includes the ".jov" volume, so it is one more than the number of ".bNNN" files.
    EXPECT_EQ(c->ContainerFileCount(), 4);
    EXPECT_EQ(c->AktivFileName(), base + ".b002");
    EXPECT_EQ(c->AktivFileSize(), 70);

    QByteArray read;
    // Read out of writing order on purpose. "C" starts at offset 20 of ".b000" and is joined from
    // 80, 100 and 70 bytes.
    EXPECT_EQ(Get(*c, QStringLiteral("C"), read), dcrOk);
    EXPECT_EQ(read, big);
    EXPECT_EQ(Get(*c, QStringLiteral("a"), read), dcrOk); // identifiers ignore case
    EXPECT_EQ(read, a);
    EXPECT_EQ(Get(*c, QStringLiteral("B"), read), dcrOk);
    EXPECT_EQ(read, b);
}

// Volume 0 is ".jov"; volume n from 1 on is ".b" with n - 1, padded to at least three digits, so
// 1001 becomes ".b1000". Names are computed from the number alone: the container here has no
// volume at all.
TEST_F(ZQDataContainer, VolumeNames)
{
    auto c = Make("100");
    const QString base = testenv::TempFolder() + QStringLiteral("thumbnails");
    EXPECT_EQ(c->ContainerFileName(0), base + ".jov");
    EXPECT_EQ(c->ContainerFileName(1), base + ".b000");
    EXPECT_EQ(c->ContainerFileName(3), base + ".b002");
    EXPECT_EQ(c->ContainerFileName(1001), base + ".b1000");
    // A negative number has no volume and gives an empty name.
    EXPECT_EQ(c->ContainerFileName(-1), QString());
    EXPECT_EQ(c->ContainerFileCount(), 0);
}

TEST_F(ZQDataContainer, IndexStatus)
{
    struct Case
    {
        const char *Name;
        // Null means that the attribute is missing, which makes the index invalid. A value that is
        // present but unusable is a different case, tested further down.
        const char *MaxFileSize;
        const char *Inner;
        TZQDataContainerStatus Status;
        // Status and item count are checked separately because an error does not discard what was
        // readable: in the row with the wrong item name the good item behind the bad one is still
        // counted.
        int Items;
    };
    // Two rows are easily mixed up: a single child with the wrong name is a structure error, while
    // two children named ITEMS give a valid container without items.
    const Case cases[] = {
        {"no maxfilesize", nullptr, "", dcvMaxFileSize, 0},
        {"empty index", "100", "", dcvValid, 0},
        {"one item", "100",
         R"(<ITEMS><Item compression="false" length="5" position="0" identifier="x"/></ITEMS>)",
         dcvValid, 1},
        {"two children: read as empty", "100", "<ITEMS/><ITEMS/>", dcvValid, 0},
        {"wrong list name", "100", "<LIST/>", dcvXMLStruct, 0},
        {"wrong item name", "100",
         R"(<ITEMS><Thing/>)"
         R"(<Item compression="false" length="5" position="0" identifier="x"/></ITEMS>)",
         dcvXMLStruct, 1},
        {"item without length", "100",
         R"(<ITEMS><Item compression="false" position="0" identifier="x"/></ITEMS>)",
         dcvXMLItemAttributes, 0},
        {"item without identifier", "100",
         R"(<ITEMS><Item compression="true" length="5" position="0"/></ITEMS>)",
         dcvXMLItemAttributes, 0},
        {"item with a position that is no number", "100",
         R"(<ITEMS><Item compression="true" length="5" position="x1" identifier="x"/></ITEMS>)",
         dcvXMLItemAttributes, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        auto c = Make(k.MaxFileSize, QString::fromLatin1(k.Inner));
        EXPECT_EQ(c->Status(), k.Status);
        EXPECT_EQ(c->ItemCount(), k.Items);
        // An invalid container refuses reading too, even where item "x" was loaded. Its file count
        // is -1, which differs from the 0 of a valid container that has no volumes yet, and no
        // volume name can be had from it.
        if (k.Status != dcvValid) {
            QByteArray data;
            EXPECT_EQ(Add(*c, QStringLiteral("new"), "bytes"), dcrNotValid);
            EXPECT_EQ(Get(*c, QStringLiteral("x"), data), dcrNotValid);
            EXPECT_EQ(c->ContainerFileCount(), -1);
            EXPECT_EQ(c->ContainerFileName(0), QString());
        }
    }
}

TEST_F(ZQDataContainer, MaxFileSizeZeroOrUnusableFallsBackToTheDefault)
{
    // Zero, a negative number, text and an empty value are all present but unusable, so the
    // container stays valid and works with the default size.
    for (const char *size : {"0", "-5", "abc", ""}) {
        SCOPED_TRACE(size);
        auto c = Make(size);
        EXPECT_EQ(c->Status(), dcvValid);
        EXPECT_EQ(c->MaxFileSize(), TZQDataContainer::cDefaultMaxFileSize);
        // A maximum of 0 taken literally would leave no room for a single byte. That 300 bytes fit
        // into one volume shows that the default is really in use.
        ASSERT_EQ(Add(*c, QStringLiteral("x"), Bytes(300, 4)), dcrOk);
        QByteArray read;
        EXPECT_EQ(Get(*c, QStringLiteral("x"), read), dcrOk);
        EXPECT_EQ(read, Bytes(300, 4));
        EXPECT_EQ(c->ContainerFileCount(), 1);
    }
}

TEST_F(ZQDataContainer, MissingStreamOrIdentifier)
{
    auto c = Make("100");
    ASSERT_EQ(Add(*c, QStringLiteral("x"), "abc"), dcrOk);
    EXPECT_EQ(c->AddStream(QStringLiteral("y"), nullptr), dcrNoStream);
    // "x" exists, so this result can come from nothing but the missing stream.
    EXPECT_EQ(c->GetStream(QStringLiteral("x"), nullptr), dcrNoStream);
    QByteArray read;
    // An unknown identifier is noticed before the target is touched, unlike a failed read of a
    // known item, which empties it.
    EXPECT_EQ(Get(*c, QStringLiteral("nope"), read), dcrIdentNotFound);
    EXPECT_EQ(read, QByteArray("previous content")); // left as it was
}

TEST_F(ZQDataContainer, CompressedItemsReadBackByteForByte)
{
    auto c = Make("100");
    const QByteArray noise = Bytes(1000, 5);
    // 10 characters repeated 500 times give 5000 bytes that pack very well, in contrast to the
    // noise, which does not shrink.
    const QByteArray text = QByteArray("thumbnail ").repeated(500);
    ASSERT_EQ(Add(*c, QStringLiteral("noise"), noise, true), dcrOk);
    ASSERT_EQ(Add(*c, QStringLiteral("text"), text, true), dcrOk);
    QByteArray read;
    EXPECT_EQ(Get(*c, QStringLiteral("noise"), read), dcrOk);
    EXPECT_EQ(read, noise);
    EXPECT_EQ(Get(*c, QStringLiteral("text"), read), dcrOk);
    EXPECT_EQ(read, text);

    QString id;
    qint64 position = 0, length = 0;
    bool compress = false;
    c->GetItem(1, id, position, length, compress);
    EXPECT_EQ(id, QStringLiteral("text"));
    EXPECT_TRUE(compress);
    // GetItem() reports the stored length, not the 5000 bytes of the original.
    EXPECT_LT(length, 100); // 5000 repetitive bytes at the highest level
    // The noise alone needs 1000 bytes plus the overhead of the format, which fills ten volumes of
    // 100 and reaches into the eleventh.
    EXPECT_GT(c->ContainerFileCount(), 10);
}

TEST_F(ZQDataContainer, ZeroByteItems)
{
    auto c = Make("10");
    // No volume exists at this point, so an item of length 0 has to be accepted without any data
    // to write.
    ASSERT_EQ(Add(*c, QStringLiteral("empty-first"), QByteArray()), dcrOk);
    ASSERT_EQ(Add(*c, QStringLiteral("fills"), Bytes(10, 6)), dcrOk); // exactly one volume
    // Position 10 is the end of volume 0 and the start of volume 1, which has no byte yet when
    // this item is added.
    ASSERT_EQ(Add(*c, QStringLiteral("empty-at-boundary"), QByteArray()), dcrOk);
    ASSERT_EQ(Add(*c, QStringLiteral("empty-packed"), QByteArray(), true), dcrOk);
    ASSERT_EQ(Add(*c, QStringLiteral("after"), Bytes(5, 7)), dcrOk);
    for (const char *id : {"empty-first", "empty-at-boundary", "empty-packed"}) {
        QByteArray read = "x";
        EXPECT_EQ(Get(*c, QString::fromLatin1(id), read), dcrOk) << id;
        EXPECT_TRUE(read.isEmpty()) << id;
    }
    QByteArray read;
    EXPECT_EQ(Get(*c, QStringLiteral("fills"), read), dcrOk);
    EXPECT_EQ(read, Bytes(10, 6));
    EXPECT_EQ(Get(*c, QStringLiteral("after"), read), dcrOk);
    EXPECT_EQ(read, Bytes(5, 7));
}

TEST_F(ZQDataContainer, LostOrShortVolumeGivesAnErrorNotAPartialItem)
{
    struct Case
    {
        const char *Name;
        int Volume;
        qint64 TruncateTo; // -1: delete
        // Broken names the items with at least one lost byte, Intact the others. Damage to a
        // volume may cost just the items that reach into it: cutting volume 0 to 70 bytes hurts
        // "B", which needs bytes 60 to 99, but not "A", which ends at 59.
        std::vector<const char *> Broken, Intact;
    };
    // Max 100; "A" 0..59 (volume 0), "B" 60..159 (volumes 0, 1), "C" 160..409 (volumes 1 to 4).
    const Case cases[] = {
        {"middle volume deleted", 2, -1, {"C"}, {"A", "B"}},
        {"last volume deleted", 4, -1, {"C"}, {"A", "B"}},
        {"last volume short", 4, 9, {"C"}, {"A", "B"}},
        {"first volume short", 0, 70, {"B"}, {"A", "C"}},
        {"first volume deleted", 0, -1, {"A", "B"}, {"C"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        // Each round writes its items anew, so the damage done in one case does not carry over to
        // the next.
        auto c = Make("100");
        ASSERT_EQ(Add(*c, QStringLiteral("A"), Bytes(60, 1)), dcrOk);
        ASSERT_EQ(Add(*c, QStringLiteral("B"), Bytes(100, 2)), dcrOk);
        ASSERT_EQ(Add(*c, QStringLiteral("C"), Bytes(250, 3)), dcrOk);
        QFile volume(c->ContainerFileName(k.Volume));
        // Volume 4 holds 10 bytes, positions 400 to 409, so cutting it to 9 loses exactly the last
        // byte of "C". This is the smallest loss the container has to notice.
        ASSERT_TRUE(k.TruncateTo < 0 ? volume.remove() : volume.resize(k.TruncateTo));
        for (const char *id : k.Broken) {
            QByteArray read;
            // The target held old bytes before the call. Finding it empty shows that neither they
            // nor the readable part of the item are left for the caller.
            EXPECT_EQ(Get(*c, QString::fromLatin1(id), read), dcrException) << id;
            EXPECT_TRUE(read.isEmpty()) << id;
        }
        for (const char *id : k.Intact) {
            QByteArray read;
            EXPECT_EQ(Get(*c, QString::fromLatin1(id), read), dcrOk) << id;
        }
    }
}

TEST_F(ZQDataContainer, DamagedCompressedItemGivesTheCompressionError)
{
    auto c = Make("1000");
    ASSERT_EQ(Add(*c, QStringLiteral("z"), QByteArray("abc").repeated(100), true), dcrOk);
    QFile volume(c->ContainerFileName(0));
    // ReadWrite keeps the existing content, whereas WriteOnly would truncate the file and turn
    // this into the case of a short volume.
    ASSERT_TRUE(volume.open(QIODevice::ReadWrite));
    // Offset 5 lies behind the two-byte zlib header, so the damage hits the packed data and not
    // the format's signature.
    volume.seek(5);
    volume.write("\xFF\xFF\xFF\xFF");
    volume.close();
    QByteArray read;
    // The bytes can be read but not unpacked, which callers can tell from dcrException, the answer
    // for lost bytes.
    EXPECT_EQ(Get(*c, QStringLiteral("z"), read), dcrCompression);
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(ZQDataContainer, AppendingBehindAShortActiveVolumeIsRefused)
{
    auto c = Make("100");
    ASSERT_EQ(Add(*c, QStringLiteral("A"), Bytes(60, 1)), dcrOk);
    // The index says that 60 bytes are used, the file now has 20. Appending at the file's end
    // would put "B" at 20 while the index records 60, so the add has to be refused.
    ASSERT_TRUE(QFile(c->ContainerFileName(0)).resize(20));
    EXPECT_EQ(Add(*c, QStringLiteral("B"), Bytes(10, 2)), dcrException);
    ASSERT_TRUE(QFile::remove(c->ContainerFileName(0)));
    EXPECT_EQ(Add(*c, QStringLiteral("B"), Bytes(10, 2)), dcrException);
    EXPECT_FALSE(QFile::exists(c->ContainerFileName(0))); // not quietly made anew
    // A refused add leaves no entry behind in the index.
    EXPECT_EQ(c->ItemCount(), 1);
}

TEST_F(ZQDataContainer, DuplicateIdentifierKeepsItsFirstItem)
{
    auto c = Make("100");
    ASSERT_EQ(Add(*c, QStringLiteral("Key"), "first"), dcrOk);
    // The identifier differs in case alone, so it counts as the same one. The result is still
    // dcrOk; that the second content was not taken shows in the item count and in what is read
    // back.
    ASSERT_EQ(Add(*c, QStringLiteral("KEY"), "second"), dcrOk);
    EXPECT_EQ(c->ItemCount(), 1);
    QByteArray read;
    EXPECT_EQ(Get(*c, QStringLiteral("key"), read), dcrOk);
    EXPECT_EQ(read, QByteArray("first"));
}

TEST_F(ZQDataContainer, ReopenedFromItsIndexReadsAndAppendsInPlace)
{
    const QByteArray late = Bytes(150, 8), early = Bytes(70, 9), last = Bytes(90, 10);
    QDomDocument saved;
    // WriteXML() fills an element the caller provides: the size limit becomes an attribute, the
    // items a child list below it.
    QDomElement savedIndex = saved.createElement(QStringLiteral("DATA"));
    saved.appendChild(savedIndex);
    {
        // The first container is gone before the second is built, so the second knows just what
        // the index and the volume files hold.
        auto c = Make("100");
        // Written in the order B, A: the index lists B last although A ends later.
        ASSERT_EQ(Add(*c, QStringLiteral("B-written-first"), late), dcrOk);
        ASSERT_EQ(Add(*c, QStringLiteral("A-written-second"), early), dcrOk);
        ASSERT_TRUE(c->WriteXML(savedIndex));
        EXPECT_FALSE(c->WriteXML(QDomElement()));
    }
    EXPECT_EQ(savedIndex.attribute(QStringLiteral("maxfilesize")), QStringLiteral("100"));
    EXPECT_EQ(savedIndex.firstChildElement(QStringLiteral("ITEMS"))
                  .elementsByTagName(QStringLiteral("Item"))
                  .size(),
              2);

    TZQDataContainer reopened(FBase, savedIndex);
    ASSERT_EQ(reopened.Status(), dcvValid);
    // The end of the data is the largest position plus length, 150 + 70 = 220: three volumes, 20
    // bytes in the last. Taking it from the last index entry, "B" ending at 150, would give two
    // volumes, and "C" would overwrite "A".
    EXPECT_EQ(reopened.ContainerFileCount(), 3);
    EXPECT_EQ(reopened.AktivFileSize(), 20);
    // 90 bytes from position 220: 80 fill up volume 2 and 10 open volume 3.
    ASSERT_EQ(Add(reopened, QStringLiteral("C"), last), dcrOk);
    QByteArray read;
    EXPECT_EQ(Get(reopened, QStringLiteral("A-written-second"), read), dcrOk);
    EXPECT_EQ(read, early);
    EXPECT_EQ(Get(reopened, QStringLiteral("B-written-first"), read), dcrOk);
    EXPECT_EQ(read, late);
    EXPECT_EQ(Get(reopened, QStringLiteral("C"), read), dcrOk);
    EXPECT_EQ(read, last);
}

TEST_F(ZQDataContainer, PositionsBeyondFourGigabytes)
{
    // Volumes of 1 GiB; an item at 5 GiB + 10 lies at offset 10 of volume 5 (".b004"). Only that
    // volume is written, a few bytes long: nothing near 4 GiB touches the disk.
    const qint64 gib = qint64(1) << 30;
    // 5368709130 does not fit into 32 bits. Cut to 32 bits it would become 1 GiB + 10 and point
    // into volume 1 instead of 5.
    const qint64 position = 5 * gib + 10;
    const QByteArray item = Bytes(20, 11);
    auto c = Make("1073741824",
                  QStringLiteral(R"(<ITEMS><Item compression="false" length="20" position="%1")"
                                 R"( identifier="far"/></ITEMS>)")
                      .arg(position));
    ASSERT_EQ(c->Status(), dcvValid);
    // Count and active size follow from the index; the test has not yet written the volume at this
    // point.
    EXPECT_EQ(c->ContainerFileCount(), 6);
    EXPECT_EQ(c->AktivFileName(), c->ContainerFileName(5));
    EXPECT_EQ(c->AktivFileSize(), 30);
    QFile volume(c->ContainerFileName(5));
    ASSERT_TRUE(volume.open(QIODevice::WriteOnly));
    // Ten filler bytes bring the item to offset 10. The file then has 30 bytes, the size the index
    // implies, which the append below depends on.
    volume.write(QByteArray(10, 'p') + item);
    volume.close();

    QByteArray read;
    EXPECT_EQ(Get(*c, QStringLiteral("far"), read), dcrOk);
    EXPECT_EQ(read, item);

    // Volumes 0 to 4 do not exist, yet the append succeeds: what it needs is the active volume at
    // its expected length.
    ASSERT_EQ(Add(*c, QStringLiteral("next"), Bytes(50, 12)), dcrOk);
    QString id;
    qint64 nextPosition = 0, length = 0;
    bool compress = false;
    c->GetItem(1, id, nextPosition, length, compress);
    EXPECT_EQ(id, QStringLiteral("next"));
    EXPECT_EQ(nextPosition, 5 * gib + 30);
    EXPECT_EQ(Get(*c, QStringLiteral("next"), read), dcrOk);
    EXPECT_EQ(read, Bytes(50, 12));

    QDomDocument doc;
    QDomElement index = doc.createElement(QStringLiteral("DATA"));
    ASSERT_TRUE(c->WriteXML(index));
    // The written position must keep its full 64-bit value, or a container reopened from this
    // index would look in the wrong volume.
    EXPECT_EQ(index.firstChildElement().lastChildElement().attribute(QStringLiteral("position")),
              QString::number(5 * gib + 30));
}

TEST_F(ZQDataContainer, OffsetsBeyondTwoGigabytesInsideOneVolume)
{
    // Volumes of 3,000,000,000 bytes: an item from 2,999,999,990 runs 10 bytes into the sparse
    // base volume's end and 20 into ".b000".
    const qint64 max = 3000000000;
    // The maximum lies above 2147483647 but below 4294967296, so an offset held in a signed 32-bit
    // number would turn negative here.
    const QByteArray item = Bytes(30, 13);
    auto c = Make("3000000000",
                  QStringLiteral(R"(<ITEMS><Item compression="false" length="30" position="%1")"
                                 R"( identifier="edge"/></ITEMS>)")
                      .arg(max - 10));
    // Checked first: if the text were read as a 32-bit number, the container could fall back to
    // its default and the volume borders below would be wrong.
    ASSERT_EQ(c->MaxFileSize(), max);
    QFile first(c->ContainerFileName(0));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    ASSERT_TRUE(first.resize(max)); // sparse: no data blocks are written
    ASSERT_TRUE(first.seek(max - 10));
    first.write(item.left(10));
    first.close();
    QFile second(c->ContainerFileName(1));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write(item.mid(10));
    second.close();

    QByteArray read;
    EXPECT_EQ(Get(*c, QStringLiteral("edge"), read), dcrOk);
    EXPECT_EQ(read, item);
    EXPECT_EQ(c->ContainerFileCount(), 2);
    EXPECT_EQ(c->AktivFileSize(), 20);
}

TEST_F(ZQDataContainer, BareNameLivesInAPrivateFolderOfItsOwn)
{
    const QString privateTemp = GetPrivateTempFolder();
    ASSERT_FALSE(privateTemp.isEmpty());
    // Both containers get the same name without a folder, the case in which they would overwrite
    // each other's volumes in a shared folder.
    TZQDataContainer one(QStringLiteral("thumbnails.xml"), Index("100"));
    TZQDataContainer two(QStringLiteral("thumbnails.xml"), Index("100"));
    const QString folder = ExtractFilePath(one.BaseFileName());
    EXPECT_TRUE(folder.startsWith(privateTemp)) << qPrintable(folder);
    EXPECT_NE(folder, ExtractFilePath(two.BaseFileName())); // two containers never share files
    EXPECT_EQ(ExtractFileName(one.ContainerFileName(0)), QStringLiteral("thumbnails.jov"));
    // Masks out the group and other bits; an empty set means that other users can neither list the
    // folder nor put files into it.
    EXPECT_EQ(QFileInfo(folder).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFileDevice::Permissions());

    ASSERT_EQ(Add(one, QStringLiteral("x"), Bytes(250, 14)), dcrOk);
    const QFileInfo volume(one.ContainerFileName(0));
    EXPECT_EQ(volume.permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFileDevice::Permissions());
    // For a container with a folder of its own, deleting the volumes removes the folder as well.
    EXPECT_TRUE(one.DeleteContainerFiles());
    EXPECT_FALSE(QFileInfo::exists(folder));

    const QString named = TZQDataContainer::NewTempBaseFileName(QStringLiteral("thumbnails.xml"));
    EXPECT_TRUE(named.startsWith(privateTemp));
    // The folder already exists when the name is returned, so a caller can create files under it
    // at once.
    EXPECT_TRUE(DirectoryExists(ExtractFilePath(named)));
}

TEST_F(ZQDataContainer, WithoutAPrivateFolderNothingIsWritten)
{
    // On Linux no folder can be made under /proc, not even by root, so the private folder fails
    // whichever user runs the test. The variable must be set before the container is built.
    qputenv("TMPDIR", "/proc/no-such-folder");
    TZQDataContainer c(QStringLiteral("thumbnails.xml"), Index("100"));
    EXPECT_EQ(c.BaseFileName(), QString());
    EXPECT_EQ(c.ContainerFileName(0), QString());
    EXPECT_EQ(Add(c, QStringLiteral("x"), "bytes"), dcrException);
    // An empty base name plus the extension would be ".jov" in the working directory; this checks
    // that no such file appears.
    EXPECT_FALSE(QFile::exists(QStringLiteral(".jov")));
    EXPECT_EQ(c.ItemCount(), 0);
}

TEST_F(ZQDataContainer, DeleteContainerFilesRemovesEveryVolume)
{
    auto c = Make("100");
    // 350 bytes make volumes 0 to 3, the last one half full, so the deletion has to cover ".jov"
    // as well as the numbered files.
    ASSERT_EQ(Add(*c, QStringLiteral("x"), Bytes(350, 15)), dcrOk);
    ASSERT_EQ(c->ContainerFileCount(), 4);
    EXPECT_TRUE(c->DeleteContainerFiles());
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(QFile::exists(c->ContainerFileName(n))) << n;
}

// ---- compressor

TEST(ZQStreamCompressor, RoundTripAndFailures)
{
    // 36000 repetitive bytes and 5000 random ones. The random part stays near 5000 bytes when
    // packed, so the result can be well under half of 41000 and still hold data that does not
    // compress.
    const QByteArray original = QByteArray("lorem ipsum ").repeated(3000) + Bytes(5000, 16);
    QBuffer source;
    source.setData(original);
    QBuffer packed;
    TZQStreamCompressor compressor;
    EXPECT_EQ(compressor.BZipCompressionLevel(), 9);
    source.open(QIODevice::ReadOnly);
    source.seek(100); // rewound by the compressor
    // The target is handed over unopened; its content is read through data() afterwards.
    ASSERT_TRUE(compressor.CompressBZip(&source, &packed));
    EXPECT_LT(packed.size(), original.size() / 2);
    // zlib format (RFC 1950) at the highest level: header bytes 0x78 0xDA.
    ASSERT_GE(packed.size(), 2);
    EXPECT_EQ(uint8_t(packed.data()[0]), 0x78);
    EXPECT_EQ(uint8_t(packed.data()[1]), 0xDA);

    // Decompression starts where the source stands: a prefix before the data is skipped.
    QBuffer withPrefix;
    withPrefix.setData(QByteArray("PREFIX") + packed.data());
    withPrefix.open(QIODevice::ReadOnly);
    // 6 is the length of "PREFIX". Unlike compression, which rewinds its source, decompression
    // must respect this position.
    withPrefix.seek(6);
    QBuffer unpacked;
    unpacked.setData("old bytes that must go");
    ASSERT_TRUE(compressor.DecompressBZip(&withPrefix, &unpacked));
    EXPECT_EQ(unpacked.data(), original);

    struct Case
    {
        const char *Name;
        QByteArray Input;
    };
    // Half a stream has a valid header but lacks its end and checksum, plain text fails at the
    // header, and empty input has no header at all. Each must be reported as a failure.
    const Case broken[] = {
        {"truncated", packed.data().left(packed.data().size() / 2)},
        {"not compressed", QByteArray("plain text, no zlib header")},
        {"empty", QByteArray()},
    };
    for (const Case &k : broken) {
        SCOPED_TRACE(k.Name);
        QBuffer in;
        in.setData(k.Input);
        QBuffer out;
        EXPECT_FALSE(compressor.DecompressBZip(&in, &out));
    }

    // zlib knows levels up to 9. A level of 12 is not quietly lowered but makes the compression
    // fail.
    compressor.SetBZipCompressionLevel(12);
    QBuffer again;
    EXPECT_FALSE(compressor.CompressBZip(&source, &again));
}

} // namespace
