import QtQuick
import QtTest
import Mivora

// The now-playing screen and the music hero over a few music items of the run's library,
// checking that what they show and do is wired to the right state.
Item {
    id: root
    width: 800
    height: 900

    ShellController { id: importer }

    Component {
        id: screenComponent
        NowPlayingScreen {
            anchors.fill: parent
        }
    }
    Component {
        id: heroComponent
        MusicHero {}
    }
    Component {
        id: itemComponent
        DetailItem {}
    }
    Component {
        id: pagerComponent
        DetailPagerState {}
    }

    // Pages that do not play here: no web player and no picture to download in a test.
    readonly property string backup: JSON.stringify({
        app: "Mivora", version: 1, exportedAt: "2026-01-01T00:00:00Z", folders: [],
        videos: [
            { url: "https://example.invalid/np/a", title: "NP a", category: "sound", categoryManual: true,
              createdAt: "2026-01-01T10:00:04Z" },
            { url: "https://example.invalid/np/b", title: "NP b", category: "sound", categoryManual: true,
              author: "Band", createdAt: "2026-01-01T10:00:03Z" },
            { url: "https://example.invalid/np/c", title: "NP c", category: "sound", categoryManual: true,
              createdAt: "2026-01-01T10:00:02Z" },
            { url: "https://example.invalid/np/x", title: "NP x", category: "editing", categoryManual: true,
              createdAt: "2026-01-01T10:00:01Z" }
        ]
    })

    function findAll(item, name, out) {
        out = out || []
        if (item.objectName === name && item.visible)
            out.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], name, out)
        return out
    }

    TestCase {
        id: test
        name: "NowPlaying"
        when: windowShown

        // Title to id of the imported items.
        property var ids: ({})

        function initTestCase() {
            importer.importText(root.backup)
            tryVerify(() => {
                const all = Services.libraryScreen.items.ids()
                const found = {}
                for (const id of all) {
                    const title = Services.libraryScreen.titleOf(id)
                    if (title.startsWith("NP "))
                        found[title.substring(3)] = id
                }
                test.ids = found
                return Object.keys(found).length === 4
            }, 5000, "the imported items are in the library")
        }

        function open(startId) {
            const screen = createTemporaryObject(screenComponent, root, {
                queue: [ids.x, ids.a, ids.b, ids.c].filter(id => id !== ids.x),
                startId: startId,
                shuffle: false
            })
            verify(screen)
            return screen
        }
        function currentRows(screen) {
            return findAll(screen, "waveform")
        }

        function test_theScreenFollowsItsState() {
            const screen = open(ids.b)
            compare(findChild(screen, "heading").text, "Сейчас играет")
            compare(findChild(screen, "position").text, "2 из 3")
            compare(findChild(screen, "title").text, "NP b")
            compare(findChild(screen, "authorLine").text, "Band · Сайт")
            tryVerify(() => findAll(screen, "rowTitle").length === 3)
            compare(currentRows(screen).length, 1)
            const titles = findAll(screen, "rowTitle")
            compare(titles[1].text, "NP b")
            compare(titles[1].font.weight, Font.Bold)
            compare(titles[0].font.weight, Font.Normal)

            const previous = findChild(screen, "previousButton")
            const next = findChild(screen, "nextButton")
            verify(previous.enabled && next.enabled)
            mouseClick(next)
            compare(findChild(screen, "position").text, "3 из 3")
            compare(findChild(screen, "title").text, "NP c")
            verify(!next.enabled)
            compare(next.opacity, 0.3)
            tryCompare(findAll(screen, "rowTitle")[2].font, "weight", Font.Bold)

            // A tap on a row jumps to it.
            mouseClick(findAll(screen, "rowTitle")[0])
            compare(findChild(screen, "position").text, "1 из 3")
            verify(!previous.enabled)

            // Nothing plays here: the picture stands in, the play button is inert but still
            // shows what a player would report.
            verify(findChild(screen, "poster").visible)
            const play = findChild(screen, "playButton")
            verify(!play.enabled)
            compare(play.opacity, 0.3)
            compare(play.icon, "play.fill")
            screen.nowPlayingState.controller.handle('{"state":1}')
            compare(play.icon, "pause.fill")
            compare(play.Accessible.name, "Пауза")

            const shuffle = findChild(screen, "shuffleToggle")
            verify(!shuffle.active)
            mouseClick(shuffle)
            verify(shuffle.active)
            verify(shuffle.Accessible.checked)
            compare(findChild(screen, "position").text, "1 из 3")
            const repeat = findChild(screen, "repeatToggle")
            mouseClick(repeat)
            verify(repeat.active)
            compare(findChild(screen, "sleepPill").text, "Таймер сна")
        }

        function test_escapeAsksToClose() {
            const screen = open(ids.a)
            const closes = createTemporaryObject(signalSpyComponent, test,
                                                 { target: screen, signalName: "closeRequested" })
            tryVerify(() => screen.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(closes.count, 1)
            // The view opens at its top, whatever the header settles to.
            const close = findChild(screen, "closeButton")
            verify(close.mapToItem(root, 0, 0).y >= 0)
            mouseClick(close)
            compare(closes.count, 2)
        }

        function test_theHeroPlaysTheMusicOfTheQueue() {
            const pager = createTemporaryObject(pagerComponent, root)
            pager.start(ids.b, [ids.x, ids.a, ids.b, ids.c])
            const hero = createTemporaryObject(heroComponent, root, {
                item: createTemporaryObject(itemComponent, root, { videoId: ids.b }),
                queueSource: pager
            })
            verify(hero)
            compare(findChild(hero, "cover").width, 340) // 0.62 × 800, held at 340
            const heard = createTemporaryObject(signalSpyComponent, test,
                                                { target: hero, signalName: "listenRequested" })
            mouseClick(findChild(hero, "listenButton"))
            mouseClick(findChild(hero, "shuffleButton"))
            compare(heard.count, 2)
            compare(heard.signalArguments[0][0], [ids.a, ids.b, ids.c])
            compare(heard.signalArguments[0][1], ids.b)
            compare(heard.signalArguments[0][2], false)
            compare(heard.signalArguments[1][2], true)

            // The queue it hands over opens the screen as it is.
            const screen = createTemporaryObject(screenComponent, root, {
                queue: heard.signalArguments[0][0],
                startId: heard.signalArguments[0][1],
                shuffle: false
            })
            compare(findChild(screen, "position").text, "2 из 3")
        }

        property Component signalSpyComponent: SignalSpy {}
    }
}
