import QtQuick
import QtTest
import Mivora

Item {
    id: root
    width: 800
    height: 600

    // Something under the banner that must keep getting taps.
    MouseArea {
        id: under
        anchors.fill: parent
        hoverEnabled: true
        property int taps: 0
        onClicked: ++taps
    }

    NoticeHost {
        id: host
        anchors.fill: parent
    }

    TestCase {
        name: "Notice"
        when: windowShown

        function init() {
            Notice.hideAfter = 200
        }
        function cleanup() {
            Notice.hideAfter = 2600
        }

        function banner() {
            return findChild(host, "banner")
        }

        function test_newNoticeReplacesTheOldAndOutlivesIt() {
            Notice.show("Первое", "heart")
            const first = Notice.serial
            tryVerify(function() { return banner() && banner().opacity > 0.9 })
            compare(banner().text, "Первое")
            // Let the first one start leaving, then replace it mid-exit.
            tryCompare(Notice, "leaving", true)
            tryVerify(function() { return banner().opacity < 0.9 })
            Notice.show("Второе")
            verify(Notice.serial !== first)
            compare(banner().text, "Второе")
            // The second lives out its own time and then is gone for good.
            tryCompare(Notice, "leaving", true)
            tryCompare(Notice, "shown", false, 3000)
        }

        function test_bannerLetsPointerThrough() {
            under.taps = 0
            mouseClick(root, 400, 300)
            compare(under.taps, 1)
            Notice.show("Ссылка скопирована")
            tryVerify(function() { return banner() && banner().opacity > 0.9 })
            const b = banner()
            const centre = b.mapToItem(root, b.width / 2, b.height / 2)
            mouseClick(root, centre.x, centre.y)
            compare(under.taps, 2)
            // Hover reaches the screens too, so their controls still react to the pointer.
            mouseMove(root, 300, 400)
            mouseMove(root, 310, 410)
            tryCompare(under, "containsMouse", true)
            // After it has gone, too: the overlay layer keeps nothing that catches taps.
            tryCompare(Notice, "shown", false, 3000)
            mouseClick(root, centre.x, centre.y)
            compare(under.taps, 3)
        }
    }
}
