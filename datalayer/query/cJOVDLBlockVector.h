#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

// A sequence kept in blocks of at most AMaxBlock elements, for the sorted lists of the image list:
// inserting or removing one element moves at most one block and shifts the start positions of the
// blocks behind it (one pass over a small array of integers), and finding a position costs a
// search over the block starts, so filing n elements one by one stays far from the O(n^2) of one
// contiguous array. The elements keep the order they are given; keeping them sorted
// is the caller's business (LowerBound finds the place).
//
// Thread contract: none of its own; the owner guards it.
template <typename T, std::size_t AMaxBlock = 512> class TJOVDLBlockVector
{
    static_assert(AMaxBlock >= 8, "blocks must hold a few elements");

public:
    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }

    void Clear()
    {
        FBlocks.clear();
        FStarts.clear();
        FCount = 0;
    }

    T &At(int AIndex)
    {
        const auto [b, o] = Locate(AIndex);
        return FBlocks[b][o];
    }
    const T &At(int AIndex) const
    {
        const auto [b, o] = Locate(AIndex);
        return FBlocks[b][o];
    }
    const T &Back() const { return FBlocks.back().back(); }

    // The first position whose element does not satisfy ABefore (ABefore(element) is true for a
    // leading run of the elements, as "element sorts before the probe" is in a sorted sequence).
    template <typename Pred> int LowerBound(Pred ABefore) const
    {
        const auto block = std::partition_point(FBlocks.begin(), FBlocks.end(),
                                                [&](const Block &b) { return ABefore(b.back()); });
        if (block == FBlocks.end())
            return FCount;
        const std::size_t b = std::size_t(block - FBlocks.begin());
        const auto at = std::partition_point(block->begin(), block->end(), ABefore);
        return Start(b) + int(at - block->begin());
    }

    // Puts the element before position AIndex (at the end for Count()).
    void Insert(int AIndex, T AValue)
    {
        if (FBlocks.empty()) {
            FBlocks.emplace_back();
            FBlocks.back().reserve(AMaxBlock);
            FStarts.push_back(0);
        }
        std::size_t b = 0;
        std::size_t o = 0;
        if (AIndex >= FCount) {
            b = FBlocks.size() - 1;
            o = FBlocks[b].size();
        } else {
            std::tie(b, o) = Locate(AIndex);
        }
        Block &block = FBlocks[b];
        block.insert(block.begin() + std::ptrdiff_t(o), std::move(AValue));
        ++FCount;
        Shift(b, 1);
        if (block.size() > AMaxBlock)
            Split(b);
    }

    // Removes the element at AIndex and hands it back.
    T Take(int AIndex)
    {
        const auto [b, o] = Locate(AIndex);
        Block &block = FBlocks[b];
        T value = std::move(block[o]);
        block.erase(block.begin() + std::ptrdiff_t(o));
        --FCount;
        Shift(b, -1);
        if (block.empty()) {
            FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(b));
            FStarts.erase(FStarts.begin() + std::ptrdiff_t(b));
        } else if (b > 0 && block.size() < AMaxBlock / 4 &&
                   FBlocks[b - 1].size() + block.size() <= AMaxBlock) {
            // A block that has shrunk goes into its neighbour, so that the blocks stay well filled.
            Block &previous = FBlocks[b - 1];
            std::move(block.begin(), block.end(), std::back_inserter(previous));
            FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(b));
            FStarts.erase(FStarts.begin() + std::ptrdiff_t(b));
        }
        return value;
    }

    // Every element in order; the sequence is empty afterwards.
    std::vector<T> TakeAll()
    {
        std::vector<T> all;
        all.reserve(std::size_t(FCount));
        for (Block &block : FBlocks)
            std::move(block.begin(), block.end(), std::back_inserter(all));
        Clear();
        return all;
    }

    // Replaces the contents by AValues, in their order.
    void Assign(std::vector<T> &&AValues) { Fill<true>(AValues); }
    // The same, copying the values.
    void Assign(const std::vector<T> &AValues) { Fill<false>(AValues); }

    template <typename F> void ForEach(F AVisit) const
    {
        for (const Block &block : FBlocks)
            for (const T &value : block)
                AVisit(value);
    }

private:
    using Block = std::vector<T>;

    // AValues are moved from when AMove is set, else copied.
    template <bool AMove, typename V> void Fill(V &AValues)
    {
        Clear();
        const std::size_t fill = AMaxBlock * 3 / 4; // room for inserts before the next split
        for (std::size_t at = 0; at < AValues.size(); at += fill) {
            const std::size_t end = std::min(AValues.size(), at + fill);
            FBlocks.emplace_back();
            Block &block = FBlocks.back();
            block.reserve(AMaxBlock);
            const auto first = AValues.begin() + std::ptrdiff_t(at);
            const auto last = AValues.begin() + std::ptrdiff_t(end);
            if constexpr (AMove)
                std::move(first, last, std::back_inserter(block));
            else
                block.insert(block.end(), first, last);
            FStarts.push_back(int(at));
        }
        FCount = int(AValues.size());
    }

    // Block and offset of a position (0 <= AIndex < Count()).
    std::pair<std::size_t, std::size_t> Locate(int AIndex) const
    {
        const auto after = std::upper_bound(FStarts.begin(), FStarts.end(), AIndex);
        const std::size_t b = std::size_t(after - FStarts.begin()) - 1;
        return {b, std::size_t(AIndex - FStarts[b])};
    }

    int Start(std::size_t ABlock) const { return FStarts[ABlock]; }

    // The block grew or shrank by ADelta: the blocks behind it start that much later.
    void Shift(std::size_t ABlock, int ADelta)
    {
        int *starts = FStarts.data();
        for (std::size_t k = ABlock + 1, n = FStarts.size(); k < n; ++k)
            starts[k] += ADelta;
    }

    void Split(std::size_t ABlock)
    {
        Block &full = FBlocks[ABlock];
        Block tail;
        tail.reserve(AMaxBlock);
        const std::size_t half = full.size() / 2;
        std::move(full.begin() + std::ptrdiff_t(half), full.end(), std::back_inserter(tail));
        full.erase(full.begin() + std::ptrdiff_t(half), full.end());
        FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(ABlock + 1), std::move(tail));
        FStarts.insert(FStarts.begin() + std::ptrdiff_t(ABlock + 1), FStarts[ABlock] + int(half));
    }

    std::vector<Block> FBlocks; // none empty
    std::vector<int> FStarts;   // position of each block's first element
    int FCount = 0;
};
