#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Equal texts read from one file come back as one shared copy: authors, categories, tags
// and folder ids repeat over thousands of items. One pool serves one thread at a time;
// pools of one file settle what they learnt into a `Shared` now and then.
class TextPool {
public:
    // Longer texts are converted but not kept: few repeat, and the pool would hold them
    // twice while a file is read.
    static constexpr size_t KeepUpTo = 160;

    // The copies several pools agree on, behind a lock taken once per settle().
    struct Shared {
        std::mutex mutex;
        QSet<QString> texts;
        QSet<QStringList> lists;
    };
    // Copies given out since the last settle() and the shared copies they are to become,
    // by the address of their data.
    struct Replacements {
        QHash<const void *, QString> texts;
        QHash<const void *, QStringList> lists;
        bool isEmpty() const { return texts.isEmpty() && lists.isEmpty(); }
    };

    // The text of `utf8` (valid UTF-8), shared with every equal text this pool gave.
    QString text(std::string_view utf8);

    // Builds a list from its elements' bytes: start(), add() for each, then list(). A list
    // equal to one this pool gave comes back as that list, sharing its array too.
    void start();
    void add(std::string_view utf8);
    QStringList list();

    // Makes the texts and lists first given since the last call the copies `shared` holds,
    // from now on; what was given out before is to be replaced as the answer says.
    Replacements settle(Shared &shared);

    qsizetype size() const { return qsizetype(_texts.size()); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    template <typename T> using Table = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    Table<QString> _texts;
    Table<QStringList> _lists;
    std::vector<QString *> _newTexts;
    std::vector<QStringList *> _newLists;
    // The list being built: its elements' bytes, each after its length, and their views.
    std::string _key;
    std::vector<std::string_view> _elements;
};
