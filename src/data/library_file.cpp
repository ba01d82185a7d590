#include "data/library_file.h"

#include "data/json_mend.h"

#include "data/json_io.h"
#include "data/text_pool.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

bool blank(const char *data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (!std::isspace(static_cast<unsigned char>(data[i])))
            return false;
    }
    return true;
}

// The file's bytes followed by the parser's padding. On POSIX the file is mapped and the
// padding is an anonymous mapping right behind it, so a large library is never copied;
// pages already decoded can be given back while the rest is read.
class PaddedFile {
public:
    PaddedFile() = default;
    PaddedFile(const PaddedFile &) = delete;
    PaddedFile &operator=(const PaddedFile &) = delete;
    ~PaddedFile()
    {
#ifdef Q_OS_UNIX
        if (_mapped)
            ::munmap(_mapped, _mappedSize);
#endif
    }

    bool open(const QString &path, QString *error)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        _size = size_t(file.size());
        if (_size == 0)
            return true;
#ifdef Q_OS_UNIX
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        _mappedSize = (_size + simdjson::SIMDJSON_PADDING + page - 1) / page * page;
        void *area = ::mmap(nullptr, _mappedSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area != MAP_FAILED) {
            void *onto = ::mmap(area, _size, PROT_READ, MAP_PRIVATE | MAP_FIXED, file.handle(), 0);
            if (onto == area) {
                _mapped = static_cast<char *>(area);
                _data = static_cast<const char *>(area);
                ::posix_madvise(area, _size, POSIX_MADV_SEQUENTIAL);
                return true;
            }
            ::munmap(area, _mappedSize);
        }
#endif
        _copy.reserve(qsizetype(_size + simdjson::SIMDJSON_PADDING));
        _copy.resize(qsizetype(_size));
        if (file.read(_copy.data(), qint64(_size)) != qint64(_size)) {
            *error = file.errorString();
            return false;
        }
        _data = _copy.constData();
        return true;
    }

    const char *data() const
    {
        return _data;
    }
    size_t size() const
    {
        return _size;
    }

    // The bytes before `at` will not be read again.
    void release(const char *at)
    {
#ifdef Q_OS_UNIX
        if (!_mapped)
            return;
        constexpr size_t step = 8 << 20;
        const size_t upTo = size_t(at - _data) / step * step;
        if (upTo > _released) {
            ::madvise(_mapped + _released, upTo - _released, MADV_DONTNEED);
            _released = upTo;
        }
#else
        Q_UNUSED(at);
#endif
    }

private:
    const char *_data = nullptr;
    size_t _size = 0;
    QByteArray _copy;
#ifdef Q_OS_UNIX
    char *_mapped = nullptr;
    size_t _mappedSize = 0;
    size_t _released = 0;
#endif
};

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds the extent of values without building them. Every item it finds is parsed and
// checked in full on its own, so the parser's memory is that of one item, not of the whole
// library; what lies between the items is checked here.
class Scanner {
public:
    Scanner(const char *data, size_t size) : _begin(data), _p(data), _end(data + size) {}

    const char *position() const { return _p; }
    bool atEnd()
    {
        skipSpace();
        return _p == _end;
    }
    char peek()
    {
        skipSpace();
        if (_p == _end)
            throw DecodeError("the library ends too early");
        return *_p;
    }
    void expect(char c)
    {
        if (peek() != c)
            throw DecodeError(std::string("expected '") + c + "' at byte " + offset());
        ++_p;
    }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++_p;
        return true;
    }
    // The raw text of the string at the cursor, quotes included.
    std::string_view string()
    {
        if (peek() != '"')
            throw DecodeError(std::string("expected a member name at byte ") + offset());
        const char *start = _p++;
        skipStringBody();
        return {start, size_t(_p - start)};
    }
    // The raw text of the value at the cursor.
    std::string_view value()
    {
        const char c = peek();
        const char *start = _p;
        if (c == '"') {
            ++_p;
            skipStringBody();
        } else if (c == '{' || c == '[') {
            skipContainer();
        } else {
            while (_p != _end && !isDelimiter(*_p))
                ++_p;
            if (_p == start)
                throw DecodeError(std::string("unexpected '") + c + "' at byte " + offset());
        }
        return {start, size_t(_p - start)};
    }

private:
    static bool isDelimiter(char c)
    {
        return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    std::string offset() const { return std::to_string(_p - _begin); }

    void skipSpace()
    {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t'))
            ++_p;
    }

    // From just after an opening quote to just after the closing one.
    void skipStringBody()
    {
        for (;;) {
#if defined(__SSE2__)
            while (_end - _p >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(_p));
                const int hits = _mm_movemask_epi8(_mm_or_si128(
                    _mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
                if (hits) {
                    _p += __builtin_ctz(unsigned(hits));
                    break;
                }
                _p += 16;
            }
#endif
            while (_p != _end && *_p != '"' && *_p != '\\')
                ++_p;
            if (_p == _end)
                throw DecodeError("a text in the library is not closed");
            if (*_p == '"') {
                ++_p;
                return;
            }
            _p += 2; // an escape: the next character is never the end of the text
            if (_p > _end)
                throw DecodeError("a text in the library is not closed");
        }
    }

    // From an opening bracket to just after its closing one (which kind of bracket closes is
    // checked when the text is parsed).
    void skipContainer()
    {
        size_t depth = 0;
        while (_p != _end) {
#if defined(__SSE2__)
            while (_end - _p >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(_p));
                const __m128i open = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('[')));
                const __m128i close = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('}')),
                                                   _mm_cmpeq_epi8(v, _mm_set1_epi8(']')));
                const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
                const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(open, close), quote));
                if (hits) {
                    _p += __builtin_ctz(unsigned(hits));
                    break;
                }
                _p += 16;
            }
            if (_p == _end)
                break;
#endif
            const char c = *_p++;
            if (c == '"') {
                skipStringBody();
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return;
            }
        }
        throw DecodeError("the library ends too early");
    }

    const char *_begin;
    const char *_p;
    const char *_end;
};

// Parses one value found by the scanner; the rest of the document (and its padding)
// follows it, so no copy is needed.
simdjson::dom::element parseValue(simdjson::dom::parser &parser, std::string_view raw)
{
    simdjson::dom::element e;
    if (auto err = parser.parse(raw.data(), raw.size(), false).get(e))
        throw DecodeError(simdjson::error_message(err));
    return e;
}

// A piece of work handed to the pool that the thread waiting for it does itself when no pool
// thread has started it yet, so that a busy pool never stalls the waiter. Whoever claims it
// first does it; a task outliving its run only finds it claimed.
struct PoolRun {
    std::atomic<bool> claimed = false;
    QSemaphore done;

    // On a pool thread.
    template <typename Work> void runOnPool(Work work)
    {
        if (!claimed.exchange(true)) {
            work();
            done.release();
        }
    }
    // On the waiting thread: the work is done when this returns.
    template <typename Work> void take(Work work)
    {
        if (!claimed.exchange(true))
            work();
        else
            done.acquire();
    }
    // On the waiting thread, giving up: a pool thread at work on it finishes first.
    void abandon()
    {
        if (claimed.exchange(true))
            done.acquire();
    }
};

// Items are parsed in runs on the pool, each run with a parser of its own, and taken in
// order: parsing and compressing descriptions would otherwise hold one thread for most of a
// load. Runs no pool thread has started yet are parsed by the reader itself.
constexpr size_t parseRun = 512;

// Each run reads its texts into a pool no other run holds at that moment, so no text takes
// a lock; a run takes a pool that earlier runs left, and at its end settles the texts that
// were new to the pool with the other pools, so the items of one file share them.
class TextPools {
public:
    TextPool::Shared shared;

    std::unique_ptr<TextPool> take()
    {
        std::lock_guard lock(_mutex);
        if (_free.empty())
            return std::make_unique<TextPool>();
        std::unique_ptr<TextPool> pool = std::move(_free.back());
        _free.pop_back();
        return pool;
    }
    void give(std::unique_ptr<TextPool> pool)
    {
        std::lock_guard lock(_mutex);
        _free.push_back(std::move(pool));
    }

private:
    std::mutex _mutex;
    std::vector<std::unique_ptr<TextPool>> _free;
};

struct ParseRun : PoolRun {
    std::shared_ptr<TextPools> pools;
    std::vector<std::string_view> raw;
    std::vector<std::unique_ptr<Video>> videos;
    // The first fault; the items before it are in `videos`.
    std::exception_ptr error;
};

void parseRecords(ParseRun &run)
{
    simdjson::dom::parser parser;
    std::unique_ptr<TextPool> pool = run.pools->take();
    try {
        for (const std::string_view raw : run.raw) {
            const simdjson::dom::element e = parseValue(parser, raw);
            simdjson::dom::object o;
            if (raw.front() == '{' && e.get_object().get(o) == simdjson::SUCCESS) {
                if (auto v = Video::fromJson(o, *pool))
                    run.videos.push_back(std::make_unique<Video>(std::move(*v)));
            }
        }
    } catch (...) {
        run.error = std::current_exception();
    }
    const TextPool::Replacements shared = pool->settle(run.pools->shared);
    if (!shared.isEmpty()) {
        for (const auto &v : run.videos)
            v->useShared(shared);
    }
    run.pools->give(std::move(pool));
}

class VideoReader {
public:
    VideoReader(LibraryFile::Decoded &out, const std::function<void(const char *)> &consumed)
        : _out(out), _consumed(consumed), _pool(QThreadPool::globalInstance()),
          _inFlight(size_t(std::clamp(_pool->maxThreadCount() + 1, 2, 16)))
    {
    }
    VideoReader(const VideoReader &) = delete;
    VideoReader &operator=(const VideoReader &) = delete;
    // On a throw, the runs in flight finish before the file's bytes may go.
    ~VideoReader()
    {
        for (const auto &run : _ahead)
            run->abandon();
    }

    void add(std::string_view raw)
    {
        if (!_filling) {
            _filling = std::make_shared<ParseRun>();
            _filling->pools = _pools;
            _filling->raw.reserve(parseRun);
        }
        _filling->raw.push_back(raw);
        if (_filling->raw.size() == parseRun)
            start();
    }

    // Takes every run in order; throws the first fault found in them.
    void finish()
    {
        if (_filling)
            start();
        while (!_ahead.empty())
            takeFront();
        // Freeing what the pools learnt is not the load's business.
        _pool->start([pools = std::move(_pools)] {});
    }

private:
    void start()
    {
        if (_ahead.size() >= _inFlight)
            takeFront();
        std::shared_ptr<ParseRun> run = std::move(_filling);
        _filling.reset();
        _pool->start([run] { run->runOnPool([&] { parseRecords(*run); }); });
        _ahead.push_back(std::move(run));
    }

    void takeFront()
    {
        std::shared_ptr<ParseRun> run = std::move(_ahead.front());
        _ahead.pop_front();
        run->take([&] { parseRecords(*run); });
        for (auto &v : run->videos)
            _out.videos.push_back(std::move(v));
        if (run->error)
            std::rethrow_exception(run->error);
        _consumed(run->raw.back().data() + run->raw.back().size());
    }

    LibraryFile::Decoded &_out;
    const std::function<void(const char *)> &_consumed;
    QThreadPool *_pool;
    const size_t _inFlight;
    std::shared_ptr<TextPools> _pools = std::make_shared<TextPools>();
    std::shared_ptr<ParseRun> _filling;
    std::deque<std::shared_ptr<ParseRun>> _ahead;
};

void decodeInto(LibraryFile::Decoded &out, const char *data, size_t size,
                const std::function<void(const char *)> &consumed)
{
    Scanner scan(data, size);
    simdjson::dom::parser parser;
    if (scan.peek() != '{') {
        parseValue(parser, scan.value()); // a broken value says so first
        throw DecodeError("the top level is not an object");
    }
    scan.expect('{');
    // Calls each(raw) for every element of the array member.
    auto eachValue = [&](std::string_view key, auto &&each) {
        if (scan.peek() == 'n') {
            if (!parseValue(parser, scan.value()).is_null())
                throw JsonTypeError(QString::fromUtf8(key.data(), qsizetype(key.size())));
            return;
        }
        if (!scan.take('[')) {
            parseValue(parser, scan.value()); // a broken value says so before a wrong type
            throw JsonTypeError(QString::fromUtf8(key.data(), qsizetype(key.size())));
        }
        if (scan.take(']'))
            return;
        do
            each(scan.value());
        while (scan.take(','));
        scan.expect(']');
    };
    bool seenFolders = false;
    bool seenVideos = false;
    if (!scan.take('}')) {
        do {
            const std::string_view rawKey = scan.string();
            std::string_view key = rawKey.substr(1, rawKey.size() - 2);
            if (key.find('\\') != std::string_view::npos)
                // Copied out (below) before the next parse.
                if (parseValue(parser, rawKey).get_string().get(key) != simdjson::SUCCESS)
                    throw DecodeError("a member name is not a text");
            const std::string name(key);
            scan.expect(':');
            // A repeated member: the first one counts.
            if (name == "folders" && !seenFolders) {
                seenFolders = true;
                eachValue(name, [&](std::string_view raw) {
                    const simdjson::dom::element e = parseValue(parser, raw);
                    simdjson::dom::object o;
                    if (raw.front() == '{' && e.get_object().get(o) == simdjson::SUCCESS)
                        out.folders.push_back(std::make_unique<Folder>(Folder::fromJson(o)));
                    consumed(raw.data() + raw.size());
                });
            } else if (name == "videos" && !seenVideos) {
                seenVideos = true;
                VideoReader reader(out, consumed);
                try {
                    eachValue(name, [&](std::string_view raw) { reader.add(raw); });
                } catch (...) {
                    // A fault in an item before this one is the one to report.
                    reader.finish();
                    throw;
                }
                reader.finish();
            } else {
                parseValue(parser, scan.value()); // unused, but it has to be well formed
            }
        } while (scan.take(','));
        scan.expect('}');
    }
    if (!scan.atEnd())
        throw DecodeError("unexpected text after the library");
}

LibraryFile::Decoded decodeBytes(const char *data, size_t size,
                                 const std::function<void(const char *)> &consumed)
{
    LibraryFile::Decoded out;
    if (blank(data, size))
        return out;
    try {
        const std::string_view text = JsonMend::withoutBom(std::string_view(data, size));
        try {
            decodeInto(out, text.data(), text.size(), consumed);
        } catch (const std::exception &e) {
            // Mend what loses nothing (numbers out of range, lone surrogates) and read the
            // whole file again; otherwise keep what came before the fault and say where it is.
            JsonMend::Result m = JsonMend::mend(text);
            if (!m.ok) {
                out.error = QStringLiteral("%1 (line %2, column %3)")
                                .arg(QString::fromUtf8(e.what()))
                                .arg(m.line)
                                .arg(m.column);
                return out;
            }
            if (m.mended.empty())
                throw; // nothing to mend: the fault is of another kind
            out = LibraryFile::Decoded{};
            simdjson::padded_string mended(m.mended);
            decodeInto(out, mended.data(), mended.size(), [](const char *) {});
        }
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace

LibraryFile::Decoded LibraryFile::decode(const QByteArray &text)
{
    if (text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING))
        return decodeBytes(text.constData(), size_t(text.size()), [](const char *) {});
    QByteArray padded;
    padded.reserve(text.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    padded.append(text);
    return decodeBytes(padded.constData(), size_t(padded.size()), [](const char *) {});
}

LibraryFile::Decoded LibraryFile::read(const QString &path)
{
    PaddedFile file;
    QString error;
    if (!file.open(path, &error))
        return {.error = error};
    if (file.size() == 0)
        return {};
    return decodeBytes(file.data(), file.size(), [&file](const char *at) { file.release(at); });
}

namespace {

// Records are encoded in runs on the pool, each into a writer of its own, and handed on in
// order: unpacking the descriptions would otherwise be most of the time. Runs are small
// enough that the few in flight hold little memory.
constexpr size_t encodeRun = 256;

struct EncodeRun : PoolRun {
    size_t from = 0;
    size_t to = 0;
    std::unique_ptr<JsonWriter> out;
};

void encodeRecords(const std::vector<const Video *> &videos, EncodeRun &run)
{
    thread_local QByteArray scratch;
    for (size_t i = run.from; i < run.to; ++i)
        videos[i]->toJson(*run.out, videos[i]->summary.utf8(scratch));
    if (scratch.capacity() > 64 * 1024)
        scratch = QByteArray();
}

// Encodes the library and hands its text to `put` in pieces, in order.
bool encodeTo(const std::vector<const Folder *> &folders, const std::vector<const Video *> &videos,
              const std::function<bool(std::string_view)> &put)
{
    JsonWriter w;
    w.startObject();
    w.key("app");
    w.string(QStringLiteral("Mivora"));
    w.key("version");
    w.integer(1);
    w.key("folders");
    w.startArray();
    for (const Folder *f : folders)
        f->toJson(w);
    w.endArray();
    w.key("videos");
    w.startArray();
    if (!w.drain(put))
        return false;

    // Runs no pool thread has started yet are encoded here (PoolRun).
    QThreadPool *pool = QThreadPool::globalInstance();
    const size_t inFlight = size_t(std::clamp(2 * pool->maxThreadCount(), 2, 32));
    std::deque<std::shared_ptr<EncodeRun>> ahead;
    std::vector<std::unique_ptr<JsonWriter>> spare;
    size_t next = 0;
    auto startRun = [&] {
        auto run = std::make_shared<EncodeRun>();
        run->from = next;
        run->to = std::min(videos.size(), next + encodeRun);
        next = run->to;
        if (spare.empty()) {
            run->out = std::make_unique<JsonWriter>(encodeRun * 3072);
        } else {
            run->out = std::move(spare.back());
            spare.pop_back();
        }
        run->out->resumeArray(run->from == 0);
        pool->start([run, &videos] { run->runOnPool([&] { encodeRecords(videos, *run); }); });
        ahead.push_back(std::move(run));
    };
    bool ok = true;
    while (ok && (next < videos.size() || !ahead.empty())) {
        while (ahead.size() < inFlight && next < videos.size())
            startRun();
        std::shared_ptr<EncodeRun> run = std::move(ahead.front());
        ahead.pop_front();
        run->take([&] { encodeRecords(videos, *run); });
        ok = run->out->drain(put);
        spare.push_back(std::move(run->out));
    }
    // On a failed write, the runs still in flight finish before the records may go.
    for (const auto &run : ahead)
        run->abandon();
    if (!ok)
        return false;
    w.endArray();
    w.endObject();
    return w.drain(put);
}

} // namespace

QByteArray LibraryFile::encode(const std::vector<const Folder *> &folders,
                               const std::vector<const Video *> &videos)
{
    // Growing the output buffer by doubling would copy a large library several times.
    size_t estimate = 256 + folders.size() * 256;
    for (const Video *v : videos) {
        estimate +=
            800 + size_t(v->summary.size()) +
            2 * size_t(v->title.size() + v->note.size() + v->aiSummary.size() + v->author.size());
    }
    QByteArray text;
    text.reserve(qsizetype(estimate));
    encodeTo(folders, videos, [&text](std::string_view piece) {
        text.append(piece.data(), qsizetype(piece.size()));
        return true;
    });
    return text;
}

bool LibraryFile::write(const QString &path, const std::vector<const Folder *> &folders,
                        const std::vector<const Video *> &videos, QString *error)
{
    return writeAtomically(
        path,
        [&](const std::function<bool(std::string_view)> &put) {
            return encodeTo(folders, videos, put);
        },
        error);
}

bool LibraryFile::writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    return writeAtomically(
        path,
        [&data](const std::function<bool(std::string_view)> &put) {
            return put(std::string_view(data.constData(), size_t(data.size())));
        },
        error);
}

bool LibraryFile::writeAtomically(
    const QString &path,
    const std::function<bool(const std::function<bool(std::string_view)> &put)> &produce,
    QString *error)
{
    const QString tmpPath = path + QStringLiteral(".tmp");
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = tmp.errorString();
        return false;
    }
    const bool written = produce([&tmp](std::string_view piece) {
        return tmp.write(piece.data(), qint64(piece.size())) == qint64(piece.size());
    });
    if (!written || !tmp.flush()) {
        *error = tmp.errorString();
        tmp.close();
        QFile::remove(tmpPath);
        return false;
    }
#ifdef Q_OS_WIN
    const bool synced = _commit(tmp.handle()) == 0;
#else
    const bool synced = ::fsync(tmp.handle()) == 0;
#endif
    if (!synced) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        tmp.close();
        QFile::remove(tmpPath);
        return false;
    }
    tmp.close();
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(tmpPath.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), ec);
    if (ec) {
        *error = QString::fromStdString(ec.message());
        QFile::remove(tmpPath);
        return false;
    }
    return true;
}

QString LibraryFile::keepUnreadable(const QString &path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                   QStringLiteral(".unreadable-") + stamp + QLatin1Char('.') + info.suffix();
    for (int n = 2; QFile::exists(copy); ++n) {
        copy = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
               QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n) +
               QLatin1Char('.') + info.suffix();
    }
    return QFile::copy(path, copy) ? copy : QString();
}
