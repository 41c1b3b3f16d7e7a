/*
 * Recycles page-populated memory blocks as the pixel storage of QImages. Take rounds the picture
 * to a size class, gets an idle block of exactly that class or maps a new one, and ties it to the
 * image through a TBlock record; when the last copy goes, ReleaseBlock passes the block to
 * GiveBack, which keeps or unmaps it. FIdle and FIdleBytes change together under FLock and count
 * idle blocks only, not those under live pictures. Mapping and unmapping run outside the lock.
 */
#include "uJPEGPixelPool.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace {

// Size classes in steps of 16 KB: a 267 x 200 thumbnail wastes at most 7 % and pictures of nearly
// the same size share their blocks.
constexpr std::size_t kClassStep = std::size_t(16) << 10;

void *MapPopulated(std::size_t ABytes)
{
    void *p = mmap(nullptr, ABytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null; callers test for null.
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

// Travels with the image as its cleanup argument; Bytes must be the class size, since it is both
// the key in FIdle and the length for munmap.
struct TJPEGPixelPool::TBlock
{
    TJPEGPixelPool *Pool;
    void *Address;
    std::size_t Bytes;
};

TJPEGPixelPool &TJPEGPixelPool::Global()
{
    static TJPEGPixelPool *pool = new TJPEGPixelPool;
    return *pool;
}

std::size_t TJPEGPixelPool::ClassBytes(int AWidth, int AHeight)
{
    if (AWidth <= 0 || AHeight <= 0)
        return 0;
    const std::size_t bytes = std::size_t(AWidth) * std::size_t(AHeight) * 4;
    // Rounds up: 267 x 200 needs 213600 bytes and gets 14 steps, 229376.
    return (bytes + kClassStep - 1) / kClassStep * kClassStep;
}

void *TJPEGPixelPool::Allocate(std::size_t ABytes)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FIdle.find(ABytes);
        // A class emptied earlier keeps its entry in the map, so finding the key is not enough.
        if (it != FIdle.end() && !it->second.empty()) {
            void *p = it->second.back();
            it->second.pop_back();
            FIdleBytes -= ABytes;
            return p;
        }
    }
    return MapPopulated(ABytes);
}

QImage TJPEGPixelPool::Take(int AWidth, int AHeight)
{
    const std::size_t bytes = ClassBytes(AWidth, AHeight);
    // Keeps the row length, four bytes per pixel, within a 32-bit int.
    if (bytes == 0 || AWidth > (INT32_MAX / 4))
        return QImage();
    void *address = Allocate(bytes);
    if (!address)
        return QImage();
    auto *block = new TBlock{this, address, bytes};
    QImage image(static_cast<uchar *>(address), AWidth, AHeight, qsizetype(AWidth) * 4,
                 QImage::Format_ARGB32, &TJPEGPixelPool::ReleaseBlock, block);
    // Without an image nobody would run the cleanup, so the block goes back here.
    if (image.isNull())
        ReleaseBlock(block);
    return image;
}

void TJPEGPixelPool::ReleaseBlock(void *ABlock)
{
    auto *block = static_cast<TBlock *>(ABlock);
    block->Pool->GiveBack(block->Address, block->Bytes);
    delete block;
}

void TJPEGPixelPool::GiveBack(void *AAddress, std::size_t ABytes)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FIdleBytes + ABytes <= FMaxIdleBytes) {
            FIdle[ABytes].push_back(AAddress);
            FIdleBytes += ABytes;
            return;
        }
    }
    munmap(AAddress, ABytes);
}

int TJPEGPixelPool::Reserve(int AWidth, int AHeight, int ACount, int AMaxNew)
{
    const std::size_t bytes = ClassBytes(AWidth, AHeight);
    int made = 0;
    while (bytes > 0 && made < AMaxNew) {
        {
            // Looked at anew each round, as other threads may take or return blocks in between.
            std::lock_guard<std::mutex> lock(FLock);
            auto it = FIdle.find(bytes);
            const int ready = it == FIdle.end() ? 0 : int(it->second.size());
            if (ready >= ACount || FIdleBytes + bytes > FMaxIdleBytes)
                break;
        }
        // Mapped outside the lock: populating takes a while.
        void *p = MapPopulated(bytes);
        if (!p)
            break;
        GiveBack(p, bytes);
        ++made;
    }
    return made;
}

std::size_t TJPEGPixelPool::IdleBytes() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FIdleBytes;
}

std::size_t TJPEGPixelPool::MaxIdleBytes() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FMaxIdleBytes;
}

void TJPEGPixelPool::SetMaxIdleBytes(std::size_t ABytes)
{
    std::vector<std::pair<void *, std::size_t>> gone;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // Set under the same lock as the trimming, so that no block returned meanwhile is judged
        // by the old limit.
        FMaxIdleBytes = ABytes;
        TrimTo(ABytes, gone);
    }
    for (const auto &[address, bytes] : gone)
        munmap(address, bytes);
}

void TJPEGPixelPool::Trim()
{
    std::vector<std::pair<void *, std::size_t>> gone;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // The limit itself stays, so blocks returned later are kept again.
        TrimTo(0, gone);
    }
    for (const auto &[address, bytes] : gone)
        munmap(address, bytes);
}

void TJPEGPixelPool::TrimTo(std::size_t ALimit, std::vector<std::pair<void *, std::size_t>> &AFree)
{
    // Goes from the smallest class up and only moves blocks to AFree; the caller unmaps them after
    // unlocking.
    for (auto it = FIdle.begin(); it != FIdle.end() && FIdleBytes > ALimit; ++it)
        while (!it->second.empty() && FIdleBytes > ALimit) {
            AFree.emplace_back(it->second.back(), it->first);
            it->second.pop_back();
            FIdleBytes -= it->first;
        }
}
