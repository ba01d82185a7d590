#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

class Video;

// The detail page's rules that do not need a screen.
namespace DetailRules {

// The video hero's box: its aspect ratio and its limits (maxWidth < 0: no limit).
struct HeroBox {
    double aspect = 16.0 / 9.0;
    double maxHeight = 0;
    double maxWidth = -1;
    bool operator==(const HeroBox &) const = default;
};
HeroBox heroBox(double aspectRatio, double windowHeight);
// The box's size in a column of the given width: as wide as the limits allow.
QSizeF heroSize(const HeroBox &box, double availableWidth);

// What pressing play (or a time mark) does: open the link outside when the item has no
// player, seek when it is already playing at a given second, otherwise start the player.
enum class PlayStep { External, Seek, Start };
PlayStep playStep(bool canPlay, bool playing, int at);

// A description is cut to a few lines behind "Ещё" when it is long.
bool isLongDescription(const QString &summary);

// The words of a typed tag answer, split at every run of commas and white space.
QStringList splitTags(const QString &answer);

// The suggested tags the item does not have yet, in suggestion order.
QStringList freshSuggestions(const Video &video);

} // namespace DetailRules
