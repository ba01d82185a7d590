#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqml.h>

#include <vector>

// The app's keyboard shortcuts: one row per action with the key sequences that trigger it
// on the platform the program runs on. In Qt's key names "Ctrl" is the Command key on macOS
// and "Meta" is its Control key.
class Shortcuts : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // QML reads Shortcuts.Add …; the shell runs them through ShellController::trigger.
    enum class Action { Add, Paste, Search, Library, Folders, Settings };
    Q_ENUM(Action)
    enum class Platform { MacOS, Other };
    enum Role { ActionRole = Qt::UserRole + 1, KeySequencesRole };

    struct Entry {
        Action action;
        QStringList keySequences;
    };
    static std::vector<Entry> table(Platform platform);
    static Platform currentPlatform();

    explicit Shortcuts(QObject *parent = nullptr) : Shortcuts(currentPlatform(), parent) {}
    explicit Shortcuts(Platform platform, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Entry> _entries;
};
