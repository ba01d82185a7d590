#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <optional>

class Video;

// The top-level sections; QML names them AppTab.Library, AppTab.Folders and AppTab.Search
// (QML reads only enum values that begin with a capital).
namespace AppTabs {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppTab)
enum class AppTab { Library, Folders, Search };
Q_ENUM_NS(AppTab)
} // namespace AppTabs
using AppTab = AppTabs::AppTab;

// The library's quick filters, in menu order.
enum class SmartFilter { all, favorites, unwatched, recent };

namespace SmartFilters {
QString name(SmartFilter f);
std::optional<SmartFilter> fromName(QStringView name);
// Translated.
QString title(SmartFilter f);
// A symbol name of the app's symbol set.
QString icon(SmartFilter f);
// now is taken once per build, so that every item of one build is judged against the
// same instant.
bool matches(SmartFilter f, const Video &video, const QDateTime &now);
} // namespace SmartFilters

// Where the user is: the tab, the library filter, the item in the detail pane and the
// multi-selection. Every operation changes its fields and then notifies exactly once.
// Nothing here is persisted: each start opens the library with all items.
class Nav : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Nav is owned by Services")
    Q_PROPERTY(AppTabs::AppTab tab READ tab NOTIFY navChanged)
    Q_PROPERTY(QString smart READ smartName NOTIFY navChanged)
    Q_PROPERTY(QString category READ category NOTIFY navChanged)
    Q_PROPERTY(QString folderId READ folderId NOTIFY navChanged)
    Q_PROPERTY(QString pane READ pane NOTIFY navChanged)
    Q_PROPERTY(QStringList queue READ queue NOTIFY navChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY navChanged)
    Q_PROPERTY(QStringList selected READ selected NOTIFY navChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY navChanged)

public:
    explicit Nav(QObject *parent = nullptr) : QObject(parent) {}

    AppTab tab() const { return _tab; }
    SmartFilter smart() const { return _smart; }
    QString smartName() const { return SmartFilters::name(_smart); }
    // Empty when no category filter is set.
    QString category() const { return _category; }
    // Empty when no folder filter is set.
    QString folderId() const { return _folderId; }
    // The id of the item in the detail pane; empty when the pane is closed.
    QString pane() const { return _pane; }
    QStringList queue() const { return _queue; }
    bool selecting() const { return _selecting; }
    // In the order the ids were selected.
    QStringList selected() const { return _selected; }
    int selectedCount() const { return int(_selected.size()); }

    // A number from QML that names no tab changes nothing.
    Q_INVOKABLE void go(AppTabs::AppTab tab);
    // The tab bar's tap: a second tap on the active library tab returns to all items.
    Q_INVOKABLE void pressTab(AppTabs::AppTab tab);
    // Replaces the whole library filter and shows the library; no arguments shows all items.
    // An unknown smart filter name reads as "all".
    Q_INVOKABLE void filter(const QString &category = {}, const QString &folderId = {},
                            const QString &smart = QStringLiteral("all"));
    void filter(const QString &category, const QString &folderId, SmartFilter smart);
    void filter(SmartFilter smart) { filter({}, {}, smart); }
    Q_INVOKABLE void openPane(const QString &videoId, const QStringList &queue);
    Q_INVOKABLE void closePane();
    Q_INVOKABLE void startSelection(const QString &videoId = {});
    Q_INVOKABLE void endSelection();
    Q_INVOKABLE void toggle(const QString &id);
    // When every id of the list is already selected the whole selection is emptied (also of
    // ids outside the list); otherwise the missing ids are added.
    Q_INVOKABLE void toggleAll(const QStringList &ids);
    Q_INVOKABLE bool isSelected(const QString &id) const { return _selectedSet.contains(id); }

Q_SIGNALS:
    void navChanged();

private:
    void select(const QString &id);

    AppTab _tab = AppTab::Library;
    SmartFilter _smart = SmartFilter::all;
    QString _category;
    QString _folderId;
    QString _pane;
    QStringList _queue;
    bool _selecting = false;
    QStringList _selected;
    QSet<QString> _selectedSet;
};
