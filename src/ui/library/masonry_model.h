#pragma once

#include "ui/library/masonry.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>

#include <vector>

class VideoListModel;

// The cards of a masonry grid that are on screen or near it. It lays out every row of the
// source model (a VideoListModel) but exposes only the rows whose boxes lie within a
// viewport's height above and below the viewport, with the source's roles and the box.
// Scrolling inserts and removes only the rows that enter or leave; a row is known by its
// videoId, so its delegate lives for as long as it stays near the viewport, and the grid
// costs the same to scroll at 100 items as at 100,000.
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
    qreal contentHeight() const { return _layout.contentHeight(); }
    int columns() const { return _layout.columns(); }
    qreal tileWidth() const { return _layout.tileWidth(); }
    static qreal captionHeight() { return MasonryLayout::captionHeight; }
    static qreal thumbnailGap() { return MasonryLayout::thumbnailGap; }

    // Columns for a usable width (the available width less 32).
    Q_INVOKABLE static int gridColumns(qreal usableWidth);

    int rowCount(const QModelIndex &parent = {}) const override;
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
    // Lays out all rows again and brings the window up to date.
    void relayout();
    // Reads the aspect ratios of every source row.
    void reloadAspects();
    // The rows near the viewport, from the layout.
    std::vector<Entry> windowRows();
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
    std::vector<double> _aspects;
    qreal _viewportTop = 0;
    qreal _viewportHeight = 0;

    // The exposed rows, in source order.
    std::vector<Entry> _window;
    std::vector<int> _scratch;
};
