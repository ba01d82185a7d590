/*
 * Works out the hero's size, the play action and the text rules from plain values, keeping no
 * state of its own. heroBox() turns an aspect ratio and a window height into limits, and
 * heroSize() fits them into a column.
 */
#include "ui/detail/detail_rules.h"

#include "data/video.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace DetailRules {

HeroBox heroBox(double aspectRatio, double windowHeight)
{
    const bool known = std::isfinite(aspectRatio);
    // Landscape and square items take half the window's height; upright ones more, and
    // they are held to their own width.
    const bool upright = known && aspectRatio < 0.95;
    const double share = upright ? 0.62 : 0.5;
    HeroBox box;
    box.aspect = known ? std::clamp(aspectRatio, 0.5, 16.0 / 9.0) : 16.0 / 9.0;
    box.maxHeight = share * windowHeight;
    // For 0.5625 in a window 800 high, the height limit is 496 and the width limit 279.
    box.maxWidth = upright ? box.aspect * windowHeight * share : -1;
    return box;
}

QSizeF heroSize(const HeroBox &box, double availableWidth)
{
    double width = std::min(availableWidth, box.maxHeight * box.aspect);
    if (box.maxWidth >= 0)
        width = std::min(width, box.maxWidth);
    width = std::max(0.0, width);
    return {width, box.aspect > 0 ? width / box.aspect : 0.0};
}

PlayStep playStep(bool canPlay, bool playing, int at)
{
    if (!canPlay)
        return PlayStep::External;
    // Second 0 is a real mark and seeks while playing; -1 goes to Start.
    return playing && at >= 0 ? PlayStep::Seek : PlayStep::Start;
}

bool isLongDescription(const QString &summary)
{
    const QString text = summary.trimmed();
    // Five line breaks, so six lines, are long even when the text is short.
    return text.size() > 260 || text.count(QLatin1Char('\n')) > 4;
}

QStringList splitTags(const QString &answer)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    // "a, b  c" gives three tags; commas and spaces alone give an empty list.
    return answer.split(separators, Qt::SkipEmptyParts);
}

QStringList freshSuggestions(const Video &video)
{
    QStringList out;
    for (const QString &tag : video.suggestedTags) {
        // The second check drops a tag that is suggested twice.
        if (!video.tags.contains(tag) && !out.contains(tag))
            out.append(tag);
    }
    return out;
}

} // namespace DetailRules
