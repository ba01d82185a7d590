pragma Singleton
import QtQuick

// Every sheet, prompt and menu of the app opens through here, so they all look and behave
// alike. Results arrive through a callback; `context` is the calling screen's item, and when
// it is destroyed before the result, the callback is not run.
// This file does not import the module: a module's QML singletons load along with every file
// that imports it, and Theme imports it, so each would wait for the other.
QtObject {
    id: overlays

    // Loaded on first use, for the same reason: the module's types are not named here.
    property Component _sheetHostComponent: null
    property Component _askTextComponent: null
    property Component _confirmComponent: null
    property Component _menuComponent: null
    // The open sheets, the top one last.
    property var _sheets: []

    function _load(name) {
        const component = Qt.createComponent(name + ".qml")
        if (component.status === Component.Error)
            console.warn("Mivora:", component.errorString())
        return component
    }
    function _sheetHost() {
        if (!_sheetHostComponent)
            _sheetHostComponent = _load("SheetPopup")
        return _sheetHostComponent
    }

    // The window's root item, which hosts the popups; null when `context` is not on screen.
    function _root(context) {
        if (!context || !context.Window.window)
            return null
        return context.Window.window.contentItem
    }

    // What lies behind an overlay in `item`'s window, for glass to blur: the window's
    // first layer (the screens), which is never an ancestor of a popup.
    function backdropFor(item) {
        const root = _root(item)
        return root && root.children.length > 0 ? root.children[0] : null
    }

    // Shows `component` in a sheet; done(value) gets what the content passed to
    // sheet.finish(value), or undefined when the sheet was dismissed.
    // Returns the sheet (a Popup), or null when there is no window to show it in.
    function sheet(context, component, properties, done, expand) {
        const root = _root(context)
        if (!root) {
            if (done)
                done(undefined)
            return null
        }
        const host = _sheetHost().createObject(root, {
            context: context,
            hadContext: true,
            done: done || null,
            expand: !!expand
        })
        const body = component.createObject(host.frame, Object.assign({ sheet: host }, properties || {}))
        if (!body) {
            console.warn("Mivora: sheet content could not be created:", component.errorString())
            host.destroy()
            if (done)
                done(undefined)
            return null
        }
        body.anchors.fill = host.frame
        host.body = body
        if (_sheets.length > 0)
            _sheets[_sheets.length - 1].covered = true
        _sheets.push(host)
        host.closed.connect(() => {
            _sheets = _sheets.filter(s => s !== host)
            if (_sheets.length > 0)
                _sheets[_sheets.length - 1].covered = false
        })
        host.open()
        return host
    }

    // done(text trimmed) on "Готово" or Enter, done(null) when cancelled or dismissed.
    function askText(context, title, hint, initial, done) {
        if (!_askTextComponent)
            _askTextComponent = _load("AskTextSheet")
        return sheet(context, _askTextComponent, { title: title, hint: hint || "", initial: initial || "" },
                     function(value) {
                         if (done)
                             done(value === undefined || value === null ? null : String(value))
                     })
    }

    // done(true) only through the action button.
    function confirm(context, title, message, action, done) {
        if (!_confirmComponent)
            _confirmComponent = _load("ConfirmSheet")
        return sheet(context, _confirmComponent, { title: title, message: message || "", action: action },
                     function(value) {
                         if (done)
                             done(value === true)
                     })
    }

    // entries: MenuEntry objects or plain objects with the same keys. at: a point in window
    // coordinates (a right click), or null to anchor the menu to `context`. done() runs when
    // the menu has closed, after the tapped row's action.
    function menu(context, entries, at, done) {
        const root = _root(context)
        if (!root) {
            if (done)
                done()
            return null
        }
        let anchor = null
        if (at !== undefined && at !== null)
            anchor = Qt.point(at.x, at.y)
        else
            anchor = context.mapToItem(null, 0, 0, context.width, context.height)
        if (!_menuComponent)
            _menuComponent = _load("GlassMenu")
        const popup = _menuComponent.createObject(root, {
            context: context,
            hadContext: true,
            entries: entries,
            anchor: anchor,
            done: done || null
        })
        popup.open()
        return popup
    }
}
