#pragma once

#include <span>
#include <vector>

// Columns for a grid of the given usable width (the available width less the side padding).
int gridColumns(double usableWidth);

// Where the cards of the masonry grid go. Cards are placed in order, each into the column
// that currently ends highest (the leftmost of equal ones); a card is its thumbnail block at
// the item's aspect ratio, a gap and a caption block of fixed height, so a card's height
// follows from its aspect ratio alone and the whole layout is one pass over the items.
class MasonryLayout {
public:
    static constexpr double sidePadding = 16;
    static constexpr double columnSpacing = 12;
    static constexpr double rowSpacing = 18;
    static constexpr double thumbnailGap = 9;
    // Room for a two-line title, a gap and the meta line; the card's caption is drawn into
    // exactly this height so that heights are known before any card exists.
    static constexpr double captionHeight = 58;

    struct Box {
        double y;
        double height;
        int column;
    };

    // Sets the columns and the tile width for the available width; the boxes need a new
    // layout() when this returns true.
    bool setAvailableWidth(double availableWidth);
    double availableWidth() const { return _availableWidth; }
    int columns() const { return _columns; }
    // Zero while the width leaves no room for a card.
    double tileWidth() const { return _tileWidth; }
    double columnX(int column) const;
    double cardHeight(double gridAspect) const;

    // Lays out every item from its aspect ratio.
    void layout(std::span<const double> aspects);
    // Places items that follow the ones laid out, without moving those.
    void append(std::span<const double> aspects);
    void clear();

    int count() const { return int(_boxes.size()); }
    // Where the next card would start: no card placed after this point can begin above it,
    // so rows laid out so far are all the rows that overlap anything above it.
    double frontier() const;
    // The height the grid would have with `total` items: exact once all are laid out,
    // otherwise the rest taken at the average height of the cards laid out so far.
    double estimatedHeight(int total) const;
    const Box &box(int row) const { return _boxes[size_t(row)]; }
    double x(int row) const { return columnX(box(row).column); }
    double contentHeight() const;

    // The rows whose boxes overlap (top, bottom), in row order. Each column's rows are in
    // ascending y, so this is a binary search per column, not a scan of all items.
    void rowsIn(double top, double bottom, std::vector<int> &out) const;

private:
    void place(int row, double aspect);

    double _availableWidth = 0;
    int _columns = 2;
    double _tileWidth = 0;
    std::vector<Box> _boxes;
    std::vector<std::vector<int>> _columnRows;
    // Where the next card of each column would start.
    std::vector<double> _columnNext;
};
