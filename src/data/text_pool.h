#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Equal texts read from one file come back as one shared copy: authors, categories, tags
// and folder ids repeat over thousands of items. One pool serves one thread at a time.
class TextPool {
public:
    // Longer texts are converted but not kept: few repeat, and the pool would hold them
    // twice while a file is read.
    static constexpr size_t KeepUpTo = 160;

    // The text of `utf8` (valid UTF-8), shared with every equal text this pool gave.
    QString text(std::string_view utf8);

    // Builds a list from its elements' bytes: start(), add() for each, then list(). A list
    // equal to one this pool gave comes back as that list, sharing its array too.
    void start();
    void add(std::string_view utf8);
    QStringList list();

    qsizetype size() const { return qsizetype(_texts.size()); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    template <typename T> using Table = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    Table<QString> _texts;
    Table<QStringList> _lists;
    // The list being built: its elements' bytes, each after its length, and their views.
    std::string _key;
    std::vector<std::string_view> _elements;
};
