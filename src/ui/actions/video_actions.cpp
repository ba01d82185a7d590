/*
 * Carries out what the user does to saved items, by id. A call looks the items up in the library,
 * changes them or the navigation state, and reports through signals. Work that needs a dialog runs
 * in two steps: remove, rename, sendToMivora and chooseCategory only ask, and finishDelete,
 * finishRename, writeMivoraFile and applyCategory do the work once the answer is in. Ids travel
 * between the steps instead of pointers, because an item may be gone by the time the dialog
 * closes.
 */
#include "ui/actions/video_actions.h"

#include "core/l10n.h"
#include "core/link_parser.h"
#include "core/source.h"
#include "data/backup.h"
#include "data/file_io.h"
#include "data/library.h"
#include "ui/nav.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {

QString text(const char *key)
{
    return L10n::tr(QString::fromUtf8(key));
}

// Puts the number into the translated text in place of {n}: 3 turns "Удалить {n}?" into "Удалить
// 3?".
QString counted(const char *key, qsizetype n)
{
    return L10n::trf(QString::fromUtf8(key), {{QStringLiteral("n"), QString::number(n)}});
}

} // namespace

VideoActions::VideoActions(Library &library, Nav &nav, OpenUrl openUrl, QObject *parent)
    : QObject(parent), _library(library), _nav(nav), _openUrl(std::move(openUrl))
{
    // An empty function cannot be called, so the desktop handler takes its place here and later
    // calls need no test.
    if (!_openUrl)
        _openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

Video *VideoActions::item(const QString &id) const
{
    return _library.byId(id);
}

QList<Video *> VideoActions::items(const QStringList &ids) const
{
    return _library.byIds(ids);
}

// The entries capture the id and never v, so the menu holds no pointer to a Video that may be
// deleted while it is open. open, for one, looks the id up again and does nothing when the item is
// gone.
MenuModel *VideoActions::menu(const QString &id, bool includeOpen, bool includeSelect)
{
    const Video *v = item(id);
    if (!v)
        return nullptr;
    // The operations shared with bulk selection take a list, so a single item goes to them as a
    // list of one.
    const QStringList one{id};
    auto *m = new MenuModel(v->displayTitle());
    // _wide is read when the entry is chosen, not when the menu is built, so a layout change in
    // between is respected.
    if (includeOpen)
        m->action(QStringLiteral("open"), text("Открыть"), QStringLiteral("play.fill"),
                  [this, id] { open(id, {}, _wide); });
    m->action(QStringLiteral("openExternal"), Sources::openTitle(v->source),
              QStringLiteral("source.") + Sources::name(v->source),
              [this, id] { openExternal(id); });
    m->divider();
    // The flag picks the label and icon as the menu is built, while the toggle flips whatever the
    // flag is when the entry is chosen.
    if (v->isFavorite)
        m->action(QStringLiteral("favorite"), text("Убрать из избранного"),
                  QStringLiteral("suit.heart.fill"), [this, id] { toggleFavorite(id); });
    else
        m->action(QStringLiteral("favorite"), text("В избранное"), QStringLiteral("heart"),
                  [this, id] { toggleFavorite(id); });
    if (v->isWatched)
        m->action(QStringLiteral("watched"), text("Не просмотрено"), QStringLiteral("eye.slash"),
                  [this, id] { toggleWatched(id); });
    else
        m->action(QStringLiteral("watched"), text("Просмотрено"), QStringLiteral("eye"),
                  [this, id] { toggleWatched(id); });
    m->action(QStringLiteral("category"), text("Категория…"), v->categoryIcon(),
              [this, one] { chooseCategory(one); });
    m->action(QStringLiteral("folders"), text("В папку…"), QStringLiteral("folder.fill"),
              [this, one] { chooseFolders(one); });
    m->divider();
    m->action(QStringLiteral("copyLink"), text("Скопировать ссылку"), QStringLiteral("link"),
              [this, id] { copyLink(id); });
    m->action(QStringLiteral("share"), text("Поделиться"), QStringLiteral("square.and.arrow.up"),
              [this, id] { share(id); });
    m->action(QStringLiteral("nearby"), text("Отправить на устройство"),
              QStringLiteral("antenna.radiowaves.left.and.right"),
              [this, one] { sendToDevice(one); });
    m->action(QStringLiteral("sendToMivora"), text("Отправить в Mivora"),
              QStringLiteral("paperplane"), [this, one] { sendToMivora(one); });
    m->action(QStringLiteral("rename"), text("Переименовать"), QStringLiteral("pencil"),
              [this, id] { rename(id); });
    if (includeSelect)
        m->action(QStringLiteral("select"), text("Выбрать"), QStringLiteral("checkmark.circle"),
                  [this, id] { _nav.startSelection(id); });
    m->divider();
    m->action(QStringLiteral("delete"), text("Удалить"), QStringLiteral("trash"),
              [this, one] { remove(one); }, true);
    return m;
}

MenuModel *VideoActions::shareMenu(const QString &id)
{
    const Video *v = item(id);
    if (!v)
        return nullptr;
    auto *m = new MenuModel(text("Поделиться"));
    m->action(QStringLiteral("copyLink"), text("Скопировать ссылку"), QStringLiteral("link"),
              [this, id] { copyLink(id); });
    m->action(QStringLiteral("mail"), text("Отправить письмом"), QStringLiteral("envelope"),
              [this, id] {
                  // Looked up again because the item may have been deleted since the menu was
                  // built.
                  if (const Video *v = item(id))
                      _openUrl(mailDraft(*v));
              });
    return m;
}

void VideoActions::open(const QString &id, const QStringList &queue, bool wide)
{
    if (!item(id))
        return;
    QStringList ids = queue;
    // Without a queue, paging runs through the whole library in the order videos() gives.
    if (ids.isEmpty()) {
        ids.reserve(_library.count());
        for (const auto &v : _library.videos())
            ids.append(v->id);
    }
    if (wide)
        _nav.openPane(id, ids);
    else
        Q_EMIT detailRequested(id, ids);
}

void VideoActions::openExternal(const QString &id, int at)
{
    Video *v = item(id);
    if (!v)
        return;
    // The item is marked and reported before the link is handed over, so the watched flag does not
    // depend on whether the link could be opened.
    v->isWatched = true;
    v->lastOpenedAt = QDateTime::currentDateTime();
    _library.changed(v);
    // Zero or a negative second opens the plain link; 90 asks LinkParser for a link that starts at
    // second 90.
    _openUrl(at > 0 ? LinkParser::urlAt(v->uri(), at) : v->uri());
}

void VideoActions::toggleFavorite(const QString &id)
{
    if (Video *v = item(id)) {
        v->isFavorite = !v->isFavorite;
        _library.changed(v);
    }
}

void VideoActions::toggleWatched(const QString &id)
{
    if (Video *v = item(id)) {
        v->isWatched = !v->isWatched;
        _library.changed(v);
    }
}

void VideoActions::copyLink(const QString &id)
{
    const Video *v = item(id);
    if (!v)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(v->url);
    Q_EMIT noticeRequested(text("Ссылка скопирована"), QStringLiteral("link"));
}

void VideoActions::remove(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // Nothing is deleted yet: the ids go out with the question and must come back through
    // finishDelete. One id gets its own wording, more get the count.
    Q_EMIT deleteRequested(ids,
                           ids.size() == 1 ? text("Удалить видео?")
                                           : counted("Удалить {n}?", ids.size()),
                           text("Ссылка, заметка и теги будут удалены из Mivora."),
                           text("Удалить"));
}

void VideoActions::finishDelete(const QStringList &ids, bool confirmed)
{
    // A bulk action on the selection ends selection mode, whatever the answer.
    // (Selected ids of items already gone do not count.)
    QSet<QString> selected;
    // Must be read before deleteItems. Afterwards the deleted items could no longer be found, the
    // set would shrink and the comparison below would fail.
    for (const Video *v : items(_nav.selected()))
        selected.insert(v->id);
    // Sets are compared, so the order of ids does not matter. With a, b and c selected and c
    // already gone, ids a and b still count as the whole selection; deleting only a does not, and
    // selection mode goes on.
    const bool wholeSelection =
        _nav.selecting() && QSet<QString>(ids.begin(), ids.end()) == selected;
    if (confirmed && !ids.isEmpty()) {
        // The pane must not outlive the item it shows.
        if (ids.contains(_nav.pane()))
            _nav.closePane();
        _library.deleteItems(QSet<QString>(ids.begin(), ids.end()));
        Q_EMIT noticeRequested(ids.size() == 1 ? text("Удалено") : counted("Удалено: {n}", ids.size()),
                               QStringLiteral("trash"));
    }
    if (wholeSelection)
        _nav.endSelection();
}

void VideoActions::rename(const QString &id)
{
    if (const Video *v = item(id))
        Q_EMIT renameRequested(id, text("Название"), v->displayTitle());
}

void VideoActions::finishRename(const QString &id, const QString &title)
{
    Video *v = item(id);
    // A title of spaces only counts as empty and leaves the old one in place.
    const QString t = title.trimmed();
    if (!v || t.isEmpty())
        return;
    v->title = t;
    // Both fields are set before changed is called, so whoever reacts to it finds the new title
    // and its flag together.
    v->isTitleCustom = true;
    _library.changed(v);
}

QString VideoActions::suggestedFileName(const QList<const Video *> &items)
{
    // Any count but one gives a name made from the number: three items become "Mivora — 3.mivora".
    if (items.size() != 1)
        return QStringLiteral("Mivora — %1.mivora").arg(items.size());
    QString name = items.first()->displayTitle();
    for (QChar &c : name) {
        // These characters are not allowed in Windows file names. Each becomes one space, so "a/b:
        // c" ends up as "a b  c.mivora"; trimming comes afterwards, so a closing "?" leaves no
        // space before the extension.
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char(' ');
    }
    return name.trimmed() + QStringLiteral(".mivora");
}

void VideoActions::sendToMivora(const QStringList &ids)
{
    const QList<Video *> found = items(ids);
    if (found.isEmpty())
        return;
    // Only the ids that were found go into the request, so the proposed name and the list sent
    // with it count the same items.
    QStringList present;
    QList<const Video *> constItems;
    for (const Video *v : found) {
        present.append(v->id);
        constItems.append(v);
    }
    Q_EMIT saveFileRequested(present, suggestedFileName(constItems));
}

// The items are looked up anew, since the library may have changed while the save dialog was open.
// With no items left or no file chosen it returns false without a notice; a failed write returns
// false with one.
bool VideoActions::writeMivoraFile(const QStringList &ids, const QUrl &file)
{
    QList<const Video *> chosen;
    for (const Video *v : items(ids))
        chosen.append(v);
    if (chosen.isEmpty() || file.isEmpty())
        return false;
    // A file URL is turned into a local path, while a plain path that arrives without a scheme is
    // passed on as its own text.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QString error;
    const QByteArray document = Backup::exportDocument(_library, chosen);
    if (!FileIO::saveTextFile(path, QString::fromUtf8(document), &error)) {
        // The user chose where to save: a failure there must not pass for a success.
        Q_EMIT noticeRequested(error.isEmpty() ? text("Не удалось сохранить файл") : error,
                               QStringLiteral("exclamationmark.circle"));
        return false;
    }
    Q_EMIT noticeRequested(text("Файл Mivora сохранён"), QStringLiteral("checkmark"));
    return true;
}

QUrl VideoActions::saveLocation(const QString &fileName) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Not every home has a documents folder; the dialog would then open somewhere arbitrary.
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    // Built as a local file so that a "#" in the name stays part of the path and does not start a
    // fragment.
    return QUrl::fromLocalFile(QDir(folder).filePath(fileName));
}

void VideoActions::chooseFolders(const QStringList &ids)
{
    // The lookup only tests that at least one item still exists; the ids are passed on as they
    // came.
    if (!items(ids).isEmpty())
        Q_EMIT folderPickerRequested(ids);
}

void VideoActions::chooseCategory(const QStringList &ids)
{
    const QList<Video *> found = items(ids);
    // The picker can show one current category, so the first item found supplies it even when the
    // others differ.
    if (!found.isEmpty())
        Q_EMIT categoryPickerRequested(ids, found.first()->categoryKey());
}

void VideoActions::applyCategory(const QStringList &ids, const QString &key)
{
    if (key.isEmpty())
        return;
    // The batch lives until the method returns, so the whole loop of setCategory calls runs inside
    // it. Declaring it in a narrower scope would end it before the changes are made.
    Library::Batch batch(_library);
    for (Video *v : items(ids))
        _library.setCategory(v, key);
}

void VideoActions::sendToDevice(const QStringList &ids)
{
    if (!items(ids).isEmpty())
        Q_EMIT nearbySendRequested(ids);
}

void VideoActions::share(const QString &id)
{
    if (item(id))
        Q_EMIT shareRequested(id);
}

QUrl VideoActions::mailDraft(const Video &video)
{
    QUrl url(QStringLiteral("mailto:"));
    QUrlQuery query;
    // Encoded by hand: a "+" or "&" in a title must reach the mail program as itself.
    query.addQueryItem(QStringLiteral("subject"),
                       QString::fromUtf8(QUrl::toPercentEncoding(video.displayTitle())));
    query.addQueryItem(QStringLiteral("body"),
                       QString::fromUtf8(QUrl::toPercentEncoding(video.url)));
    // The query is taken fully encoded so that the escapes made above survive: a title "A&B + C"
    // travels as "A%26B%20%2B%20C".
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}
