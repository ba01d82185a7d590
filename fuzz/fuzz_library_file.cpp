// Arbitrary bytes read as the library file. Besides crashes and sanitizer reports, it
// stops when a file that decodes does not survive being written and read again.

#include "data/library_file.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

template <typename T> std::vector<const T *> pointers(const std::vector<std::unique_ptr<T>> &list)
{
    std::vector<const T *> out;
    for (const auto &p : list)
        out.push_back(p.get());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const LibraryFile::Decoded first = LibraryFile::decode(text);
    if (!first.error.isEmpty())
        return 0;
    const QByteArray again =
        LibraryFile::encode(pointers(first.folders), pointers(first.videos));
    const LibraryFile::Decoded second = LibraryFile::decode(again);
    check(second.error.isEmpty());
    check(second.videos.size() == first.videos.size());
    check(second.folders.size() == first.folders.size());
    for (size_t i = 0; i < first.videos.size(); ++i) {
        check(second.videos[i]->url == first.videos[i]->url);
        check(second.videos[i]->title == first.videos[i]->title);
        check(second.videos[i]->tags == first.videos[i]->tags);
    }
    // Written once more, the text no longer changes.
    check(LibraryFile::encode(pointers(second.folders), pointers(second.videos)) == again);
    return 0;
}
