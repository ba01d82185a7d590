#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <functional>
#include <optional>

class Library;
class MenuModel;
class Nav;
class SearchRequest;
class Video;

// One item as the detail page shows and edits it. Everything is read from the library again
// on each of its changes, so the page follows edits made anywhere (the sorter, the item
// menu, another page).
class DetailItem : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY changed)
    // Author, age and source, joined by " · ".
    Q_PROPERTY(QString meta READ meta NOTIFY changed)
    Q_PROPERTY(QString aiSummary READ aiSummary NOTIFY changed)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY changed)
    Q_PROPERTY(QString categoryIcon READ categoryIcon NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY changed)
    // The source's symbol name.
    Q_PROPERTY(QString sourceIcon READ sourceIcon NOTIFY changed)
    Q_PROPERTY(QString thumbnailUrl READ thumbnailUrl NOTIFY changed)
    Q_PROPERTY(QString metadataState READ metadataState NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY changed)
    Q_PROPERTY(bool isMusic READ isMusic NOTIFY changed)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY changed)
    Q_PROPERTY(bool isWatched READ isWatched NOTIFY changed)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // The note's time marks: {label, seconds} in text order.
    Q_PROPERTY(QVariantList noteMarks READ noteMarks NOTIFY changed)
    Q_PROPERTY(QStringList tags READ tags NOTIFY changed)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)
    // Every folder of the library: {id, name, icon, count, selected}.
    Q_PROPERTY(QVariantList folders READ folders NOTIFY changed)
    // The trimmed description.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool longSummary READ longSummary NOTIFY changed)
    // The description's first twelve time marks: {label, seconds}.
    Q_PROPERTY(QVariantList summaryMarks READ summaryMarks NOTIFY changed)
    // {caption, value, link}: the facts at the end of the page.
    Q_PROPERTY(QVariantList info READ info NOTIFY changed)

public:
    explicit DetailItem(QObject *parent = nullptr);
    DetailItem(Library &library, Nav *nav, SearchRequest *search, QObject *parent = nullptr);

    QString videoId() const { return _id; }
    void setVideoId(const QString &id);

    bool exists() const { return _video != nullptr; }
    QString url() const;
    QString displayTitle() const;
    QString meta() const;
    QString aiSummary() const;
    QString categoryTitle() const;
    QString categoryIcon() const;
    QString category() const;
    QString source() const;
    QString sourceName() const;
    QString sourceIcon() const;
    QString thumbnailUrl() const;
    QString metadataState() const;
    QString durationText() const;
    double aspectRatio() const;
    bool isMusic() const;
    bool isFavorite() const;
    bool isWatched() const;
    bool canPlay() const;
    QString note() const;
    QVariantList noteMarks() const;
    QStringList tags() const;
    QStringList suggestions() const;
    QVariantList folders() const;
    QString summary() const;
    bool longSummary() const;
    QVariantList summaryMarks() const;
    QVariantList info() const;

    // The video hero's size in a column of the given width and a window of the given height.
    Q_INVOKABLE QSizeF heroSize(double width, double windowHeight) const;
    // What play (or a time mark at a second, -1 for none) does now.
    enum PlayStep { External, Seek, Start };
    Q_ENUM(PlayStep)
    Q_INVOKABLE PlayStep playStep(bool playing, int at) const;

    // Every edit writes the whole note.
    Q_INVOKABLE void setNote(const QString &note);
    Q_INVOKABLE void removeTag(const QString &tag);
    // A typed answer; false when it held no tag.
    Q_INVOKABLE bool addTags(const QString &answer);
    Q_INVOKABLE void addSuggested(const QString &tag);
    Q_INVOKABLE void toggleFolder(const QString &folderId);
    // A new folder with the item in it; an empty name does nothing.
    Q_INVOKABLE void createFolder(const QString &name);
    // The player starts: the item counts as watched and opened now.
    Q_INVOKABLE void markPlayed();
    // Switches to the search tab with "#tag" waiting there.
    Q_INVOKABLE void findTag(const QString &tag);
    // What "Слушать" plays: the music items among the queue's ids in queue order, this item
    // first when it is not among them; just this item when there are none. Read on a tap (a
    // detail queue can be the whole library).
    Q_INVOKABLE QStringList musicQueue(const QStringList &queue) const;
    static QStringList musicQueue(const Library &library, const QStringList &queue,
                                  const QString &id);
    // "Найти по тегу" and "Удалить тег".
    Q_INVOKABLE MenuModel *tagMenu(const QString &tag);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void videoIdChanged();
    void changed();
    // A tag search left for the search tab (the narrow layout goes back to its first page).
    void tagSearchStarted();

private:
    void attach(Library &library, Nav *nav, SearchRequest *search);
    void reload();
    void edited();
    QVariantList foldersNow() const;

    QPointer<Library> _library;
    QPointer<Nav> _nav;
    QPointer<SearchRequest> _search;
    QString _id;
    Video *_video = nullptr;
    // Made when first read after a change: the neighbours' pages never read it.
    mutable std::optional<QVariantList> _folders;
};
