#pragma once

#include "data/search.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqml.h>

#include <vector>

class Library;
class Nav;
class Video;

// One list of items on screen (the library grid and list, search results, collections, the
// now-playing queue). Whoever decides which items and in what order calls setItems; the
// model turns the difference into removes, moves and inserts, and follows the library's
// per-item changes with dataChanged, so views never reset for a single change.
class VideoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Item lists are made by the screens' C++ side")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        UrlRole,
        SourceRole,       // the source's value name ("youtube", …, "web")
        SourceNameRole,   // its display name
        TitleRole,        // the stored title; empty while none is known
        DisplayTitleRole, // what the item is called on screen
        AuthorRole,
        HasNoteRole,
        AiSummaryRole,
        DurationTextRole, // formatted; empty when there is nothing to show
        AspectRatioRole,
        GridAspectRole,
        ThumbnailUrlRole, // empty when the item has none
        CreatedAtRole,
        ShortDateRole,
        IsFavoriteRole,
        IsWatchedRole,
        MetadataStateRole, // "pending", "loading", "ready" or "failed"
        CategoryRole,      // the category key
        IsMusicRole,
        SelectedRole,  // its id is in the navigation's selection
        SelectingRole, // selection mode is on
        ActiveRole,    // it is the item in the detail pane
        FaceRole,      // the card's texts (a CardFace)
    };
    Q_ENUM(Role)

    explicit VideoListModel(Library *library, Nav *nav = nullptr, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    // Replaces the list; rows that stay keep their identity (no reset).
    void setItems(const QList<Video *> &items);
    // A new filter or sort: the whole list is laid out again.
    void resetItems(const QList<Video *> &items);
    using Rows = QList<ItemRef>;
    // The same with rows made elsewhere, for instance on another thread; gives back the rows
    // it held, so that the caller can let them go where that holds nobody up.
    Rows resetRows(Rows rows);
    const Rows &rows() const { return _rows; }
    Video *at(int row) const;
    Q_INVOKABLE QString idAt(int row) const;
    Q_INVOKABLE int indexOf(const QString &id) const;
    Q_INVOKABLE QStringList ids() const;
    QList<Video *> items() const;
    // More runs of changed rows than this are announced as the one span they lie in.
    static constexpr size_t maxChangedRuns = 16;

Q_SIGNALS:
    void countChanged();

private:
    using Row = ItemRef;
    void dropRemoved(const QStringList &ids);
    void updateRows(const QStringList &ids);
    void navChanged();

    QPointer<Library> _library;
    QPointer<Nav> _nav;
    Rows _rows;
    QHash<QString, int> _rowOf;
    bool _rowOfValid = true;
    const QHash<QString, int> &rowIndex() const;
    // The navigation state each row was last drawn with, to signal only rows that change.
    QSet<QString> _selected;
    bool _selecting = false;
    QString _active;
    void reindex(int from = 0);
    // Marks one longest strictly increasing run of the values.
    static std::vector<char> longestIncreasing(const std::vector<int> &values);
};
