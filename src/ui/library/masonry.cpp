/*
 * Packs cards of differing heights into columns of equal width, each card going to the column that
 * currently ends highest. setAvailableWidth settles the column count and tile width that placing
 * relies on; when it returns true, boxes placed earlier have outdated geometry and layout has to
 * run again. append continues from the ends kept in _columnNext, from which the height queries are
 * also computed.
 */
#include "ui/library/masonry.h"

#include <algorithm>
#include <cmath>

int gridColumns(double usableWidth)
{
    if (usableWidth < 560)
        return 2;
    // A width of 1000 gives 4 columns (4.35 rounded down); 560 gives 2, which the clamp raises to
    // 3.
    return std::clamp(int(std::floor(usableWidth / 230)), 3, 8);
}

bool MasonryLayout::setAvailableWidth(double availableWidth)
{
    _availableWidth = availableWidth;
    const double usable = std::max(0.0, availableWidth - 2 * sidePadding);
    const int columns = gridColumns(usable);
    const double tile = std::max(0.0, (usable - (columns - 1) * columnSpacing) / columns);
    if (columns == _columns && tile == _tileWidth)
        return false;
    _columns = columns;
    _tileWidth = tile;
    return true;
}

double MasonryLayout::columnX(int column) const
{
    return sidePadding + column * (_tileWidth + columnSpacing);
}

double MasonryLayout::cardHeight(double gridAspect) const
{
    // The items' own values are already in this range; a zero or missing one must not
    // make a card infinitely tall.
    const double aspect =
        std::isfinite(gridAspect) ? std::clamp(gridAspect, 0.75, 16.0 / 9.0) : 16.0 / 9.0;
    return _tileWidth / aspect + thumbnailGap + captionHeight;
}

void MasonryLayout::clear()
{
    _boxes.clear();
    _columnRows.assign(size_t(_columns), {});
    _columnNext.assign(size_t(_columns), 0.0);
}

void MasonryLayout::layout(std::span<const double> aspects)
{
    clear();
    _boxes.reserve(aspects.size());
    for (auto &rows : _columnRows)
        rows.reserve(aspects.size() / size_t(_columns) + 16);
    append(aspects);
}

void MasonryLayout::append(std::span<const double> aspects)
{
    // The column arrays do not match the current count before the first layout or after the count
    // changed; starting over drops all placed boxes.
    if (_columnRows.size() != size_t(_columns))
        clear();
    for (double aspect : aspects)
        place(count(), aspect);
}

void MasonryLayout::place(int row, double aspect)
{
    int shortest = 0;
    for (int c = 1; c < _columns; ++c) {
        // The strict comparison sends a tie to the leftmost column, so the first row fills from
        // left to right.
        if (_columnNext[size_t(c)] < _columnNext[size_t(shortest)])
            shortest = c;
    }
    const double y = _columnNext[size_t(shortest)];
    const double h = cardHeight(aspect);
    _boxes.push_back({y, h, shortest});
    _columnRows[size_t(shortest)].push_back(row);
    _columnNext[size_t(shortest)] = y + h + rowSpacing;
}

double MasonryLayout::contentHeight() const
{
    if (_boxes.empty())
        return 0;
    // Each column's end includes the spacing for a next card, which the last one does not need.
    return *std::max_element(_columnNext.begin(), _columnNext.end()) - rowSpacing;
}

double MasonryLayout::frontier() const
{
    if (_columnNext.empty())
        return 0;
    return *std::min_element(_columnNext.begin(), _columnNext.end());
}

double MasonryLayout::estimatedHeight(int total) const
{
    const int placed = count();
    if (placed >= total)
        return contentHeight();
    double filled = 0;
    for (double next : _columnNext)
        filled += next;
    // Every placed card adds its height and one spacing to a column's end.
    const double perCard = placed > 0 ? filled / placed : cardHeight(16.0 / 9.0) + rowSpacing;
    // For example, 30 of 60 cards filling 6000 over 3 columns give 200 per card, so 12000 / 3 =
    // 4000, less one spacing.
    const double spread = (filled + (total - placed) * perCard) / _columns - rowSpacing;
    // Uneven columns can reach below the even spread, and the estimate must not cut off placed
    // cards.
    return std::max(contentHeight(), spread);
}

void MasonryLayout::rowsIn(double top, double bottom, std::vector<int> &out) const
{
    out.clear();
    if (_tileWidth <= 0 || bottom <= top)
        return;
    for (const std::vector<int> &rows : _columnRows) {
        // Boxes of one column do not overlap, so their bottoms ascend with their tops.
        auto it = std::partition_point(rows.begin(), rows.end(), [&](int r) {
            const Box &b = _boxes[size_t(r)];
            return b.y + b.height <= top;
        });
        for (; it != rows.end() && _boxes[size_t(*it)].y < bottom; ++it)
            out.push_back(*it);
    }
    // Rows were gathered column by column; callers get them in ascending order.
    std::sort(out.begin(), out.end());
}
