#pragma once

#include "data/prefs.h"
#include "ui/library/library_screen_state.h"
#include "ui/library/video_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <optional>
#include <utility>
#include <vector>

class Library;
class LibrarySearch;
class Nav;
class SearchRequest;
class Video;
class VideoActions;

// What the search screen shows: the results for the query in the user's order and view with
// their status line, or with an empty query the suggestions (recent searches, categories,
// most used tags) or the empty-library state. Records recent searches after a pause in
// typing or on submit, and takes queries that other screens leave in the SearchRequest.
// The screen makes one when it opens; it finds the services itself.
class SearchScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // Made when the screen has found the services.
    Q_PROPERTY(VideoListModel *items READ items NOTIFY itemsChanged)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(LibraryScreenState::View view READ view NOTIFY changed)
    Q_PROPERTY(QStringList recent READ recent NOTIFY changed)
    // Each entry: { key, title, icon }.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    // Each entry is "#" and the tag: what the chip shows and what a tap puts in the field.
    Q_PROPERTY(QStringList tags READ tags NOTIFY changed)
    // True while an answer replaces results already on screen: the cards that take other
    // items then show them at once instead of entering again, so typing animates nothing.
    Q_PROPERTY(bool replacing READ replacing NOTIFY replacingChanged)

public:
    enum class Body {
        EmptyLibrary, // an empty query and nothing saved
        Suggestions,  // an empty query
        Searching,    // the first answer for a query is not there yet
        Results,
        NoResults,
    };
    Q_ENUM(Body)

    static constexpr int recentDelayMs = 2000;
    static constexpr int maxCategories = 10;
    static constexpr int maxTags = 12;

    explicit SearchScreenState(QObject *parent = nullptr);
    SearchScreenState(Library &library, Prefs &prefs, Nav &nav, VideoActions &actions,
                      SearchRequest &request, LibrarySearch &search, QObject *parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    QString query() const { return _query; }
    void setQuery(const QString &query);
    VideoListModel *items() { return _items.get(); }
    Body body() const { return _body; }
    QString status() const { return _status; }
    LibraryScreenState::View view() const;
    QStringList recent() const { return _recent; }
    QVariantList categories() const;
    QStringList tags() const { return _tags; }
    bool replacing() const { return _replacing; }

    // The field's search key: the query becomes a recent search now.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void clearRecent();
    // Shows the library filtered to the category.
    Q_INVOKABLE void openCategory(const QString &key);
    // Opens an item with the shown results as the queue.
    Q_INVOKABLE void open(const QString &id, bool wide);
    // Puts a query another screen left into the field; false when none was waiting.
    Q_INVOKABLE bool takeRequest();

    // Tests wait less.
    void setRecentDelay(int ms) { _recentTimer.setInterval(ms); }

    // The rules, on their own.
    static QString statusText(int found);
    // The first categories of the ordered keys, without those that have no category
    // information.
    static QStringList suggestedCategories(const QStringList &ordered);
    // The user tags, most used first (equal counts in the order they were first met).
    static QStringList mostUsedTags(const Library &library);

Q_SIGNALS:
    void queryChanged();
    void itemsChanged();
    void changed();
    void replacingChanged();

private:
    void attach(Library &library, Prefs &prefs, Nav &nav, VideoActions &actions,
                SearchRequest &request, LibrarySearch &search);
    void refresh();
    void rebuildSuggestions();
    void answered(const QString &query, const QList<ItemRef> &found, LibrarySort sort);
    void counted(const std::vector<std::pair<QString, int>> &categories, const QStringList &tags);
    void setReplacing(bool replacing);

    QPointer<Library> _library;
    QPointer<Prefs> _prefs;
    QPointer<Nav> _nav;
    QPointer<VideoActions> _actions;
    QPointer<SearchRequest> _request;
    QPointer<LibrarySearch> _search;
    std::unique_ptr<VideoListModel> _items;

    QString _query;
    Body _body = Body::Suggestions;
    QString _status;
    QStringList _recent;
    std::vector<std::pair<QString, QString>> _categories; // key, title
    QStringList _tags;
    bool _suggestionsDirty = true;
    bool _replacing = false;
    // What the shown results answer, so that an answer to the same question keeps rows.
    std::optional<std::pair<QString, LibrarySort>> _shown;
    QTimer _recentTimer;
    QTimer _refresh; // bursts of library changes are taken once
};
