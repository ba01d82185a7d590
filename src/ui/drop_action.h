#pragma once

#include "ui/import_action.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class Library;

// What something dropped on the window is: backup or bookmark files to import, or a link
// (with the text around it) for the add sheet.
struct DropAction {
    enum class Kind { none, add, import };
    Kind kind = Kind::none;
    QString text;      // for add: the text to start the add sheet with
    QStringList files; // for import: local paths, in the order dropped
    bool operator==(const DropAction &) const = default;
};

// urls and text as a drag carries them. Backup and HTML files win over links; files of other kinds
// and text without a link are not taken.
DropAction classifyDrop(const QList<QUrl> &urls, const QString &text);

// Imports the files one after another and words the outcome as one notice: the sum of what
// was added, or the first failure (named by its file) with what the others added.
ImportNotice importFiles(const QStringList &paths, Library &library);
