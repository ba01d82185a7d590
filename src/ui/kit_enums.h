#pragma once

#include <QObject>
#include <QtQml/qqml.h>

// Names the kit's components take instead of strings, so a misspelt one is an error in QML
// rather than a silent fallback. QML reads only enum values that begin with a capital.

// The outline of a glass surface: GlassShape.Capsule, GlassShape.Circle, GlassShape.Rect.
namespace GlassShapes {
Q_NAMESPACE
QML_NAMED_ELEMENT(GlassShape)
enum class GlassShape { Capsule, Circle, Rect };
Q_ENUM_NS(GlassShape)
} // namespace GlassShapes

// The theme's text styles (TextStyle.BodyMedium …); Theme.textStyle and Theme.lineHeight
// look them up.
namespace TextStyles {
Q_NAMESPACE
QML_NAMED_ELEMENT(TextStyle)
enum class TextStyle {
    DisplayLarge,
    DisplayMedium,
    HeadlineMedium,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall
};
Q_ENUM_NS(TextStyle)
} // namespace TextStyles
