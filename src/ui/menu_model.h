#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqml.h>

#include <functional>
#include <vector>

// The entries of one glass menu, built in C++ where their contents and checks are tested;
// a tapped entry runs its action here, by id. Menus are made when they open and belong to
// the QML that shows them.
class MenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Menus are made by the screens' C++ side")
    // Names the menu for screen readers.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount CONSTANT)
    Q_PROPERTY(int dividerCount READ dividerCount CONSTANT)

public:
    struct Entry {
        QString id;
        QString label;
        QString icon; // a symbol name of the app's symbol set; empty for none
        bool checked = false;
        bool checkable = false;
        bool emphasised = false;
        bool divider = false;
        std::function<void()> action;
    };

    enum Role {
        IdRole = Qt::UserRole + 1,
        LabelRole,
        IconRole,
        CheckedRole,
        CheckableRole,
        EmphasisedRole,
        DividerRole
    };
    Q_ENUM(Role)

    explicit MenuModel(QString title = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    MenuModel &add(Entry entry);
    // A choice among several: shows a check mark when chosen.
    MenuModel &choice(const QString &id, const QString &label, const QString &icon, bool checked,
                      std::function<void()> action);
    MenuModel &action(const QString &id, const QString &label, const QString &icon,
                      std::function<void()> action, bool emphasised = false);
    MenuModel &divider();

    QString title() const { return _title; }
    int entryCount() const;
    int dividerCount() const;
    const std::vector<Entry> &entries() const { return _entries; }
    // The ids in order, dividers as "-" (tests read a menu at a glance).
    QStringList layout() const;
    const Entry *entry(const QString &id) const;

    // Runs the entry's action; unknown ids and dividers do nothing.
    Q_INVOKABLE void trigger(const QString &id);

Q_SIGNALS:
    void triggered(const QString &id);

private:
    QString _title;
    std::vector<Entry> _entries;
};
