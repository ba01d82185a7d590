import QtQuick

// One row of a glass menu. An entry with neither label nor action is a separator.
QtObject {
    property string label
    // A symbol name of the app's icon set, shown at the right end; empty for none.
    property string icon
    // Run after the menu has closed.
    property var action: null
    // Marks the current choice in choice menus.
    property bool checked: false
    // Destructive rows read in a heavier weight.
    property bool emphasised: false
}
