#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqml.h>

#include <utility>
#include <vector>

class Library;
class Prefs;

// One list of the category arrangement sheet. A new state is followed row by row
// (removes, moves, inserts, changes), so a row keeps its delegate, and its keyboard focus,
// when it moves.
class CategoryArrangeRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows belong to a CategoryArrangeModel")
    // Rows that show something (see ShownRole).
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownCountChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        IconRole,
        CountRole,
        PinnedRole,
        HiddenRole,
        // False for a key that is no category (one stored by a newer version): the row
        // shows nothing.
        ShownRole,
        // The row's position among the shown rows of its list; -1 when not shown.
        SlotRole,
        PinIconRole,
        PinTooltipRole,
        EyeIconRole,
        EyeTooltipRole
    };
    Q_ENUM(Role)

    struct Row {
        QString key;
        QString title;
        QString icon;
        int count = 0;
        bool pinned = false;
        bool hidden = false;
        bool shown = false;
        int slot = -1;
        QString pinTooltip;
        QString eyeTooltip;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Row> &rows() const { return _rows; }
    int shownCount() const;
    // Keys are unique within one list.
    void setRows(std::vector<Row> next);

Q_SIGNALS:
    void shownCountChanged();

private:
    std::vector<Row> _rows;
};

// The category arrangement sheet: the pinned categories (the stored list, keeping the keys
// that have items and "sound") and the others in the category bar's order, hidden ones
// included. Every change stores the whole pinned list as shown, or the hidden set.
class CategoryArrangeModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(CategoryArrangeRows *pinned READ pinned CONSTANT)
    Q_PROPERTY(CategoryArrangeRows *others READ others CONSTANT)

public:
    // From QML: the services are taken from the engine's Services when the component is
    // complete.
    explicit CategoryArrangeModel(QObject *parent = nullptr);
    CategoryArrangeModel(Library &library, Prefs &prefs, QObject *parent = nullptr);

    CategoryArrangeRows *pinned() { return &_pinned; }
    CategoryArrangeRows *others() { return &_others; }

    // The pinned list as the sheet shows it.
    QStringList pinnedKeys() const;

    // Unpins a pinned key; pins any other at the end of the pinned list.
    Q_INVOKABLE void togglePin(const QString &key);
    Q_INVOKABLE void toggleHidden(const QString &key);
    // Moves the pinned row at position `from` to position `to`; positions count the shown
    // pinned rows (SlotRole), as dragging and the keyboard see them.
    Q_INVOKABLE void movePinned(int from, int to);

    void classBegin() override {}
    void componentComplete() override;

private:
    void attach(Library &library, Prefs &prefs);
    void recount();
    void rebuild();
    void storePinned(const QStringList &keys);

    QPointer<Library> _library;
    QPointer<Prefs> _prefs;
    // Of the library as last counted.
    std::vector<std::pair<QString, int>> _counts;
    CategoryArrangeRows _pinned;
    CategoryArrangeRows _others;
};
