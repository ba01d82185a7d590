#pragma once

#include "core/category.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The classifier's judgement of an item.
struct KeywordVerdict {
    ItemCategory category = ItemCategory::other;
    double confidence = 0.2;

    // What the classifier says when nothing decides.
    static KeywordVerdict none() { return {}; }
    bool operator==(const KeywordVerdict &) const = default;
};

// Picks a built-in category for an item from keyword hits in its texts, on the device.
// Stateless apart from the lexicon, which is built on first use and never changes.
class KeywordClassifier {
public:
    // link is the item's address reduced to host followed by path.
    static KeywordVerdict classify(QStringView author, QStringView link, QStringView summary,
                                   QStringView title, QStringView note = {},
                                   const QStringList &tags = {});
    static bool isMusicSource(QStringView author, QStringView link);

    // The term strings per category, in category order (every category but other).
    struct TermRow {
        ItemCategory category;
        std::vector<QStringView> terms;
    };
    static const std::vector<TermRow> &termTable();
    // Lower-case pieces of the music services' addresses.
    static const std::vector<QStringView> &musicSources();

private:
    struct _Term;
    struct _Lexicon;
    static const _Lexicon &_lexicon();
};
