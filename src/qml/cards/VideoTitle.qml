import QtQuick
import Mivora

// An item's title on at most two lines, as CardRules.face shows it: an unwatched item's
// starts with a dot, a character of the text, so a long title still ends in an ellipsis.
MText {
    textStyle: TextStyle.TitleSmall
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 2
    elide: Text.ElideRight
    Accessible.ignored: true
}
