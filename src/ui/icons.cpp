/*
 * Translates the icon names used across the program into ligatures of the Material Icons font,
 * which draws such a word as a single glyph. Two constant tables, one for symbols and one for
 * video sources, are turned into hashes at their first use. symbol() and source() look names up
 * there and end at a fixed fallback, so a misspelt name shows up as a folder or web icon and not
 * as an error.
 */
#include "ui/icons.h"

#include <QLatin1StringView>

namespace {

// Plain pointers to literals let the tables be constexpr, so they exist before any code runs;
// toHash() makes the QStrings later. Both strings are read as Latin-1, so they have to stay within
// it.
struct Entry {
    const char *name;
    const char *ligature;
};

// Material Icons is a filled set; where it has an outlined twin, the plain symbol name takes
// the outline so that ".fill" and plain names of the filled ones read alike.
constexpr Entry symbolTable[] = {
    // Folder symbols.
    {"folder", "folder"},
    {"heart", "favorite_border"},
    {"star", "star_border"},
    {"film", "theaters"},
    {"sparkles", "auto_awesome"},
    {"scissors", "content_cut"},
    {"camera.filters", "photo_filter"},
    {"waveform", "graphic_eq"},
    {"music.note", "music_note"},
    {"music.note.list", "queue_music"},
    {"lightbulb", "lightbulb_outline"},
    {"bookmark", "bookmark_border"},
    {"flame", "local_fire_department"},
    {"paintbrush", "brush"},
    {"camera", "photo_camera"},
    {"person.2", "people"},
    {"airplane", "flight"},
    {"gamecontroller", "sports_esports"},
    {"graduationcap", "school"},
    {"clock", "schedule"},
    {"eye.slash", "visibility_off"},
    {"tray", "inbox"},
    {"tag", "local_offer"},
    {"book", "menu_book"},
    {"doc.text", "description"},
    {"globe", "public"},
    {"house", "home"},
    {"cart", "shopping_cart"},
    {"gift", "card_giftcard"},
    {"bolt", "bolt"},
    {"cube", "view_in_ar"},
    {"paperplane", "send"},
    {"video", "videocam"},
    {"photo", "photo"},
    {"mic", "mic"},
    {"headphones", "headphones"},
    {"rectangle.on.rectangle", "filter_none"},
    {"square.stack", "auto_awesome_motion"},
    // Category symbols beyond the folder set.
    {"tv.music.note", "music_video"},
    {"megaphone", "campaign"},
    {"face.smiling", "sentiment_satisfied_alt"},
    {"hanger", "checkroom"},
    {"sportscourt", "sports_basketball"},
    {"brain.head.profile", "psychology"},
    {"desktopcomputer", "desktop_windows"},
    {"pawprint", "pets"},
    {"camera.viewfinder", "center_focus_strong"},
    // Shell glyphs.
    {"tray.fill", "inbox"},
    {"folder.fill", "folder"},
    {"magnifyingglass", "search"},
    {"gearshape", "settings"},
    {"link", "link"},
    {"arrow.down.circle", "arrow_circle_down"},
    {"arrow.down", "arrow_downward"},
    {"plus", "add"},
    {"checkmark", "check"},
    {"xmark", "close"},
    // Actions.
    {"trash", "delete_outline"},
    {"square.and.arrow.up", "ios_share"},
    {"pencil", "edit"},
    {"ellipsis", "more_horiz"},
    {"play.fill", "play_arrow"},
    {"pause.fill", "pause"},
    {"note.text", "sticky_note_2"},
    {"doc.on.doc", "content_copy"},
    {"arrow.clockwise", "refresh"},
    {"chevron.left", "chevron_left"},
    {"chevron.right", "chevron_right"},
    {"chevron.down", "expand_more"},
    {"chevron.up.chevron.down", "unfold_more"},
    {"arrow.up.right", "open_in_new"},
    {"line.3.horizontal.decrease", "filter_list"},
    {"square.grid.2x2", "grid_view"},
    {"list.bullet", "format_list_bulleted"},
    {"arrow.up.arrow.down", "swap_vert"},
    {"checkmark.circle", "check_circle"},
    {"info.circle", "info_outline"},
    {"exclamationmark.triangle", "warning_amber"},
    {"exclamationmark.circle", "error_outline"},
    {"square.and.arrow.down", "file_download"},
    {"shuffle", "shuffle"},
    {"repeat", "repeat"},
    {"moon", "bedtime"},
    {"backward.fill", "fast_rewind"},
    {"forward.fill", "fast_forward"},
    {"antenna.radiowaves.left.and.right", "wifi_tethering"},
    {"laptopcomputer", "laptop"},
    {"doc", "insert_drive_file"},
    // The library screen's menus and badges.
    {"eye", "visibility"},
    {"pin", "push_pin"},
    {"pin.slash", "highlight_off"},
    {"slider.horizontal.3", "tune"},
    {"checkmark.circle.fill", "check_circle"},
    {"circle", "radio_button_unchecked"},
    // Cards and rows.
    {"suit.heart.fill", "favorite"},
    {"quote.opening", "format_quote"},
    // Item actions.
    {"envelope", "mail_outline"},
    {"doc.on.clipboard", "content_paste"},
    {"checkmark.circle.outline", "check_circle_outline"},
    // Sheets.
    {"line.3.horizontal", "drag_handle"},
    // Now playing.
    {"backward.end.fill", "skip_previous"},
    {"forward.end.fill", "skip_next"},
    {"timer", "timer"},
    {"bookmark.fill", "bookmark"},
    // Nearby sharing and settings.
    {"wifi", "wifi"},
    {"paperplane.fill", "send"},
    {"iphone", "smartphone"},
    {"ipad.landscape", "tablet"},
    {"doc.arrow.up", "file_upload"},
    {"chart.bar", "bar_chart"},
};

// The keys are bare source names; symbol() cuts off its "source." prefix before looking here. The
// "web" entry has to stay, as source() falls back to it.
constexpr Entry sourceTable[] = {
    {"youtube", "smart_display"},
    {"instagram", "photo_camera"},
    {"tiktok", "music_video"},
    {"vimeo", "play_circle"},
    {"x", "tag"},
    {"facebook", "thumb_up"},
    {"vk", "groups"},
    {"rutube", "ondemand_video"},
    {"twitch", "live_tv"},
    {"pinterest", "push_pin"},
    {"reddit", "forum"},
    {"telegram", "send"},
    {"dzen", "auto_stories"},
    {"threads", "alternate_email"},
    {"dailymotion", "slideshow"},
    {"web", "public"},
};

// N comes from the array itself, so a new table line needs no count to be updated.
template <size_t N> QHash<QString, QString> toHash(const Entry (&entries)[N])
{
    QHash<QString, QString> h;
    h.reserve(N);
    // insert() replaces an existing key: if a name stands in a table twice, the later line wins
    // without a warning.
    for (const Entry &e : entries)
        h.insert(QString::fromLatin1(e.name), QString::fromLatin1(e.ligature));
    return h;
}

} // namespace

const QHash<QString, QString> &MivoraIcons::symbols()
{
    // Built by the first call and kept until the program ends, so the returned reference stays
    // valid and later calls only look up. If several threads come first at once, C++ lets one
    // build the table while the others wait.
    static const QHash<QString, QString> table = toHash(symbolTable);
    return table;
}

const QHash<QString, QString> &MivoraIcons::sources()
{
    // A hash of its own keeps the two sets of names apart: "x" or "web" is known here but not as a
    // symbol.
    static const QHash<QString, QString> table = toHash(sourceTable);
    return table;
}

// Tries the most specific reading first. "source.vimeo" loses its seven leading characters and
// gives "play_circle"; "tray.fill" is found as it stands and gives "inbox"; "moon.fill" has no
// entry, is retried as "moon" and gives "bedtime"; an unknown name gives "folder". Case matters in
// each step.
QString MivoraIcons::symbol(const QString &name)
{
    // "source.youtube" and the like: a source's glyph wherever a symbol name is taken.
    if (name.startsWith(QLatin1StringView("source.")))
        return source(name.mid(7));
    const auto &table = symbols();
    // The full name has to be tried before ".fill" is cut: "bookmark.fill" has a glyph of its own,
    // "bookmark", while the plain name leads to "bookmark_border".
    if (auto it = table.constFind(name); it != table.constEnd())
        return *it;
    QString plain = name;
    // Removes ".fill" wherever it stands, not just at the end, so "folder.fill.badge" would be
    // looked up as "folder.badge".
    plain.remove(QLatin1StringView(".fill"));
    if (auto it = table.constFind(plain); it != table.constEnd())
        return *it;
    // value() gives an empty string for a missing key, so the "folder" entry has to stay in the
    // table for unknown names to draw anything.
    return table.value(QStringLiteral("folder"));
}

QString MivoraIcons::source(const QString &sourceName)
{
    const auto &table = sources();
    // The name must match a key exactly. An empty one, as left over from a bare "source.", ends at
    // the "web" entry and gives "public".
    return table.value(sourceName, table.value(QStringLiteral("web")));
}
