#include "game/spatial_index.h"

#include <algorithm>

namespace stompwick {

void GridIndex::clear()
{
    count_ = 0;
    for (int w = everywhereFirstWord_; w <= everywhereLastWord_; ++w) {
        everywhere_[w] = 0;
    }
    everywhereFirstWord_ = kWords;
    everywhereLastWord_ = -1;
    columns_ = 0;
    rows_ = 0;
}

void GridIndex::add(float x, float z)
{
    if (count_ >= kCapacity) {
        return;
    }
    xs_[count_] = x;
    zs_[count_] = z;
    placement_[count_] = std::isfinite(x) && std::isfinite(z) ? kInGrid : kNowhere;
    ++count_;
}

void GridIndex::addEverywhere()
{
    if (count_ >= kCapacity) {
        return;
    }
    const int w = count_ >> 6;
    everywhere_[w] |= std::uint64_t{1} << (count_ & 63);
    everywhereFirstWord_ = std::min(everywhereFirstWord_, w);
    everywhereLastWord_ = std::max(everywhereLastWord_, w);
    placement_[count_] = kEverywhere;
    ++count_;
}

void GridIndex::build(float minCell)
{
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool any = false;
    for (int i = 0; i < count_; ++i) {
        if (placement_[i] != kInGrid) {
            continue;
        }
        const double x = xs_[i];
        const double z = zs_[i];
        if (!any) {
            minX = maxX = x;
            minZ = maxZ = z;
            any = true;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
        }
    }
    columns_ = 0;
    rows_ = 0;
    if (!any) {
        return;
    }

    // Finite floats span less than 2^129, so the extents and the cell stay
    // finite and positive in double.
    const double extent = std::max(maxX - minX, maxZ - minZ);
    const double cell = std::max({static_cast<double>(minCell), extent / (kMaxCellsPerSide - 1), 1e-30});
    originX_ = minX;
    originZ_ = minZ;
    inverseCell_ = 1.0 / cell;
    columns_ = std::clamp(static_cast<int>(std::min((maxX - minX) * inverseCell_, 1e9)) + 1, 1, kMaxCellsPerSide);
    rows_ = std::clamp(static_cast<int>(std::min((maxZ - minZ) * inverseCell_, 1e9)) + 1, 1, kMaxCellsPerSide);

    // Counting sort by cell; entries go in ascending order, so each cell's
    // run is ascending.
    const int cells = columns_ * rows_;
    std::fill(cellStart_, cellStart_ + cells + 1, 0);
    for (int i = 0; i < count_; ++i) {
        if (placement_[i] == kInGrid) {
            ++cellStart_[row(zs_[i]) * columns_ + column(xs_[i]) + 1];
        }
    }
    for (int c = 0; c < cells; ++c) {
        cellStart_[c + 1] += cellStart_[c];
    }
    // cellStart_[c] is used as the fill cursor of cell c and so ends at the
    // start of cell c + 1; shifting back afterwards restores it.
    for (int i = 0; i < count_; ++i) {
        if (placement_[i] == kInGrid) {
            const int c = row(zs_[i]) * columns_ + column(xs_[i]);
            cellEntries_[cellStart_[c]++] = static_cast<std::uint16_t>(i);
        }
    }
    for (int c = cells; c > 0; --c) {
        cellStart_[c] = cellStart_[c - 1];
    }
    cellStart_[0] = 0;
}

} // namespace stompwick
