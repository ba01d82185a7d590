#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <vector>

// The rows of the overview (smart collections, music, folders) or its category tiles: what
// one group looks like and which collection a tap opens.
class GroupListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the folders screen's C++ side")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        QString ref;  // CollectionRef::token; empty for a tile without category information
        QString icon; // a symbol name
        QString title;
        QString subtitle; // the counted items
        int count = 0;
        QString folderId; // set for a user folder's row
        qreal gapAbove = 0;
        // Up to three items for the mosaic: maps with the thumbnail's inputs.
        QVariantList preview;
        bool operator==(const Row &) const = default;
    };

    enum Role {
        RefRole = Qt::UserRole + 1,
        IconRole,
        TitleRole,
        SubtitleRole,
        CountRole,
        FolderIdRole,
        GapAboveRole,
        PreviewRole,
    };
    Q_ENUM(Role)

    explicit GroupListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    const std::vector<Row> &rows() const { return _rows; }
    // Rows naming the same groups in the same order are updated in place, groups that come
    // or go are inserted or removed; only a new order lays the list out again. A row updated
    // in place tells only the roles that changed: a delegate reading an unchanged preview
    // again would make its mosaic anew.
    void setRows(std::vector<Row> rows);
    static QList<int> changedRoles(const Row &before, const Row &after);

Q_SIGNALS:
    void countChanged();

private:
    // Inserts and removes rows until the groups are those of rows; false when the groups
    // that stay changed their order.
    bool follow(const std::vector<Row> &rows);

    std::vector<Row> _rows;
};
