#pragma once

#include "core/source.h"
#include "data/prefs.h"
#include "ui/library/category_chips.h"
#include "ui/library/video_list_model.h"
#include "ui/menu_model.h"
#include "ui/nav.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqml.h>

#include <optional>

class Library;
class Nav;
class Prefs;
class Video;
class VideoActions;

// What the library screen shows and does: the items for the navigation's filter and the
// screen's own source filter in the stored order, the header's texts, the chip bar, the
// four menus and the bulk actions. The screen itself only lays these out.
class LibraryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The library screen's state is owned by Services")
    Q_PROPERTY(VideoListModel *items READ items CONSTANT)
    Q_PROPERTY(CategoryChips *chips READ chips CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString totals READ totals NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(bool hasItems READ hasItems NOTIFY changed)
    // The value name of the source filter; empty when none is set.
    Q_PROPERTY(QString sourceFilter READ sourceFilterName NOTIFY changed)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)

public:
    enum class View { Grid, List };
    Q_ENUM(View)
    enum class Body { Loading, EmptyLibrary, NoMatch, Items };
    Q_ENUM(Body)

    // Bulk actions and opening go through the shared item actions.
    LibraryScreenState(Library &library, Prefs &prefs, Nav &nav, VideoActions &actions,
                       QObject *parent = nullptr);

    VideoListModel *items() { return &_items; }
    CategoryChips *chips() { return &_chips; }
    QString title() const { return _title; }
    QString totals() const { return _totals; }
    View view() const;
    Body body() const { return _body; }
    bool hasItems() const;
    std::optional<Source> sourceFilter() const { return _source; }
    QString sourceFilterName() const;
    QString selectionTitle() const;
    bool hasSelection() const;

    Q_INVOKABLE MenuModel *filterMenu();
    Q_INVOKABLE MenuModel *moreMenu();
    // Null for a key that has no chip.
    Q_INVOKABLE MenuModel *chipMenu(const QString &key);
    // Null while nothing is selected: the menu does not open.
    Q_INVOKABLE MenuModel *selectionMenu();

    Q_INVOKABLE void activateChip(int row);
    // "Show everything": no source filter, no library filter.
    Q_INVOKABLE void showAll();
    // Selects every shown item, or empties the selection when they all are selected.
    Q_INVOKABLE void toggleAllShown();
    // A file the user picked for import.
    Q_INVOKABLE void importFile(const QUrl &file);

    // A tap on an item: toggles it while selecting; otherwise opens it with the shown items
    // as the queue.
    Q_INVOKABLE void open(const QString &id, bool wide);
    // Empty for an unknown id.
    Q_INVOKABLE QString titleOf(const QString &id) const;

    void setSourceFilter(std::optional<Source> source);
    // The selected items in selection order; ids without an item are skipped.
    QList<Video *> selectedItems() const;
    // The items for the ids, in their order; ids without an item are skipped.
    QList<Video *> itemsFor(const QStringList &ids) const;
    // Applies pending changes now instead of on the next turn of the event loop.
    void flush();

Q_SIGNALS:
    void changed();
    // Screens that other parts of the app provide.
    void categoryOrderRequested();
    void importRequested();
    void settingsRequested();
    void noticeRequested(const QString &text, const QString &icon);

private:
    struct Filter {
        SmartFilter smart;
        QString category;
        QString folderId;
        std::optional<Source> source;
        LibrarySort sort;
        bool operator==(const Filter &) const = default;
    };
    Filter currentFilter() const;
    void schedule(bool libraryChanged);
    void rebuild();
    void rebuildChips(const std::vector<std::pair<QString, int>> &counts);

    Library &_library;
    Prefs &_prefs;
    Nav &_nav;
    VideoActions &_actions;
    VideoListModel _items;
    CategoryChips _chips;
    std::optional<Source> _source;
    std::optional<Filter> _shownFilter;
    QString _title;
    QString _totals;
    std::vector<std::pair<QString, int>> _counts;
    double _totalDuration = 0;
    Body _body = Body::Loading;
    QTimer _rebuild;
    bool _libraryDirty = true;
    // The library's item revision the shown list and the counts were taken at.
    std::optional<quint64> _builtRevision;
};
