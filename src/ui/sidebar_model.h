#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class Library;
class Nav;
class Prefs;

// The wide layout's sidebar: the sections, the media entries, the categories and the user's
// folders, with their counts and which of them the navigation state highlights. Settings is
// not a row: the sidebar pins it below the list.
class SidebarModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        IconRole,
        CountRole,
        HighlightedRole,
        KeyRole
    };
    Q_ENUM(Role)

    // What a row is; QML reads it as SidebarModel.Entry or SidebarModel.Section.
    enum class RowKind { Entry, Section };
    Q_ENUM(RowKind)

    // From QML: the services are taken from the engine's Services when the component is
    // complete.
    explicit SidebarModel(QObject *parent = nullptr);
    SidebarModel(Library &library, Prefs &prefs, Nav &nav, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Runs the row's tap; section labels and rows out of range do nothing.
    Q_INVOKABLE void activate(int row);

    void classBegin() override {}
    void componentComplete() override;

    struct Row {
        RowKind kind = RowKind::Entry;
        QString title;
        QString icon;
        int count = -1; // -1: the row shows no count
        bool highlighted = false;
        QString key;
        bool operator==(const Row &) const = default;
    };

    ~SidebarModel() override;

    // The longest slice of a count after a change, in milliseconds; tests make it 0, so a
    // count of more than a few hundred items takes several turns.
    void setCountSlice(int ms) { _tallySliceMs = ms; }

private:
    struct Tally;

    void attach(Library &library, Prefs &prefs, Nav &nav);
    // Counts the library again: at once when it fits one short slice, otherwise a slice
    // per turn of the event loop, so a change to a large library does not hold the window.
    void recount();
    void tallySlice();
    std::vector<Row> build() const;
    void rebuild();
    void emitChanged(int row, const Row &before, const Row &after);

    QPointer<Library> _library;
    QPointer<Prefs> _prefs;
    QPointer<Nav> _nav;
    std::vector<Row> _rows;
    // Of the library as last counted.
    std::vector<std::pair<QString, int>> _categoryCounts;
    QHash<QString, int> _folderCounts;
    std::unique_ptr<Tally> _tally;
    bool _tallyAgain = false; // the library changed while it was being counted
    int _tallySliceMs = 4;
};
