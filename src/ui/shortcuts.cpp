/*
 * Serves a fixed table of actions and key sequences to QML as a flat list model. The constructor
 * takes one platform's column through table() and keeps it in _entries; no method here changes it
 * afterwards, so the model sends no change signals. Rows are read through the two named roles.
 */
#include "ui/shortcuts.h"

namespace {
struct Row {
    Shortcuts::Action action;
    QStringList other;
    QStringList macOS;
};

// On macOS each Command form has a Control form beside it; the tab switches answer to
// Control alone on every platform.
const std::vector<Row> &rows()
{
    using A = Shortcuts::Action;
    // Built on the first call and shared by later ones. The order here becomes the model's row
    // order.
    static const std::vector<Row> table = {
        {A::Add, {QStringLiteral("Ctrl+N")}, {QStringLiteral("Ctrl+N"), QStringLiteral("Meta+N")}},
        {A::Paste,
         {QStringLiteral("Ctrl+Shift+V")},
         {QStringLiteral("Ctrl+Shift+V"), QStringLiteral("Meta+Shift+V")}},
        {A::Search,
         {QStringLiteral("Ctrl+F")},
         {QStringLiteral("Ctrl+F"), QStringLiteral("Meta+F")}},
        {A::Library, {QStringLiteral("Ctrl+1")}, {QStringLiteral("Meta+1")}},
        {A::Folders, {QStringLiteral("Ctrl+2")}, {QStringLiteral("Meta+2")}},
        {A::Settings,
         {QStringLiteral("Ctrl+,")},
         {QStringLiteral("Ctrl+,"), QStringLiteral("Meta+,")}},
    };
    return table;
}
} // namespace

std::vector<Shortcuts::Entry> Shortcuts::table(Platform platform)
{
    std::vector<Entry> entries;
    for (const Row &row : rows())
        entries.push_back({row.action, platform == Platform::MacOS ? row.macOS : row.other});
    return entries;
}

Shortcuts::Platform Shortcuts::currentPlatform()
{
#ifdef Q_OS_MACOS
    return Platform::MacOS;
#else
    return Platform::Other;
#endif
}

Shortcuts::Shortcuts(Platform platform, QObject *parent)
    : QAbstractListModel(parent), _entries(table(platform))
{
}

int Shortcuts::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant Shortcuts::data(const QModelIndex &index, int role) const
{
    // A valid index already has a row of 0 or more, so just the upper bound is left to check.
    if (!index.isValid() || index.row() >= int(_entries.size()))
        return {};
    const Entry &entry = _entries[size_t(index.row())];
    switch (role) {
    case ActionRole:
        return int(entry.action);
    case KeySequencesRole:
        return entry.keySequences;
    }
    return {};
}

QHash<int, QByteArray> Shortcuts::roleNames() const
{
    return {{ActionRole, "action"}, {KeySequencesRole, "keySequences"}};
}
