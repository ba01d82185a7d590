#pragma once

#include "ui/nav.h"

#include <QList>
#include <QString>

#include <optional>

class Library;
class Video;

// One group of items the folders tab can open: a smart filter, a category, a user folder,
// or, with nothing set, the music items. At most one field is set.
struct CollectionRef {
    std::optional<SmartFilter> smart;
    std::optional<QString> category; // a category key
    std::optional<QString> folderId;

    static CollectionRef ofSmart(SmartFilter f) { return {f, std::nullopt, std::nullopt}; }
    static CollectionRef ofCategory(const QString &key)
    {
        return {std::nullopt, key, std::nullopt};
    }
    static CollectionRef ofFolder(const QString &id) { return {std::nullopt, std::nullopt, id}; }
    static CollectionRef music() { return {}; }

    bool isMusic() const { return !smart && !folderId && !category; }
    bool isFolder() const { return !smart && folderId.has_value(); }

    // Whether one item belongs to the group; now is taken once per walk of the library.
    bool contains(const Video &video, const QDateTime &now) const;
    // The group's items in library order.
    QList<Video *> videos(const Library &library) const;
    // Translated; a folder that no longer exists is "Папка", a category without
    // information the empty text.
    QString title(const Library &library) const;
    // A symbol name of the app's symbol set.
    QString icon(const Library &library) const;

    // How QML names a reference: "smart:favorites", "category:<key>", "folder:<id>" or
    // "music". Anything unreadable is none.
    QString token() const;
    static std::optional<CollectionRef> fromToken(const QString &token);

    bool operator==(const CollectionRef &) const = default;
};
