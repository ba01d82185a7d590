#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqml.h>

#include <vector>

class Library;

// The category picker: every built-in category in category order, then one row per custom
// category in use, with their counts and which one is current. Choosing is the sheet's:
// the model only names the key of a row.
class CategoryPickerModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // A category key, or "" for none.
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY currentChanged)
    // The row of the current key, -1 when no row has it.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        IconRole,
        CountRole,
        CurrentRole,
        CustomRole,
        // The first custom row, above which the sheet draws a divider.
        FirstCustomRole
    };
    Q_ENUM(Role)

    // From QML: the library is taken from the engine's Services when the component is
    // complete.
    explicit CategoryPickerModel(QObject *parent = nullptr);
    explicit CategoryPickerModel(Library &library, QObject *parent = nullptr);

    QString current() const { return _current; }
    void setCurrent(const QString &key);
    int currentRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The key a tap on the row chooses; "" out of range.
    Q_INVOKABLE QString keyAt(int row) const;
    // The key of a custom category typed by the user: the prefix and the trimmed text, or
    // "" for a blank text. Nothing is created: the caller applies the key to an item.
    Q_INVOKABLE static QString newCategoryKey(const QString &text);

    void classBegin() override {}
    void componentComplete() override;

    struct Row {
        QString key;
        QString title;
        QString icon;
        int count = 0;
        bool current = false;
        bool custom = false;
        bool firstCustom = false;
        bool operator==(const Row &) const = default;
    };

Q_SIGNALS:
    void currentChanged();
    void currentRowChanged();

private:
    void attach(Library &library);
    std::vector<Row> build() const;
    void rebuild();

    QPointer<Library> _library;
    QString _current;
    std::vector<Row> _rows;
};
