import QtQuick
import Mivora

// Text in one of the theme's text styles (TextStyle.BodyMedium, TextStyle.TitleLarge, …). Any
// font sub-property may still be overridden by the user of the item.
Text {
    id: label
    // A TextStyle value.
    property int textStyle: TextStyle.BodyMedium
    // Texts that carry information (titles, totals, counts, status lines) are read by screen
    // readers; decoration is not.
    property bool informative: false
    readonly property font styleFont: Theme.textStyle(textStyle)

    font.family: styleFont.family
    font.pixelSize: styleFont.pixelSize
    font.weight: styleFont.weight
    font.letterSpacing: styleFont.letterSpacing
    // `==`: Qt 6.4's compiled bindings never find an int strictly equal to an enum value.
    color: textStyle == TextStyle.BodySmall ? Theme.secondary : Theme.ink
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * Theme.lineHeight(textStyle))
    // Hinted glyphs stay sharp at these small sizes; distance-field text looks soft.
    renderType: Text.NativeRendering
    Accessible.role: informative ? Accessible.StaticText : Accessible.NoRole
    Accessible.name: informative ? text : ""
    Accessible.ignored: !informative || !visible
}
