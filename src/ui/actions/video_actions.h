#pragma once

#include "ui/menu_model.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>

class Library;
class Nav;
class Video;

// The operations a user applies to saved items, the same on every screen that shows them.
// Operations that need a dialog or another sheet ask for it with a request signal; the
// shell's sheets answer through the matching finish call, so confirmations, notices and side
// effects (watched flag, closing the detail pane) live here and are tested here.
class VideoActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The item actions are owned by Services")
    // Set by the shell: where the menu's "open" shows the item.
    Q_PROPERTY(bool wide MEMBER _wide NOTIFY wideChanged)

public:
    using OpenUrl = std::function<void(const QUrl &)>;

    // Without openUrl, links go to the desktop's default handler.
    VideoActions(Library &library, Nav &nav, OpenUrl openUrl = {}, QObject *parent = nullptr);

    // The item menu; null for an unknown id. The detail screen leaves out open and select.
    Q_INVOKABLE MenuModel *menu(const QString &id, bool includeOpen = true,
                                bool includeSelect = true);
    // What the desktop can do in place of a system share sheet.
    Q_INVOKABLE MenuModel *shareMenu(const QString &id);

    // Shows the item: in the side pane when wide, otherwise as a page. An empty queue pages
    // through the whole library.
    Q_INVOKABLE void open(const QString &id, const QStringList &queue, bool wide);
    // Marks the item watched and opens its link outside the app, at a second when at > 0.
    Q_INVOKABLE void openExternal(const QString &id, int at = 0);
    Q_INVOKABLE void toggleFavorite(const QString &id);
    Q_INVOKABLE void toggleWatched(const QString &id);
    Q_INVOKABLE void copyLink(const QString &id);

    // Asks for confirmation (deleteRequested), then finishDelete.
    Q_INVOKABLE void remove(const QStringList &ids);
    Q_INVOKABLE void finishDelete(const QStringList &ids, bool confirmed);
    // Asks for a title (renameRequested), then finishRename.
    Q_INVOKABLE void rename(const QString &id);
    Q_INVOKABLE void finishRename(const QString &id, const QString &title);
    // Asks for a file (saveFileRequested), then writeMivoraFile.
    Q_INVOKABLE void sendToMivora(const QStringList &ids);
    Q_INVOKABLE bool writeMivoraFile(const QStringList &ids, const QUrl &file);
    // Where the save dialog starts: the file name in the documents folder.
    Q_INVOKABLE QUrl saveLocation(const QString &fileName) const;
    Q_INVOKABLE void chooseFolders(const QStringList &ids);
    // Asks for a category (categoryPickerRequested with the first item's key), then
    // applyCategory.
    Q_INVOKABLE void chooseCategory(const QStringList &ids);
    Q_INVOKABLE void applyCategory(const QStringList &ids, const QString &key);
    Q_INVOKABLE void sendToDevice(const QStringList &ids);
    Q_INVOKABLE void share(const QString &id);

    // The file name offered when items are sent as a file.
    static QString suggestedFileName(const QList<const Video *> &items);
    // An e-mail draft with the item's title as the subject and its link as the body.
    static QUrl mailDraft(const Video &video);

Q_SIGNALS:
    void wideChanged();
    void noticeRequested(const QString &text, const QString &icon);
    void detailRequested(const QString &id, const QStringList &queue);
    void deleteRequested(const QStringList &ids, const QString &title, const QString &message,
                         const QString &action);
    void renameRequested(const QString &id, const QString &title, const QString &initial);
    void saveFileRequested(const QStringList &ids, const QString &fileName);
    void folderPickerRequested(const QStringList &ids);
    void categoryPickerRequested(const QStringList &ids, const QString &current);
    void nearbySendRequested(const QStringList &ids);
    void shareRequested(const QString &id);

private:
    Video *item(const QString &id) const;
    QList<Video *> items(const QStringList &ids) const;

    Library &_library;
    Nav &_nav;
    OpenUrl _openUrl;
    bool _wide = true;
};
