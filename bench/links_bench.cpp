// Link finding over a large chat log and canonical keys over many links.
// Goals on one core: urls >= 50 MB/s of text, canonicalKey >= 300,000 links/s.
// A hostile line of 50 MB, read as one link or searched as text: a few seconds.

#include "core/link_parser.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Test data for the benchmarks, drawn from one seeded engine. A fixed seed gives the same data on
// each run of a build, but adding, removing or reordering draws changes everything generated after
// that point, so timings from before and after such a change are not comparable.
class Gen {
public:
    explicit Gen(unsigned seed) : m_rng(seed) {}

    // Both ends are inclusive and lo must not exceed hi: number(0, 19) can give 20 values.
    int number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    // N is deduced from the array itself, so lists can grow or shrink without a size to update.
    // The result refers into the array and lives as long as it does.
    template <typename T, std::size_t N> const T &pick(const T (&items)[N])
    {
        return items[std::size_t(number(0, int(N) - 1))];
    }

    QString chars(const char *alphabet, int n)
    {
        // The length is in bytes and each byte becomes one character, so the alphabet must be
        // plain ASCII and not empty.
        const int size = int(qstrlen(alphabet));
        QString s;
        for (int i = 0; i < n; ++i)
            s += QLatin1Char(alphabet[number(0, size - 1)]);
        return s;
    }
    QString token(int n)
    {
        return chars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-", n);
    }
    QString alnum(int n) { return chars("abcdefghijklmnopqrstuvwxyz0123456789", n); }
    // The first digit is 1 to 9, so an id never starts with zero and has exactly n digits:
    // digits(2) gives 10 to 99. It is built as text, so digits(19) cannot overflow an integer.
    QString digits(int n) { return QString::number(number(1, 9)) + chars("0123456789", n - 1); }
    QString hex(int n) { return chars("0123456789abcdef", n); }

    // One link of any service, written the way people share them.
    QString link()
    {
        // Each value has a 5% share. Cases 16 and 17 share a body, which gives unknown sites 10%,
        // and 18 together with the default (19) gives redirect wrappers another 10%.
        switch (number(0, 19)) {
        case 0:
            return "https://www.youtube.com/watch?v=" + token(11) +
                   (chance(0.5) ? "&t=" + digits(2) + "s" : "");
        case 1:
            return "https://youtu.be/" + token(11) + "?si=" + token(16);
        case 2:
            return "https://www.instagram.com/reel/" + token(11) + "/?igsh=" + token(12);
        case 3:
            return chance(0.5) ? "https://www.tiktok.com/@" + alnum(8) + "/video/" + digits(19) +
                                     "?is_from_webapp=1"
                               : "https://vm.tiktok.com/ZM" + token(7) + "/";
        case 4:
            return "https://vimeo.com/" + digits(9) + (chance(0.3) ? "/" + hex(10) : "");
        case 5:
            return (chance(0.5) ? "https://x.com/" : "https://twitter.com/") + alnum(7) +
                   "/status/" + digits(19);
        case 6:
            return chance(0.5) ? "https://www.facebook.com/watch/?v=" + digits(15)
                               : "https://fb.watch/" + token(9) + "/";
        case 7:
            return (chance(0.5) ? "https://vk.com/video-" : "https://vkvideo.ru/clip-") +
                   digits(8) + "_" + digits(9);
        case 8:
            return "https://rutube.ru/video/" + hex(32) + "/";
        case 9:
            return chance(0.5) ? "https://clips.twitch.tv/" + token(20)
                               : "https://www.twitch.tv/videos/" + digits(10);
        case 10:
            return chance(0.5) ? "https://www.pinterest.com/pin/" + digits(18) + "/"
                               : "https://pin.it/" + token(9);
        case 11:
            return "https://www.reddit.com/r/" + alnum(6) + "/comments/" + alnum(6) + "/" +
                   alnum(10) + "/";
        case 12:
            return "https://t.me/" + alnum(8) + "/" + digits(4);
        case 13:
            return "https://dzen.ru/video/watch/" + hex(24);
        case 14:
            return "https://www.threads.net/@" + alnum(8) + "/post/" + token(11);
        case 15:
            return "https://www.dailymotion.com/video/x" + alnum(6);
        case 16:
        case 17:
            // A random host outside the known services. The query holds a tracking parameter and
            // then b before a, so its keys arrive unsorted.
            return "https://" + alnum(number(4, 12)) + ".com/" + alnum(6) + "/" + alnum(8) +
                   "?utm_source=tg&b=" + digits(2) + "&a=" + alnum(3);
        case 18:
            // The inner link comes from a recursive call and may itself be a wrapper. One draw in
            // ten wraps, so about 1% of links are wrapped at least twice and the recursion soon
            // ends. The inner link is encoded because its own & would otherwise run into the outer
            // &h= parameter.
            return "https://l.facebook.com/l.php?u=" + QueryMap::encodeComponent(link()) + "&h=AT" +
                   token(10);
        default:
            return (chance(0.5) ? "https://www.google.com/url?q=" : "https://vk.com/away.php?to=") +
                   QueryMap::encodeComponent(link());
        }
    }

    // A link without scheme, as typed by hand.
    QString bareLink()
    {
        switch (number(0, 4)) {
        case 0:
            return "youtu.be/" + token(11);
        case 1:
            return "www.youtube.com/shorts/" + token(11);
        case 2:
            return "vk.com/video-" + digits(6) + "_" + digits(9);
        case 3:
            return "t.me/" + alnum(7) + "/" + digits(3);
        default:
            return "dai.ly/x" + alnum(6);
        }
    }

    QString chatLine()
    {
        static const char *names[] = {"Аня", "Dmitry", "Оля", "Max", "Катя", "Ivan"};
        static const char *words[] = {
            "привет",  "смотри",   "вот",   "монтаж", "переход", "цветокоррекция",
            "кстати",  "очень",    "круто", "завтра", "видео",   "ролик",
            "ссылка",  "the",      "edit",  "look",   "this",    "color",
            "grading", "tutorial", "nice",  "music",  "звук",    "свет",
            "камера",  "сегодня",  "😀",     "🔥",      "ok",      "да",
            "нет",     "file.txt", "v1.2",  "e-mail", "ahead",
        };
        // Near misses for the link search: hashtags, timecodes, a mail address, a lone "www" or
        // "http", and a zero-width space inside a word.
        static const char *noise[] = {
            "#монтаж",        "#Edit",    "1:23",      "12:04:33", "mail@example.com",
            "http без точки", "(скобки)", "«кавычки»", "…",        "5.0",
            "10:30",          "www",      "a\u200Bb",
        };
        QString line = QString::fromUtf8(pick(names)) + ": ";
        const int words_ = number(6, 20);
        for (int i = 0; i < words_; ++i) {
            if (i)
                line += u' ';
            if (chance(0.08))
                line += QString::fromUtf8(pick(noise));
            else
                line += QString::fromUtf8(pick(words));
        }
        // 60% of lines carry a link: 48% of all lines one with a scheme and 12% a bare one.
        if (chance(0.6)) {
            const QString l = chance(0.8) ? link() : bareLink();
            // Three links in four have punctuation right behind them: a quarter ")", a quarter
            // "»." and half of the remaining half "!". The search has to find where the link ends.
            switch (number(0, 3)) {
            case 0:
                line += " (" + l + ")";
                break;
            case 1:
                line += " «" + l + "».";
                break;
            default:
                line += ' ' + l + (chance(0.5) ? "!" : "");
            }
        }
        return line + u'\n';
    }

private:
    std::mt19937 m_rng;
};

struct ChatLog {
    QString text;
    // Size of the same text in UTF-8, which is what throughput is counted in. QString holds
    // UTF-16, where a Cyrillic letter is one unit but two bytes in UTF-8, so text.size() would
    // understate it.
    qsizetype utf8Bytes = 0;
};

const ChatLog &chatLog()
{
    // Built on the first call and kept for the whole run. Callers fetch it before their timing
    // loop, so generation is not measured.
    static const ChatLog log = [] {
        Gen gen(7);
        ChatLog l;
        // Stops after the line that crosses 10 MiB, so the text always ends with a whole line and
        // is slightly larger than the limit.
        while (l.utf8Bytes < 10 * 1024 * 1024) {
            const QString line = gen.chatLine();
            l.text += line;
            l.utf8Bytes += line.toUtf8().size();
        }
        return l;
    }();
    return log;
}

const QList<QUrl> &links()
{
    // One list shared by canonicalKey, eachOperation and facts, so their rates refer to the same
    // links.
    static const QList<QUrl> list = [] {
        Gen gen(11);
        QList<QUrl> l;
        l.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            l.append(QUrl(gen.link()));
        return l;
    }();
    return list;
}

void urls(benchmark::State &state)
{
    const ChatLog &log = chatLog();
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<QUrl> result = LinkParser::urls(log.text);
        found = result.size();
        benchmark::DoNotOptimize(result);
    }
    // Turns the time into bytes per second. At the goal of 50 MB/s, one pass over about 10.5 MB
    // takes some 0.21 s.
    state.SetBytesProcessed(int64_t(state.iterations()) * log.utf8Bytes);
    state.counters["links"] = double(found);
    state.counters["chars_per_link"] = double(log.text.size()) / double(found);
}
BENCHMARK(urls)->Unit(benchmark::kMillisecond)->MinTime(3);

void canonicalKey(benchmark::State &state)
{
    const QList<QUrl> &list = links();
    for (auto _ : state) {
        for (const QUrl &u : list)
            benchmark::DoNotOptimize(LinkParser::canonicalKey(u));
    }
    // One item is one link, so the reported rate compares directly with the goal: 300,000 links/s
    // means a pass over the 100,000 links in about 0.33 s.
    state.SetItemsProcessed(int64_t(state.iterations()) * list.size());
}
BENCHMARK(canonicalKey)->Unit(benchmark::kMillisecond)->MinTime(3);

// Every operation a new item's link goes through (the library, the sorter, the cards).
void eachOperation(benchmark::State &state)
{
    const QList<QUrl> &list = links();
    for (auto _ : state) {
        for (const QUrl &u : list) {
            benchmark::DoNotOptimize(LinkParser::normalize(u));
            benchmark::DoNotOptimize(LinkParser::canonicalKey(u));
            benchmark::DoNotOptimize(Sources::detect(u));
            benchmark::DoNotOptimize(LinkParser::identify(u));
            benchmark::DoNotOptimize(LinkParser::needsResolution(u));
            benchmark::DoNotOptimize(LinkParser::isVertical(u));
            benchmark::DoNotOptimize(LinkParser::youTubeThumbnail(u));
            benchmark::DoNotOptimize(LinkParser::embedUrl(u));
        }
    }
    // An item here is a link taken through all eight calls, not a single call.
    state.SetItemsProcessed(int64_t(state.iterations()) * list.size());
}
BENCHMARK(eachOperation)->Unit(benchmark::kMillisecond)->MinTime(3);

void facts(benchmark::State &state)
{
    const QList<QUrl> &list = links();
    for (auto _ : state) {
        for (const QUrl &u : list)
            benchmark::DoNotOptimize(LinkParser::facts(u));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * list.size());
}
BENCHMARK(facts)->Unit(benchmark::kMillisecond)->MinTime(3);

// A line of 50 MB in the shapes a hostile text takes.
QString hugeLine(int64_t shape)
{
    // Counted in UTF-16 units, so a line takes about 100 MB of memory.
    constexpr qsizetype size = 50'000'000;
    switch (shape) {
    case 0: // one host of millions of dots
        return QStringLiteral("https://") + QStringLiteral("a.").repeated(size / 2) +
               QStringLiteral("com/");
    case 1: // a path of millions of segments
        return QStringLiteral("https://www.youtube.com/") +
               QStringLiteral("p/").repeated(size / 2) + QStringLiteral("watch?v=dQw4w9WgXcQ");
    case 2: { // a query of millions of distinct keys
        QString q = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ&");
        // The loop checks the size before appending, so the last key can overshoot. Keys reach
        // seven digits, at most 11 characters each with "k" and "=1&", which the 16 spare units
        // cover without a reallocation.
        q.reserve(size + 16);
        for (int i = 0; q.size() < size; ++i)
            q += u'k' + QString::number(i) + QStringLiteral("=1&");
        return q;
    }
    // 892,857 repeats of two links, about 1.8 million links in all.
    default: // a million links
        return QStringLiteral("https://youtu.be/dQw4w9WgXcQ?t=1 https://example.com/a?b=1 ")
            .repeated(size / 56);
    }
}

// The line read as one link, with what `mivora-cli url` asks of it.
void hugeLink(benchmark::State &state)
{
    // Built outside the loop, so only parsing and the calls on the link are timed.
    const QString line = hugeLine(state.range(0));
    for (auto _ : state) {
        const QUrl u(line, QUrl::TolerantMode);
        benchmark::DoNotOptimize(u.toString(QUrl::FullyEncoded));
        benchmark::DoNotOptimize(LinkParser::normalize(u).toString(QUrl::FullyEncoded));
        benchmark::DoNotOptimize(LinkParser::canonicalKey(u));
        benchmark::DoNotOptimize(Sources::detect(u));
        benchmark::DoNotOptimize(LinkParser::identify(u));
        benchmark::DoNotOptimize(LinkParser::needsResolution(u));
        benchmark::DoNotOptimize(LinkParser::isVertical(u));
        benchmark::DoNotOptimize(LinkParser::youTubeThumbnail(u));
        benchmark::DoNotOptimize(LinkParser::embedUrl(u));
    }
}
// A single pass can take seconds, so the iteration count is fixed at one instead of being grown to
// a minimum time. Each shape runs twice to show the spread.
BENCHMARK(hugeLink)
    ->ArgName("shape")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

// The line searched as text, with what `mivora-cli text` asks of it.
void hugeText(benchmark::State &state)
{
    const QString line = hugeLine(state.range(0));
    for (auto _ : state) {
        // The list lives until the end of the iteration, so freeing it is part of the measured
        // time.
        const QList<QUrl> found = LinkParser::urls(line);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(LinkParser::firstUrl(line));
        benchmark::DoNotOptimize(LinkParser::hashtags(line));
        benchmark::DoNotOptimize(LinkParser::timecodes(line));
    }
}
// The shape argument selects the case in hugeLine; 3 reaches its default branch.
BENCHMARK(hugeText)
    ->ArgName("shape")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);

} // namespace
