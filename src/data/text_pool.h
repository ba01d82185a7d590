#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string_view>
#include <vector>

// Equal texts read from one file come back as one shared copy: authors, categories, tags
// and folder ids repeat over thousands of items. One pool serves one thread at a time;
// pools of one file settle what they learnt into a `Shared` now and then.
class TextPool {
public:
    // Longer texts are converted but not kept: few repeat, and comparing them costs.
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

private:
    // Open addressing in one array: no allocation per entry, and none to free at the end.
    template <typename T> struct Table {
        struct Slot {
            size_t hash = 0; // 0: free
            T value;
        };
        std::vector<Slot> cells = std::vector<Slot>(64);
        size_t used = 0;

        // The slot holding `hash` that `same` accepts, or the free one where it would go.
        template <typename Same> Slot &find(size_t hash, Same same)
        {
            const size_t mask = cells.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                Slot &s = cells[i];
                if (s.hash == 0 || (s.hash == hash && same(s.value)))
                    return s;
            }
        }
        void put(Slot &free, size_t hash, const T &value);
    };

    Table<QString> _texts;
    Table<QStringList> _lists;
    // Given since the last settle(), with their hashes.
    std::vector<std::pair<size_t, QString>> _newTexts;
    std::vector<std::pair<size_t, QStringList>> _newLists;
    // The list being built: its elements' bytes and the hash of them all.
    std::vector<std::string_view> _elements;
    size_t _listHash = 0;
};
