#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqml.h>

class Library;

// Browsers' bookmark files in and out, for the settings rows and the folder menu. The
// screens pick the file (a file dialog's URL or a plain path); the outcome is shown as
// the notice.
class BookmarkFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("BookmarkFiles is reached through Services.bookmarks")

public:
    explicit BookmarkFiles(Library &library, QObject *parent = nullptr);

    // Imports the file with the backup's merge rules. False when it could not be read or
    // is not a bookmark file.
    Q_INVOKABLE bool importFile(const QUrl &file);
    // Writes the library, or only the folder with this id, as a bookmark file. False when
    // the folder is unknown or the file could not be written.
    Q_INVOKABLE bool exportFile(const QUrl &file, const QString &folderId = {});
    // What the save dialog proposes: "Mivora — 5 апреля 2025.html", or the folder's name.
    Q_INVOKABLE QString suggestedFileName(const QString &folderId = {}) const;

Q_SIGNALS:
    // Also shown through Notice; for screens that want to react.
    void finished(bool ok, const QString &text);

private:
    void report(bool ok, const QString &text, const QString &icon);

    Library &_library;
};
