#pragma once

#include "data/video.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QStringMatcher>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThreadPool;

enum class AddOutcome { added, duplicate, invalid };

struct AddResult {
    AddOutcome outcome = AddOutcome::invalid;
    Video *video = nullptr; // the new item, the existing duplicate, or none
};

struct AddOptions {
    QString note;
    QStringList tags;
    QStringList folderIds;
    bool favorite = false;
    std::optional<QString> category; // a category key
    bool select = true;
};

// The one in-memory store of items and folders. Every change ends in changed(), which
// notifies listeners and schedules a debounced save of the whole library file.
class Library : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY libraryChanged)
    Q_PROPERTY(int count READ count NOTIFY libraryChanged)
    Q_PROPERTY(bool writable READ writable CONSTANT)

public:
    // How long after the last change the file is written.
    static constexpr int defaultSaveDelayMs = 400;

    // The library file lives at filePath; the default is the support folder's
    // "mivora-library.json".
    explicit Library(QString filePath = defaultFilePath(), QObject *parent = nullptr);
    ~Library() override;

    static QString defaultFilePath();
    QString filePath() const { return _filePath; }

    const std::vector<std::unique_ptr<Video>> &videos() const { return _videos; }
    // Visits the items from `next` on until the end or until the deadline has passed; true
    // at the end. Counts of a large library take a slice per turn of the event loop with it;
    // an item removed meanwhile at most shifts what the rest of that walk sees.
    template <class Visit>
    bool walkFrom(size_t &next, const QDeadlineTimer &deadline, Visit &&visit) const
    {
        while (next < _videos.size()) {
            visit(*_videos[next++]);
            if ((next & 63) == 0 && deadline.hasExpired())
                break;
        }
        return next >= _videos.size();
    }
    const std::vector<std::unique_ptr<Folder>> &folders() const { return _folders; }
    int count() const { return int(_videos.size()); }
    bool loaded() const { return _loaded; }
    // Why the last load could not read everything; empty when it could.
    QString loadError() const { return _loadError; }

    // A second copy of the program reads the library but never writes it.
    bool writable() const { return _writable; }
    void setWritable(bool writable) { _writable = writable; }

    void load();
    // Inside a Batch a new item is appended and moves to the front when the batch ends.
    AddResult add(const QUrl &uri, const AddOptions &options = {});
    Video *matching(const QUrl &uri) const;
    Video *byId(const QString &id) const;
    // The items for the ids, in the ids' order; ids without an item are skipped.
    QList<Video *> byIds(const QStringList &ids) const;
    Folder *folder(const QString &id) const;
    Folder *createFolder(const QString &name, const QString &symbol = QStringLiteral("folder"));
    void deleteFolder(Folder *folder);
    void toggleFolder(Video *video, Folder *folder);
    QList<Video *> videosIn(const Folder *folder) const;
    void setCategory(Video *video, const QString &key);
    // Keys in the order of their first item.
    std::vector<std::pair<QString, int>> categoryCounts() const;
    QStringList customCategoryNames() const;
    void deleteItems(const QSet<QString> &ids);
    double totalDuration() const;
    static double totalDuration(const QList<Video *> &items);
    void applyFolderRules(Video *video) const;
    // The folders' collect rules with their keywords folded once, for applying them to many
    // items; taken again whenever folders may have changed.
    struct FolderRules {
        struct Rule {
            QString folderId;
            QStringList categories;
            QStringList words; // folded, none empty
            // One per word: a search table built once rather than on every comparison.
            std::vector<QStringMatcher> matchers;

            // True when an item of the category (customKey: its "custom:" key, or empty)
            // belongs in the folder; `text` gives its folded search text, asked for only
            // when a word must be looked for.
            template <class Text>
            bool matches(const QString &categoryName, const QString &customKey, Text &&text) const
            {
                if (categories.contains(categoryName) ||
                    (!customKey.isEmpty() && categories.contains(customKey)))
                    return true;
                for (const QStringMatcher &m : matchers)
                    if (m.indexIn(text()) >= 0)
                        return true;
                return false;
            }
        };
        std::vector<Rule> rules;
    };
    FolderRules folderRules() const;
    // True when the item joined a folder.
    static bool applyFolderRules(Video *video, const FolderRules &rules);
    // The folders whose rules match an item that is in none of them yet, from copies of
    // its fields, so that it can run away from the records (the rules are only read).
    static QStringList matchingFolders(const FolderRules &rules, const QString &searchText,
                                       const QString &categoryKey, const QString &categoryName,
                                       const QStringList &folderIds);
    // Items joined folders by their rules: a change announced for just these items (ids,
    // each named once) with foldersJoined, which are not touched (a rule run is no edit of the
    // item) and leave itemsRevision where it was.
    void joinedFolders(QStringList ids);
    // Moves with every change except items joining folders by their rules, so that a list
    // which no folder filters can tell that it has nothing to do.
    quint64 itemsRevision() const { return _itemsRevision; }
    static QStringList cleanTags(const QStringList &tags);

    // video: the one item that changed; none: any item or folder may have changed.
    void changed(Video *video = nullptr);
    // Several items changed together (bulk actions): one notification.
    void changed(const QList<Video *> &videos);
    // Only folders' own fields changed (a new folder, its name, symbol or rules), no item:
    // a notification without precise signals, which lists of items have nothing to follow.
    void changedFolders();
    // So many items may come and go (an import) that lists rebuild rather than follow each
    // one; announced with the batch's notification, if the batch changes anything.
    void markReset();
    void save();

    // Groups changes so that listeners hear once and one save is scheduled, when the
    // outermost batch ends (also when it ends by an exception).
    class Batch {
    public:
        explicit Batch(Library &library);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Library &_library;
    };

    // Puts the items back in order, newest first; items with equal times keep their order.
    // Inside a batch this happens when the batch ends.
    void restoreOrder();
    QByteArray encode() const;

    // What the save timer runs: copies the records on this thread, a slice per turn of the
    // event loop so that a large library never holds the interface for long, then encodes
    // and writes them on a background thread. A change before the copy is complete starts
    // the save over.
    void writeInBackground();
    // The longest time one slice of that copy may take (tests make every slice short).
    void setCopySliceMs(int ms) { _copySliceMs = ms; }

    // Writes a pending save now and waits for a write in progress; called on quit.
    // False when that write failed.
    bool flush();
    int saveDelay() const { return _saveTimer.interval(); }
    // Tests shorten the wait.
    void setSaveDelay(int ms) { _saveTimer.setInterval(ms); }

Q_SIGNALS:
    // Every change ends in exactly one libraryChanged. Just before it, the precise signals
    // say what happened since the last one: removed, then inserted, then updated, or a
    // reset instead of all three. Item lists follow these row by row.
    void itemsRemoved(const QStringList &ids);
    void itemsInserted(const QStringList &ids);
    // An empty list: any item may have changed (folder rules, folder deletion).
    void itemsUpdated(const QStringList &ids);
    // Items that joined folders by their rules and changed in nothing else; comes after
    // itemsUpdated and names none of the items that it or itemsInserted named.
    void foldersJoined(const QStringList &ids);
    void itemsReset();
    void libraryChanged();
    // add() with select: the screens greet this item.
    void justAdded(const QString &id);
    // A background write finished (tests and the benchmark wait on it).
    void saved(bool ok);

private:
    struct Snapshot;
    void copySlice();
    void revise();
    void writeFinished(bool ok);
    void sortLoaded();
    void sortVideos();
    void settleAppended();
    void endBatch();
    void notify();
    void ensureKeyIndex() const;
    void forgetKeyIndex() const;

    QString _filePath;
    std::vector<std::unique_ptr<Video>> _videos;
    std::vector<std::unique_ptr<Folder>> _folders;
    bool _loaded = false;
    QString _loadError;
    bool _writable = true;
    QTimer _saveTimer;
    std::unique_ptr<QThreadPool> _writer;
    bool _writing = false;
    bool _writeAgain = false;
    // The copy being gathered for the next write, and how far it has come.
    std::shared_ptr<Snapshot> _gathering;
    int _copySliceMs = 4;
    size_t _gatheredVideos = 0;
    // Counts every change to the records or their order; a copy taken across several turns
    // is only whole if this did not move meanwhile.
    quint64 _revision = 0;
    quint64 _itemsRevision = 0;
    quint64 _gatheringRevision = 0;

    // The first item of each canonical key, so that adding does not scan the library.
    // Rebuilt on demand after changes that can move which item comes first.
    mutable QHash<QString, Video *> _byKey;
    mutable bool _byKeyValid = false;

    // What the next notification announces.
    QStringList _inserted;
    QStringList _removed;
    QStringList _updated;
    QSet<QString> _updatedSet;
    QStringList _joined;
    QSet<QString> _joinedSet;
    bool _allUpdated = false;
    bool _reset = false;

    int _batchDepth = 0;
    bool _batchChanged = false;
    bool _batchSort = false;
    size_t _batchAppendedFrom = 0; // items from here on were added during the batch
};
