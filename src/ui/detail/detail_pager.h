#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QtQml/qqml.h>

class Library;
class Nav;

// Which item of a list the detail view shows and how it pages: the working queue, the
// shown position, what a deletion does to them, and how a newly opened item is taken (in the
// side pane the pager hears its own Nav.openPane again and must not start over on it).
// The view animates on animateTo and closes on closeRequested.
class DetailPager : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    // The view that pages is DetailPager.qml; this is its state.
    QML_NAMED_ELEMENT(DetailPagerState)
    // Set once, when the pager is made.
    Q_PROPERTY(bool inPane READ inPane WRITE setInPane NOTIFY inPaneChanged)
    Q_PROPERTY(QStringList queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY indexChanged)

public:
    enum class Opened { unchanged, animated, restarted };
    Q_ENUM(Opened)

    explicit DetailPager(QObject *parent = nullptr);
    DetailPager(Library &library, Nav *nav, bool inPane, QObject *parent = nullptr);

    QStringList queue() const { return _queue; }
    int index() const { return _index; }
    QString currentId() const;
    bool inPane() const { return _inPane; }
    void setInPane(bool inPane);
    QString openedId() const { return _opened; }
    // Empty outside the queue.
    Q_INVOKABLE QString idAt(int position) const;
    // The hero (the card's thumbnail flying in) belongs to the opened item's page, and
    // only to a page of its own.
    Q_INVOKABLE bool isHero(int position) const;

    // Starts over on the item; a queue without it gets it put in front.
    Q_INVOKABLE void start(const QString &videoId, const QStringList &queue);
    // A new item to show while the pager lives (the pane follows Nav).
    Q_INVOKABLE Opened open(const QString &videoId, const QStringList &queue);
    // One page on or back; false (and nothing happens) past either end.
    Q_INVOKABLE bool go(int step);
    // The view settled on another page (a swipe, or after animateTo).
    Q_INVOKABLE void pageChanged(int position);
    Q_INVOKABLE void close();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void inPaneChanged();
    void queueChanged();
    void indexChanged();
    // Move the pages to this position with the paging animation.
    void animateTo(int position);
    // Start the pages afresh at index (after start()).
    void restarted();
    // Outside the pane: leave the page.
    void closeRequested();

private:
    void attach(Library &library, Nav *nav);
    QSet<QString> missing() const;
    // Drops the ids and keeps the shown item where it can.
    void prune(const QSet<QString> &gone);

    QPointer<Library> _library;
    QPointer<Nav> _nav;
    bool _inPane = false;
    QString _opened; // the item the pager started on
    QString _given;  // the item last handed to open()
    QStringList _queue;
    int _index = 0;
};
