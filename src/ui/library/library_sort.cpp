#include "ui/library/library_sort.h"

#include "data/video.h"

#include <algorithm>
#include <vector>

QList<Video *> sortVideos(const QList<Video *> &list, LibrarySort sort)
{
    QList<Video *> out = list;
    switch (sort) {
    case LibrarySort::newest:
        break; // the library already holds its items newest first
    case LibrarySort::oldest: {
        // Take each instant once rather than convert both sides on every comparison.
        std::vector<std::pair<qint64, Video *>> keyed;
        keyed.reserve(size_t(out.size()));
        for (Video *v : out)
            keyed.emplace_back(v->createdAt.toMSecsSinceEpoch(), v);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = keyed[size_t(i)].second;
        break;
    }
    case LibrarySort::title: {
        std::vector<std::pair<QString, Video *>> keyed;
        keyed.reserve(size_t(out.size()));
        for (Video *v : out)
            keyed.emplace_back(v->displayTitle().toLower(), v);
        // QString's operator< compares UTF-16 code units: character codes, as asked.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = keyed[size_t(i)].second;
        break;
    }
    case LibrarySort::duration:
        std::stable_sort(out.begin(), out.end(), [](const Video *a, const Video *b) {
            return a->duration.value_or(0) > b->duration.value_or(0);
        });
        break;
    }
    return out;
}
