#pragma once

#include <QAbstractListModel>
#include <QtQml/qqml.h>

#include <vector>

// The chip bar above the library: "all", one chip per shown category, then the chip that
// arranges them. Rows whose count or state changes are updated in place.
class CategoryChips : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The chip bar belongs to the library screen")

public:
    enum class Kind { All, Category, Arrange };
    Q_ENUM(Kind)
    enum Role { KindRole = Qt::UserRole + 1, KeyRole, LabelRole, IconRole, CountRole, ActiveRole };
    Q_ENUM(Role)

    struct Chip {
        Kind kind = Kind::Category;
        QString key;
        QString label;
        QString icon;
        int count = -1; // -1: no count shown
        bool active = false;
        bool operator==(const Chip &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Chip> &chips() const { return _chips; }
    void setChips(std::vector<Chip> chips);

private:
    std::vector<Chip> _chips;
};
