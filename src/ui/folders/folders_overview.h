#pragma once

#include "ui/folders/group_list_model.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QtQml/qqml.h>

#include <memory>

class Library;
class Prefs;
class Video;

// The overview page of the folders tab: the header's counts, the rows of the smart
// collections, music and the user's folders, and the category tiles. Built in one walk of
// the library, taken in short slices after each change (also while the page is hidden, so
// that opening it finds the content ready); the rows change when a walk is complete.
class FoldersOverview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overview is made by the folders screen")
    Q_PROPERTY(GroupListModel *rows READ rows CONSTANT)
    Q_PROPERTY(GroupListModel *tiles READ tiles CONSTANT)
    // The number of folders and of the items in at least one of them.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool hasFolders READ hasFolders NOTIFY changed)
    Q_PROPERTY(bool hasCategories READ hasCategories NOTIFY changed)
    // Set by the page: the first showing builds at once; while hidden, changes settle first.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    FoldersOverview(Library &library, Prefs &prefs, QObject *parent = nullptr);
    ~FoldersOverview() override;

    struct Content {
        QString subtitle;
        bool hasFolders = false;
        std::vector<GroupListModel::Row> rows;
        std::vector<GroupListModel::Row> tiles;
    };
    // now: the instant "recent" is judged against.
    static Content build(const Library &library, const Prefs &prefs, const QDateTime &now);
    // What the mosaic needs to draw one item.
    static QVariantMap previewOf(const Video &video);

    // The category grid's columns for a window this wide.
    Q_INVOKABLE static int columns(qreal windowWidth);

    GroupListModel *rows() { return &_rows; }
    GroupListModel *tiles() { return &_tiles; }
    QString subtitle() const { return _subtitle; }
    bool hasFolders() const { return _hasFolders; }
    bool hasCategories() const { return _tiles.count() > 0; }
    bool active() const { return _active; }
    void setActive(bool active);

    // Finishes a pending or running walk now.
    void flush();

Q_SIGNALS:
    void changed();
    void activeChanged();

private:
    struct Walk;
    // changed: the library or the preferences changed.
    void schedule(bool changed);
    void walkSlice();
    void finishWalk();
    void show(Content content);
    void prefsChanged();

    Library &_library;
    Prefs &_prefs;
    GroupListModel _rows;
    GroupListModel _tiles;
    QString _subtitle;
    bool _hasFolders = false;
    bool _active = false;
    bool _built = false;
    bool _stale = true;
    // The walk in progress, and whether a change came in meanwhile.
    std::unique_ptr<Walk> _walk;
    // The last complete walk: its counts, shown again when only the preferences change.
    std::unique_ptr<Walk> _last;
    bool _again = false;
    bool _libraryGone = false;
    // Starts the next walk (while hidden, after the changes settled); its slices follow in
    // the turns' shared budget.
    QTimer _start;
};
