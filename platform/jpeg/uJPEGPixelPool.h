#pragma once

// Pixel memory for decoded pictures that come and go all the time (the catalogue's thumbnails
// while the grid scrolls, the previews while the user pages through images).
//
// Every first touch of a fresh memory page costs a page fault; a 267 x 200 thumbnail spans 53
// pages, a 1067 x 800 preview 834, and where page faults are dear (virtual machines) those faults
// cost several times the decode itself. The pool hands out page-aligned blocks that it takes from
// the system already populated (one call instead of a fault per page) and takes them back when the
// last picture on them goes, keeping up to MaxIdleBytes of them for the next picture of the same
// size class; so a scrolling grid decodes into memory that is already there.
//
// Pictures are plain ARGB32 QImages over a pool block (the block returns to the pool when the last
// copy of the image goes, on whatever thread that happens); their pixels are NOT cleared, so only
// code that writes every pixel (a decoder) takes them.
//
// Thread contract: every member may be called from any thread.

#include <QImage>

#include <climits>
#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

class TJPEGPixelPool
{
public:
    // The one process-wide pool; never destroyed, so that pictures freed late still find it.
    static TJPEGPixelPool &Global();

    // An ARGB32 picture of that size over a pool block, pixels undefined; null for a non-positive
    // side or when the memory cannot be had.
    QImage Take(int AWidth, int AHeight);
    // Makes sure that at least ACount blocks for pictures of that size lie ready (within
    // MaxIdleBytes), so that the next pictures of that size are made without touching fresh memory;
    // makes AMaxNew blocks at most (for a caller that does it piecemeal while idle). The number of
    // blocks made.
    int Reserve(int AWidth, int AHeight, int ACount, int AMaxNew = INT_MAX);

    std::size_t IdleBytes() const;
    std::size_t MaxIdleBytes() const;
    // Idle blocks beyond the new limit are given back at once.
    void SetMaxIdleBytes(std::size_t ABytes);
    // Gives every idle block back to the system.
    void Trim();

    // The block size that holds a picture of that size (a multiple of the size-class step).
    static std::size_t ClassBytes(int AWidth, int AHeight);

private:
    TJPEGPixelPool() = default;

    struct TBlock;
    static void ReleaseBlock(void *ABlock);
    void *Allocate(std::size_t ABytes);
    void GiveBack(void *AAddress, std::size_t ABytes);
    // With the lock held: idle blocks beyond ALimit bytes are unmapped.
    void TrimTo(std::size_t ALimit, std::vector<std::pair<void *, std::size_t>> &AFree);

    mutable std::mutex FLock;
    std::map<std::size_t, std::vector<void *>> FIdle; // block size -> idle blocks
    std::size_t FIdleBytes = 0;
    std::size_t FMaxIdleBytes = std::size_t(64) << 20;
};
