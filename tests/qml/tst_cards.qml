import QtQuick
import QtTest
import Mivora

Item {
    id: root
    width: 600
    height: 600

    readonly property var item: ({
        videoId: "V1", url: "https://www.youtube.com/watch?v=abc", source: "youtube",
        sourceName: "YouTube", title: "Color grading basics", displayTitle: "Color grading basics",
        author: "Anna", hasNote: false, aiSummary: "", durationText: "1:02:05",
        aspectRatio: 16 / 9, gridAspect: 16 / 9, thumbnailUrl: "", shortDate: "3 мар",
        isFavorite: false, isWatched: true, metadataState: "ready", category: "editing",
        selected: false, selecting: false, active: false
    })
    // The roles each component takes, with changes.
    function props(changes, rowRoles) {
        const out = merged(changes)
        out.face = faceOf(out)
        for (const key of rowRoles ? ["title", "hasNote", "gridAspect", "isWatched"]
                                   : ["aiSummary", "isWatched"])
            delete out[key]
        return out
    }
    // The item's roles with changes, before any is left out.
    function merged(changes) {
        return Object.assign({}, item, changes)
    }
    // The card's texts as the item list gives them.
    function faceOf(v) {
        return CardRules.face(v.displayTitle, v.isWatched, v.author, v.shortDate, v.sourceName,
                              v.durationText)
    }

    Component { id: cardComponent; VideoCard { tileWidth: 240 } }
    Component { id: rowComponent; VideoRow { width: 500 } }
    Component { id: spyComponent; SignalSpy {} }

    function findNamed(node, name) {
        if (node.objectName === name)
            return node
        for (let i = 0; i < node.children.length; ++i) {
            const found = findNamed(node.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function shows(node) {
        for (let p = node; p; p = p.parent) {
            if (!p.visible)
                return false
        }
        return true
    }

    TestCase {
        name: "VideoCard"
        when: windowShown

        function test_caption_data() {
            return [
                { tag: "loading without title", changes: { title: "", metadataState: "loading" },
                  skeleton: true, failed: false },
                { tag: "pending without title", changes: { title: "", metadataState: "pending" },
                  skeleton: true, failed: false },
                { tag: "failed without title", changes: { title: "", metadataState: "failed" },
                  skeleton: false, failed: true },
                { tag: "loading with a title", changes: { metadataState: "loading" },
                  skeleton: false, failed: false },
                { tag: "failed with a title", changes: { metadataState: "failed" },
                  skeleton: false, failed: false },
            ]
        }
        function test_caption(data) {
            const card = createTemporaryObject(cardComponent, root, props(data.changes))
            verify(card)
            compare(shows(findNamed(card, "skeleton")), data.skeleton)
            compare(shows(findNamed(card, "title")), !data.skeleton)
            compare(shows(findNamed(card, "failedLine")), data.failed)
            compare(shows(findNamed(card, "metaLine")), !data.skeleton && !data.failed)
            if (data.failed)
                compare(findNamed(card, "failedLine").text, "Не удалось загрузить")
        }

        function test_titleDotAndMeta() {
            const card = createTemporaryObject(cardComponent, root, props({ isWatched: false, author: "" }))
            const title = findNamed(card, "title")
            compare(title.text, "\u2022\u2005Color grading basics")
            card.face = faceOf(merged({ author: "" }))
            compare(title.text, "Color grading basics")
            verify(!shows(findNamed(card, "author")))
            compare(findNamed(card, "date").text, "3 мар")
            compare(card.Accessible.description, "3 мар · YouTube · 1:02:05")
            card.face = faceOf(merged({ author: "Anna" }))
            compare(card.Accessible.description, "Anna · 3 мар · YouTube · 1:02:05")
            verify(shows(findNamed(card, "author")))
            compare(findNamed(card, "date").text, " · 3 мар")
            verify(!shows(findNamed(card, "noteMark")))
            card.hasNote = true
            verify(shows(findNamed(card, "noteMark")))

            // The date follows the author as drawn: right after it, or after its ellipsis.
            const author = findNamed(card, "author")
            const date = findNamed(card, "date")
            verify(!author.truncated)
            compare(date.x, author.contentWidth)
            card.face = faceOf(merged({ author: "Anna Karenina, Leo Tolstoy and the whole Moscow Art Theatre" }))
            verify(author.truncated)
            compare(date.x, author.contentWidth)
            verify(date.x + date.width <= findNamed(card, "metaLine").width)
        }

        function test_badges() {
            const card = createTemporaryObject(cardComponent, root, props({ durationText: "" }))
            const corner = findNamed(card, "cornerBadge")
            verify(!shows(findNamed(card, "durationBadge")))
            card.durationText = "1:02:05"
            verify(shows(findNamed(card, "durationBadge")))
            compare(findNamed(card, "durationText").text, "1:02:05")

            compare(corner.kind, CardRules.NoBadge)
            verify(!findNamed(corner, "currentFace").active)
            const steps = [
                [{ isFavorite: true }, CardRules.Favorite],
                [{ selecting: true }, CardRules.Selecting],
                [{ selected: true }, CardRules.Selected],
                [{ selected: false, selecting: false, isFavorite: false }, CardRules.NoBadge],
            ]
            for (const [changes, kind] of steps) {
                Object.assign(card, changes)
                compare(corner.kind, kind)
                const face = findNamed(corner, "currentFace")
                compare(face.active, kind !== CardRules.NoBadge)
                if (face.active) {
                    compare(face.item.kind, kind)
                    tryCompare(face, "scale", 1)
                }
            }
        }

        function test_selectionShrinksAndRings() {
            const card = createTemporaryObject(cardComponent, root, props({}))
            const block = findNamed(card, "thumbnailBlock")
            const ring = findNamed(card, "ring")
            compare(ring.opacity, 0)
            verify(!ring.visible)
            card.selected = true
            compare(ring.opacity, 1)
            tryCompare(block, "scale", 0.96)
            card.selected = false
            card.active = true
            compare(ring.opacity, 1)
        }

        function test_actionsAndAccessibility() {
            const card = createTemporaryObject(cardComponent, root, props({}))
            const taps = createTemporaryObject(spyComponent, root, { target: card, signalName: "activated" })
            const menus = createTemporaryObject(spyComponent, root, { target: card, signalName: "menuRequested" })
            compare(card.Accessible.name, "Color grading basics")
            compare(card.Accessible.role, Accessible.Button)
            verify(card.Accessible.description.indexOf("1:02:05") >= 0)
            mouseClick(card, 20, 20)
            compare(taps.count, 1)
            mouseClick(card, 30, 40, Qt.RightButton)
            compare(menus.count, 1)
            compare(menus.signalArguments[0][0], card.mapToItem(null, 30, 40))
            compare(taps.count, 1)
        }

        // A card brought under a resting pointer stays as it is; a pointer moved onto it
        // (after it left) makes it grow.
        function test_hoverGrowsOnlyAfterThePointerMoves() {
            const card = createTemporaryObject(cardComponent, root, props({}))
            mouseMove(root, 590, 590)
            card.y = 300
            mouseMove(card, 40, 40)
            verify(card.hovered)
            compare(card.targetScale, 1)
            mouseMove(root, 590, 590)
            verify(!card.hovered)
            mouseMove(card, 40, 40)
            compare(card.targetScale, 1.02)
            // Left alone a moment, a moved card grows for a pointer that comes later.
            mouseMove(root, 590, 590)
            card.y = 0
            tryCompare(card, "_hoverGrows", true)
            mouseMove(card, 40, 40)
            compare(card.targetScale, 1.02)
        }

        function test_placeholderWithoutPicture() {
            const card = createTemporaryObject(cardComponent, root, props({ category: "sound" }))
            const glyph = findNamed(card, "placeholderGlyph")
            verify(shows(findNamed(card, "placeholder")))
            compare(glyph.text, MivoraIcons.symbol("music.note"))
            card.category = "editing"
            compare(glyph.text, MivoraIcons.source("youtube"))
            card.metadataState = "loading"
            compare(glyph.text, "")
        }
    }

    TestCase {
        name: "VideoRow"
        when: windowShown

        function test_rowPieces() {
            const row = createTemporaryObject(rowComponent, root, props({}, true))
            compare(findNamed(row, "meta").text, "Anna · 3 мар · YouTube")
            verify(!shows(findNamed(row, "summary")))
            verify(shows(findNamed(row, "durationBadge")))
            verify(!shows(findNamed(row, "trailing")))
            row.aiSummary = "About colour"
            verify(shows(findNamed(row, "summary")))
            row.durationText = ""
            verify(!shows(findNamed(row, "durationBadge")))

            const trailing = findNamed(row, "trailing")
            row.isFavorite = true
            verify(shows(trailing))
            compare(trailing.name, "suit.heart.fill")
            row.selecting = true
            compare(trailing.name, "checkmark.circle.outline")
            compare(trailing.color, Theme.tertiary)
            row.selected = true
            compare(trailing.name, "checkmark")
            tryCompare(findNamed(row, "rowBackground"), "color", Theme.highlight)
        }

        function test_rowActions() {
            const row = createTemporaryObject(rowComponent, root, props({}, true))
            const taps = createTemporaryObject(spyComponent, root, { target: row, signalName: "activated" })
            compare(row.Accessible.name, "Color grading basics")
            compare(row.Accessible.selected, false)
            row.selected = true
            compare(row.Accessible.selected, true)
            mouseClick(row, 250, 20)
            compare(taps.count, 1)
        }
    }

    // A card with its entrance, as the collections declare it.
    Component {
        id: enteringComponent
        Item {
            id: entry
            property string videoId: "V1"
            property alias still: appear.still
            property alias progress: appear.progress
            width: 100
            height: 100
            Appear { id: appear; target: entry; index: 3 }
        }
    }

    TestCase {
        name: "Appear"
        when: windowShown

        function test_entrance_data() {
            return [
                { tag: "entering", still: false },
                { tag: "replacing in place", still: true },
            ]
        }
        // A made or rebound card enters after its stagger; one that replaces another in place
        // is there at once, and enters again once it no longer replaces.
        function test_entrance(data) {
            const entry = createTemporaryObject(enteringComponent, root, { still: data.still })
            compare(entry.opacity, data.still ? 1 : 0)
            if (!data.still)
                tryCompare(entry, "opacity", 1, 2000)
            entry.videoId = "V2"
            compare(entry.opacity, data.still ? 1 : 0)
            entry.still = false
            entry.videoId = "V3"
            compare(entry.opacity, 0)
            // Entries replaced around it: it stops entering and is in place at once.
            entry.still = true
            compare(entry.opacity, 1)
            entry.still = false
            entry.videoId = "V4"
            compare(entry.opacity, 0)
            tryCompare(entry, "opacity", 1, 2000)
        }
    }
}
