#pragma once

#include "ui/library/masonry.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqml.h>

#include <vector>

class VideoListModel;

// The cards of a masonry grid that are on screen or near it. It exposes only the rows of the
// source model (a VideoListModel) whose boxes lie within a viewport's height above and below
// the viewport, with the source's roles and the box. The layout goes only as far down as the
// viewport needs and grows as it scrolls (the height below is estimated until then), so a new
// list of 100,000 rows costs what its first screens cost.
//
// Scrolling keeps the rows that stay near the viewport (a row is known by its videoId); a row
// that leaves is handed to one that enters, moved to its place and told that all its roles
// changed, so a delegate is rebound rather than destroyed and made again. When fewer rows are
// near the viewport, the rest stay as parked rows after the shown ones, with a height of 0 and
// a sourceRow of -1 (a card hides itself then), for the next rows to come.
//
// After a change of the list (not a scroll) the cards in view are rebound first: with a
// marginDelay of 0 or more, the rows in the margins that show other items than before follow
// that many milliseconds later, so the frame that shows the new list waits for fewer cards.
//
// Making a delegate costs far more than rebinding one: with a growthStep of 1 or more, a
// window that needs many more rows than exist grows by that many rows a turn, those in view
// first, so that no one frame makes them all.
//
// Delegates place themselves from the roles x, y, width and height (e.g. `required x`);
// tileWidth is the card's width, sourceRow its row in the source model.
class MasonryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *sourceModel READ sourceModel WRITE setSourceModel NOTIFY
                   sourceModelChanged)
    // The grid's full width; the side padding is inside it.
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY
                   availableWidthChanged)
    // The visible band in the grid's own coordinates (the grid starts at 0).
    Q_PROPERTY(qreal viewportTop READ viewportTop WRITE setViewportTop NOTIFY viewportChanged)
    Q_PROPERTY(
        qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(int columns READ columns NOTIFY geometryChanged)
    Q_PROPERTY(qreal tileWidth READ tileWidth NOTIFY geometryChanged)
    Q_PROPERTY(qreal captionHeight READ captionHeight CONSTANT)
    Q_PROPERTY(qreal thumbnailGap READ thumbnailGap CONSTANT)
    // -1: the margins follow a change of the list at once.
    Q_PROPERTY(int marginDelay READ marginDelay WRITE setMarginDelay NOTIFY marginDelayChanged)
    // -1: the window takes every row it needs at once.
    Q_PROPERTY(int growthStep READ growthStep WRITE setGrowthStep NOTIFY growthStepChanged)

public:
    explicit MasonryModel(QObject *parent = nullptr);

    QAbstractItemModel *sourceModel() const { return _source; }
    void setSourceModel(QAbstractItemModel *source);
    qreal availableWidth() const { return _layout.availableWidth(); }
    void setAvailableWidth(qreal width);
    qreal viewportTop() const { return _viewportTop; }
    void setViewportTop(qreal top);
    qreal viewportHeight() const { return _viewportHeight; }
    void setViewportHeight(qreal height);
    qreal contentHeight() const { return _contentHeight; }
    int columns() const { return _layout.columns(); }
    qreal tileWidth() const { return _layout.tileWidth(); }
    static qreal captionHeight() { return MasonryLayout::captionHeight; }
    static qreal thumbnailGap() { return MasonryLayout::thumbnailGap; }
    int marginDelay() const { return _marginDelay; }
    void setMarginDelay(int ms);
    // True while the margins wait to follow a change of the list.
    bool marginsPending() const { return _tight; }
    int growthStep() const { return _growthStep; }
    void setGrowthStep(int rows);
    // True while the window still lacks rows it needs.
    bool growing() const { return _grow.isActive(); }

    // Columns for a usable width (the available width less 32).
    Q_INVOKABLE static int gridColumns(qreal usableWidth);

    int rowCount(const QModelIndex &parent = {}) const override;
    // The rows near the viewport, the first ones; the parked ones follow.
    int shownCount() const { return int(_live); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Own roles follow the source's, whose numbers are not known in advance.
    int xRole() const { return _firstOwnRole; }
    int yRole() const { return _firstOwnRole + 1; }
    int widthRole() const { return _firstOwnRole + 2; }
    int heightRole() const { return _firstOwnRole + 3; }
    int tileWidthRole() const { return _firstOwnRole + 4; }
    int sourceRowRole() const { return _firstOwnRole + 5; }

    const MasonryLayout &layout() const { return _layout; }

Q_SIGNALS:
    void sourceModelChanged();
    void availableWidthChanged();
    void viewportChanged();
    void contentHeightChanged();
    void geometryChanged();
    void marginDelayChanged();
    void growthStepChanged();

private:
    struct Entry {
        QString id;
        int sourceRow;
        double x;
        double y;
        double height;
    };

    void connectSource();
    void readRoles();
    double aspectAt(int row) const;
    QString idAt(int row) const;
    // Places the laid-out rows again, as far as the viewport needs, and brings the window
    // and the height up to date.
    void relayout();
    // Lays out further rows until every row that can reach above `bottom` is placed.
    void layoutTo(double bottom);
    // How far down the window needs the layout.
    double neededBottom() const;
    // Extends the layout for the viewport, brings the window up to date and announces a new
    // height.
    void refresh();
    void updateHeight();
    // A change of the list: the margins may wait (marginDelay).
    void listChanged();
    void fillMargins();
    // The viewport scrolled or changed its height.
    void viewportMoved();
    // The rows near the viewport, from the layout.
    std::vector<Entry> windowRows();
    // At most `room` of `rows`, those in view first, still in source order.
    std::vector<Entry> firstNeeded(std::vector<Entry> rows, size_t room) const;
    // Moves the exposed rows to windowRows() by inserts, removes and changes.
    void updateWindow();
    void sourceReset();
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsMoved(const QModelIndex &parent, int first, int last,
                         const QModelIndex &destination, int row);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);

    QPointer<QAbstractItemModel> _source;
    // The source when it is an item list, read without going through data().
    VideoListModel *_items = nullptr;
    QList<QMetaObject::Connection> _connections;
    bool _sourceResetting = false;
    int _idRole = -1;
    int _aspectRole = -1;
    int _firstOwnRole = Qt::UserRole + 1000;
    QHash<int, QByteArray> _roleNames;

    MasonryLayout _layout;
    // The aspect ratios of the rows laid out so far (a prefix of the source).
    std::vector<double> _aspects;
    double _contentHeight = 0;
    qreal _viewportTop = 0;
    qreal _viewportHeight = 0;

    // The exposed rows: the first _live in source order, then parked ones (no box, no
    // source row) waiting to be rebound.
    std::vector<Entry> _window;
    size_t _live = 0;
    // Parked rows kept even when none are shown: about a wide window's worth.
    static constexpr size_t minimumSpares = 48;
    std::vector<int> _scratch;
    int _marginDelay = -1;
    // The margins keep only the rows they showed until _margins fires.
    bool _tight = false;
    QTimer _margins;
    int _growthStep = -1;
    QTimer _grow; // the next step of growth, a frame later
};
