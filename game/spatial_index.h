// A coarse grid over the x/z positions of one per-frame table. The
// projectile step asks it for the few entries near a point instead of
// testing every entry of the table against every projectile.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace stompwick {

class GridIndex {
public:
    // Enough for the largest per-frame table.
    static constexpr int kCapacity = 800;
    // Per axis. Outlying entries share the border cells, so a spread-out
    // table only makes the cells coarser, never loses an entry.
    static constexpr int kMaxCellsPerSide = 64;

    // Forgets every entry; entries are then numbered in the order added.
    void clear();
    // The next entry, at (x, z). An entry whose position is not finite is
    // within no distance of anything and is never visited. Entries beyond
    // the capacity are dropped.
    void add(float x, float z);
    // The next entry, visited by every query whatever the query point.
    void addEverywhere();
    // Lays out the grid over the entries added since clear(). Cells are at
    // least minCell wide: twice the reach of the queries keeps a query
    // within four cells.
    void build(float minCell);

    int size() const { return count_; }

    // Calls visit(i) once for every entry i with |x_i - x| <= reach and
    // |z_i - z| <= reach, every entry added everywhere, and possibly some
    // other entries, in ascending i. visit may not change the index.
    template <typename Visit>
    void forEachNear(float x, float z, float reach, Visit&& visit) const;

private:
    static constexpr int kWords = (kCapacity + 63) / 64;
    enum Placement : unsigned char { kInGrid, kNowhere, kEverywhere };

    int column(double x) const { return cellOf((x - originX_) * inverseCell_, columns_); }
    int row(double z) const { return cellOf((z - originZ_) * inverseCell_, rows_); }

    // Monotonic in t, so a range of positions maps onto a range of cells.
    static int cellOf(double t, int cells)
    {
        if (!(t > 0)) {
            return 0;
        }
        if (t >= cells) {
            return cells - 1;
        }
        return static_cast<int>(t);
    }

    float xs_[kCapacity] = {};
    float zs_[kCapacity] = {};
    Placement placement_[kCapacity] = {};
    int count_ = 0;

    std::uint64_t everywhere_[kWords] = {};
    int everywhereFirstWord_ = kWords;
    int everywhereLastWord_ = -1;

    double originX_ = 0;
    double originZ_ = 0;
    double inverseCell_ = 1;
    int columns_ = 0; // 0 while no entry is in the grid
    int rows_ = 0;
    // Entries of cell c are cellEntries_[cellStart_[c] .. cellStart_[c + 1]),
    // ascending.
    int cellStart_[kMaxCellsPerSide * kMaxCellsPerSide + 1] = {};
    std::uint16_t cellEntries_[kCapacity] = {};
};

template <typename Visit>
void GridIndex::forEachNear(float x, float z, float reach, Visit&& visit) const
{
    // Entries are marked in a bit set and visited in bit order: the cells
    // are in no order of entries, and the callers' tests must run in table
    // order.
    std::uint64_t marked[kWords] = {};
    int firstWord = everywhereFirstWord_;
    int lastWord = everywhereLastWord_;
    for (int w = firstWord; w <= lastWord; ++w) {
        marked[w] = everywhere_[w];
    }
    // A point that is not finite is within no distance of any entry.
    if (columns_ > 0 && std::isfinite(x) && std::isfinite(z)) {
        // x - reach rounds to at most any entry position at or above
        // x - reach (positions are exact doubles), and column() is
        // monotonic, so no entry within reach falls outside [c0, c1].
        const int c0 = column(static_cast<double>(x) - reach);
        const int c1 = column(static_cast<double>(x) + reach);
        const int r0 = row(static_cast<double>(z) - reach);
        const int r1 = row(static_cast<double>(z) + reach);
        for (int r = r0; r <= r1; ++r) {
            const int rowStart = r * columns_;
            for (int k = cellStart_[rowStart + c0]; k < cellStart_[rowStart + c1 + 1]; ++k) {
                const int i = cellEntries_[k];
                const int w = i >> 6;
                marked[w] |= std::uint64_t{1} << (i & 63);
                firstWord = w < firstWord ? w : firstWord;
                lastWord = w > lastWord ? w : lastWord;
            }
        }
    }
    for (int w = firstWord; w <= lastWord; ++w) {
        for (std::uint64_t bits = marked[w]; bits != 0; bits &= bits - 1) {
            visit(w * 64 + std::countr_zero(bits));
        }
    }
}

} // namespace stompwick
