import QtQuick
import Mivora

// An item's title on at most two lines. An unwatched item's title starts with a dot; the
// dot is a character of the text, so a long title still ends in an ellipsis.
MText {
    property string displayTitle
    property bool isWatched: true

    textStyle: TextStyle.TitleSmall
    text: (isWatched ? "" : "\u2022\u2005") + displayTitle
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    Accessible.ignored: true
}
