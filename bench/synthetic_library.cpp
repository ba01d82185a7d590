/*
 * Builds a library of made-up videos and folders in memory and encodes it in the application's own
 * file format, for benchmarks that need many items. One seeded generator is passed through all the
 * helpers, so the same seed gives the same random choices in the same order. Adding, removing or
 * moving a draw therefore changes everything generated after it. Dates count back from the current
 * time, so the encoded bytes still differ between runs.
 */
#include "synthetic_library.h"

#include "data/library_file.h"

#include <QFile>
#include <QRandomGenerator>

namespace {
// Folder rules index this list up to words[27], so it must keep at least 28 entries. Changing its
// length also changes what a seed produces.
const char *words[] = {"монтаж",     "переход",  "свет",      "камера",  "цвет",   "grading",
                       "transition", "tutorial", "музыка",    "клип",    "горы",   "путешествие",
                       "recipe",     "обзор",    "как",       "снять",   "кино",   "vlog",
                       "interview",  "ai",       "нейросеть", "glitch",  "motion", "titles",
                       "davinci",    "premiere", "after",     "effects", "за",     "минуту",
                       "лучший",     "new"};
const char *authors[] = {"Studio Ink",   "Кино на кухне", "Motion Lab", "Алиса Свет",
                         "travelwithme", "Color Theory",  "DJ Nord",    "Мастерская монтажа"};

QString sentence(QRandomGenerator &rng, int wordsCount)
{
    QString s;
    for (int i = 0; i < wordsCount; ++i) {
        if (i)
            s += QLatin1Char(' ');
        s += QString::fromUtf8(words[rng.bounded(int(std::size(words)))]);
    }
    return s;
}

// Uses one draw per character. The alphabet has 26 + 26 + 10 + 2 = 64 characters, so bounded(64)
// reaches each of them but not the terminating null.
QString token(QRandomGenerator &rng, int length, bool digitsOnly = false)
{
    static const char alnum[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    QString s;
    for (int i = 0; i < length; ++i)
        s += QLatin1Char(digitsOnly ? char('0' + rng.bounded(10)) : alnum[rng.bounded(64)]);
    return s;
}

QString link(QRandomGenerator &rng, int i)
{
    // The item's index picks the service, so the mix is even whatever the seed: items 0 and 16
    // both get the first form, and item 15 falls to the default. Only the identifiers are random.
    switch (i % 16) {
    case 0:
        return QStringLiteral("https://www.youtube.com/watch?v=") + token(rng, 11);
    case 1:
        return QStringLiteral("https://www.instagram.com/reel/") + token(rng, 11) + u'/';
    case 2:
        return QStringLiteral("https://www.tiktok.com/@user/video/") + token(rng, 19, true);
    case 3:
        return QStringLiteral("https://vimeo.com/") + token(rng, 9, true);
    case 4:
        return QStringLiteral("https://x.com/user/status/") + token(rng, 19, true);
    case 5:
        return QStringLiteral("https://www.facebook.com/watch/?v=") + token(rng, 15, true);
    case 6:
        return QStringLiteral("https://vk.com/video-") + token(rng, 8, true) + u'_' +
               token(rng, 9, true);
    case 7:
        return QStringLiteral("https://rutube.ru/video/") + token(rng, 32, true) + u'/';
    case 8:
        return QStringLiteral("https://www.twitch.tv/videos/") + token(rng, 10, true);
    case 9:
        return QStringLiteral("https://www.pinterest.com/pin/") + token(rng, 18, true) + u'/';
    case 10:
        return QStringLiteral("https://www.reddit.com/r/videos/comments/") + token(rng, 7) +
               QStringLiteral("/title/");
    case 11:
        return QStringLiteral("https://t.me/channel/") + token(rng, 5, true);
    case 12:
        return QStringLiteral("https://dzen.ru/video/watch/") + token(rng, 24);
    case 13:
        return QStringLiteral("https://www.threads.net/@user/post/") + token(rng, 11);
    case 14:
        return QStringLiteral("https://www.dailymotion.com/video/x") + token(rng, 6);
    default:
        return QStringLiteral("https://blog.example.com/posts/") + token(rng, 12);
    }
}
} // namespace

QByteArray syntheticLibrary(int items, unsigned seed, std::vector<SyntheticThumbnail> *thumbnails)
{
    QRandomGenerator rng(seed);
    std::vector<std::unique_ptr<Folder>> folders;
    for (int f = 0; f < 10; ++f) {
        auto folder = std::make_unique<Folder>(sentence(rng, 2), f);
        // Every third word, so that no two folders share a keyword: folder 2 gets words[6],
        // "transition", and folder 9 gets words[27].
        folder->autoKeywords = {QString::fromUtf8(words[f * 3])};
        folder->autoCategories = {QStringLiteral("sound")};
        folders.push_back(std::move(folder));
    }
    std::vector<std::unique_ptr<Video>> videos;
    videos.reserve(size_t(items));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < items; ++i) {
        // Each item is one minute older than the one before, so item 1440 is a day old. The
        // product needs 64 bits, because a 32-bit int would overflow from item 35,792 on.
        const QDateTime created = QDateTime::fromMSecsSinceEpoch(now - qint64(i) * 60'000, Qt::UTC);
        const QString thumbnail =
            thumbnails ? QStringLiteral("https://img.example.com/thumbs/%1.jpg").arg(i)
                       : QStringLiteral("https://i.ytimg.com/vi/x/hqdefault.jpg");
        auto v = std::make_unique<Video>(link(rng, i), thumbnail,
                                         VideoInit{.createdAt = created, .updatedAt = created});
        // Appended in item order, without clearing what the caller already had in the vector. No
        // random draw depends on thumbnails, so asking for them leaves the other random choices
        // unchanged.
        if (thumbnails)
            thumbnails->push_back({thumbnail, v->gridAspect()});
        v->title = sentence(rng, 3 + rng.bounded(8));
        v->author = QString::fromUtf8(authors[rng.bounded(int(std::size(authors)))]);
        v->authorUrl = QStringLiteral("https://www.youtube.com/@") + token(rng, 8);
        v->summary = sentence(rng, rng.bounded(300)); // 0–3 KB of mixed Cyrillic and Latin
        if (rng.bounded(4) == 0)
            v->note = sentence(rng, 6) + QStringLiteral(" на 0:42");
        // Zero to three tags, drawn independently, so an item can carry the same one twice.
        for (int t = rng.bounded(4); t > 0; --t)
            v->tags.append(QString::fromUtf8(words[rng.bounded(int(std::size(words)))]));
        v->duration = rng.bounded(4000);
        v->metadataState = MetadataState::ready;
        v->categoryName = QStringLiteral("editing");
        v->publishedAt = created.addDays(-3);
        v->classifiedAt = created;
        // About one item in three goes into a folder, and into one at most. The bound must match
        // the number of folders made above.
        if (rng.bounded(3) == 0)
            v->folderIds.append(folders[size_t(rng.bounded(10))]->id);
        videos.push_back(std::move(v));
    }
    // The encoder gets plain pointers; folders and videos keep ownership and must live until
    // encode returns.
    std::vector<const Folder *> f;
    for (const auto &x : folders)
        f.push_back(x.get());
    std::vector<const Video *> v;
    for (const auto &x : videos)
        v.push_back(x.get());
    return LibraryFile::encode(f, v);
}

QString writeSyntheticLibrary(const QString &path, int items)
{
    // Replaces any file already at path. A failed open or write ends the program through qFatal,
    // so callers have no error to check.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(syntheticLibrary(items)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
