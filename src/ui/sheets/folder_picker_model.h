#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqml.h>

#include <vector>

class Library;
class Video;

// The folder picker: one row per folder of the library, checked when every one of the
// picker's items is in it. A tap puts all the items in or takes them all out; the changes
// go straight to the library.
class FolderPickerModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The ids of the items the picker works on; ids without an item are ignored.
    Q_PROPERTY(QStringList ids READ ids WRITE setIds NOTIFY idsChanged)
    Q_PROPERTY(bool hasFolders READ hasFolders NOTIFY hasFoldersChanged)

public:
    enum Role { FolderIdRole = Qt::UserRole + 1, NameRole, SymbolRole, CheckedRole };
    Q_ENUM(Role)

    // From QML: the library is taken from the engine's Services when the component is
    // complete.
    explicit FolderPickerModel(QObject *parent = nullptr);
    explicit FolderPickerModel(Library &library, QObject *parent = nullptr);

    QStringList ids() const { return _ids; }
    void setIds(const QStringList &ids);
    bool hasFolders() const { return !_rows.empty(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // All items in the row's folder: takes the folder out of each; otherwise adds it to
    // each item that lacks it. One library change either way.
    Q_INVOKABLE void toggle(int row);
    // Creates a folder named `name` holding all the items and returns its id; a blank
    // name does nothing and returns "".
    Q_INVOKABLE QString createAndAdd(const QString &name);

    void classBegin() override {}
    void componentComplete() override;

    struct Row {
        QString folderId;
        QString name;
        QString symbol;
        bool checked = false;
        bool operator==(const Row &) const = default;
    };

Q_SIGNALS:
    void idsChanged();
    void hasFoldersChanged();

private:
    void attach(Library &library);
    // The library's items for _ids, in the order of _ids.
    QList<Video *> items() const;
    std::vector<Row> build() const;
    void rebuild();

    QPointer<Library> _library;
    QStringList _ids;
    std::vector<Row> _rows;
};
