#pragma once

#include "data/backup.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Folder;
class Library;

// One link of a browser's bookmark file, as written there.
struct Bookmark {
    QString url;   // the HREF, trimmed
    QString title; // the link text, white space collapsed
    // The folders it sits in, outermost first, joined with " / "; empty outside folders.
    QString folder;
    std::optional<QDateTime> addedAt; // ADD_DATE
    QStringList tags;                 // TAGS, comma-separated
    QString note;                     // the <DD> text that follows the link
    bool operator==(const Bookmark &) const = default;
};

// The Netscape bookmark file: the HTML that browsers and bookmark services import and export.
class Bookmarks {
public:
    // Whether the text is such a file: its doctype, or the <DL>/<DT> list near the top.
    static bool isBookmarkFile(QByteArrayView text);

    // Every link with an HREF, in document order. Parsed as browsers parse HTML, so files
    // without closing tags (the usual case) read as they look. Nothing for a file nested
    // absurdly deep (a thousand levels).
    static QList<Bookmark> parse(QByteArrayView html);

    // Merges the links into the library by the backup import's rules: a link the library
    // has gains folders, tags and a note but is never overwritten. Links that are not web
    // links (bookmarklets, browser-internal pages) are skipped. Throws BackupException for a
    // file nested absurdly deep.
    static ImportResult import(QByteArrayView html, Library &library);
    static ImportResult import(const QList<Bookmark> &bookmarks, Library &library);

    // The whole library, or only the items of one folder. Folders whose names hold " / "
    // are written nested, so that a file read back gives the same folder names.
    static QByteArray write(const Library &library, const Folder *only = nullptr);

    // "Mivora — 5 апреля 2025.html": today's date, always with the year.
    static QString fileName(const QDate &today = QDate::currentDate());
};
