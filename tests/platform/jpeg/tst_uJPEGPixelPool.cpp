// The pixel pool: pooled decodes give the very pixels of a plain decode; blocks return to the pool
// when the last picture on them goes (also on another thread) and are handed out again for the next
// picture of the same size class; the idle limit holds.

#include "claJPEGImage.h"
#include "pictures.h"
#include "uJPEGCodec.h"
#include "uJPEGPixelPool.h"

#include <gtest/gtest.h>

#include <thread>

using testpictures::SamePixels;

namespace {

QByteArray Encoded(int AWidth, int AHeight)
{
    TBitmap32 bitmap;
    bitmap.SetSize(AWidth, AHeight);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            bitmap.SetPixel(x, y,
                            0xFF000000u | std::uint32_t(x * 7 % 256) << 16 |
                                std::uint32_t(y * 5 % 256) << 8 | std::uint32_t((x ^ y) & 255));
    return EncodeJPEG(bitmap, 85);
}

class PixelPool : public testing::Test
{
protected:
    void SetUp() override
    {
        FPool.Trim();
        FOldLimit = FPool.MaxIdleBytes();
    }
    void TearDown() override { FPool.SetMaxIdleBytes(FOldLimit); }

    TJPEGPixelPool &FPool = TJPEGPixelPool::Global();
    std::size_t FOldLimit = 0;
};

TEST_F(PixelPool, PooledDecodesGiveThePixelsOfAPlainDecode)
{
    // Odd sizes: rows that do not fill a size class, a last MCU row cut short.
    for (const auto &[w, h] : {std::pair{267, 200}, std::pair{31, 17}, std::pair{1067, 800}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const QByteArray bytes = Encoded(w, h);
        TJPEGImage plain;
        plain.LoadFromBytes(bytes);
        TJPEGImage pooled;
        pooled.SetPooledPixels(true);
        // A block that held another picture before: nothing of it may show through.
        {
            QImage dirty = FPool.Take(w, h);
            ASSERT_FALSE(dirty.isNull());
            dirty.fill(0x12345678u);
        }
        pooled.LoadFromBytes(bytes);
        TBitmap32 a;
        TBitmap32 b;
        plain.AssignTo(a);
        pooled.AssignTo(b);
        EXPECT_TRUE(SamePixels(a, b));
        EXPECT_EQ(w, b.Width());
        EXPECT_EQ(h, b.Height());
    }
}

TEST_F(PixelPool, ABlockComesBackForTheNextPictureOfItsClass)
{
    const uchar *first = nullptr;
    {
        QImage image = FPool.Take(267, 200);
        first = image.constBits();
        TBitmap32 holder;
        holder.Assign(image); // a copy keeps the block
        image = QImage();
        EXPECT_EQ(0u, FPool.IdleBytes());
    }
    EXPECT_EQ(TJPEGPixelPool::ClassBytes(267, 200), FPool.IdleBytes());
    // A picture of nearly the same size shares the class; one of another size does not take it.
    QImage other = FPool.Take(100, 100);
    EXPECT_NE(first, other.constBits());
    QImage again = FPool.Take(266, 201);
    EXPECT_EQ(first, again.constBits());
    EXPECT_EQ(0u, FPool.IdleBytes());
}

TEST_F(PixelPool, BlocksFreedOnAnotherThreadReturnAndTheIdleLimitHolds)
{
    const std::size_t block = TJPEGPixelPool::ClassBytes(267, 200);
    FPool.SetMaxIdleBytes(2 * block);
    std::vector<QImage> images;
    for (int i = 0; i < 4; ++i)
        images.push_back(FPool.Take(267, 200));
    std::thread([&] { images.clear(); }).join();
    EXPECT_EQ(2 * block, FPool.IdleBytes());
    FPool.SetMaxIdleBytes(block);
    EXPECT_EQ(block, FPool.IdleBytes());
    FPool.Reserve(267, 200, 5);
    EXPECT_EQ(block, FPool.IdleBytes());
    FPool.SetMaxIdleBytes(8 * block);
    EXPECT_EQ(2, FPool.Reserve(267, 200, 5, 2)); // piecemeal
    EXPECT_EQ(3 * block, FPool.IdleBytes());
    EXPECT_EQ(2, FPool.Reserve(267, 200, 5));
    EXPECT_EQ(5 * block, FPool.IdleBytes());
    FPool.Trim();
    EXPECT_EQ(0u, FPool.IdleBytes());
}

TEST_F(PixelPool, NoPictureForNonPositiveSides)
{
    EXPECT_TRUE(FPool.Take(0, 10).isNull());
    EXPECT_TRUE(FPool.Take(10, -1).isNull());
    EXPECT_EQ(0u, TJPEGPixelPool::ClassBytes(0, 5));
}

} // namespace
