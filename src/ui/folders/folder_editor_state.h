#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

class Folder;
class Library;

// The folder editor's form: name, symbol and collect rules of a new folder or of one being
// changed. Saving writes the folder and then lets the rules collect the library's items
// in the background (FolderRulesJob), so the sheet closes at once.
class FolderEditorState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The folder to change; empty for a new folder. Read when the component is complete.
    Q_PROPERTY(QString folderId READ folderId WRITE setFolderId NOTIFY loaded)
    Q_PROPERTY(bool isNew READ isNew NOTIFY loaded)
    Q_PROPERTY(QString title READ title NOTIFY loaded)
    Q_PROPERTY(QString name MEMBER _name NOTIFY nameChanged)
    Q_PROPERTY(QString symbol MEMBER _symbol NOTIFY symbolChanged)
    Q_PROPERTY(QString words MEMBER _words NOTIFY wordsChanged)
    // The chosen category keys, kept ones first, then in the order they were chosen.
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QStringList symbols READ symbols CONSTANT)
    // The built-in categories as chips: maps with "key", "title" and "icon".
    Q_PROPERTY(QVariantList chips READ chips NOTIFY loaded)

public:
    // From QML: the library is taken from the engine's Services when the component is
    // complete.
    explicit FolderEditorState(QObject *parent = nullptr);
    FolderEditorState(Library &library, const QString &folderId, QObject *parent = nullptr);

    static QStringList symbols();
    // The keywords field as a list: split at commas, trimmed, empty pieces dropped.
    static QStringList keywords(const QString &field);

    QString folderId() const { return _folderId; }
    void setFolderId(const QString &id);
    bool isNew() const { return _folderId.isEmpty(); }
    QString title() const;
    QString name() const { return _name; }
    QString symbol() const { return _symbol; }
    QString words() const { return _words; }
    QStringList categories() const { return _categories; }
    QVariantList chips() const;

    Q_INVOKABLE void toggleCategory(const QString &key);
    Q_INVOKABLE bool hasCategory(const QString &key) const { return _categories.contains(key); }
    // False, changing nothing, while the name is blank; true when the folder is written and
    // the sheet may close.
    Q_INVOKABLE bool save();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void loaded();
    void nameChanged();
    void symbolChanged();
    void wordsChanged();
    void categoriesChanged();

private:
    void attach(Library &library);

    QPointer<Library> _library;
    QString _folderId;
    QString _name;
    QString _symbol = QStringLiteral("folder");
    QString _words;
    QStringList _categories;
};
