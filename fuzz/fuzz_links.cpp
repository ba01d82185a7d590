// Feeds arbitrary text and links to every link operation. Besides crashes and
// sanitizer reports, it stops on results that break the operations' promises.

#include "core/link_parser.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkUrl(const QUrl &uri, int seconds)
{
    const auto identity = LinkParser::identify(uri);
    if (identity) {
        check(identity->source != Source::web);
        check(!identity->id.isEmpty());
        check(identity->key().startsWith(Sources::name(identity->source) + u':'));
    }
    (void)LinkParser::normalize(uri);
    check(!LinkParser::canonicalKey(uri).isEmpty());
    (void)LinkParser::needsResolution(uri);
    (void)LinkParser::isVertical(uri);
    if (const auto thumb = LinkParser::youTubeThumbnail(uri))
        check(identity && identity->source == Source::youtube);
    if (const auto embed = LinkParser::embedUrl(uri, seconds))
        check(identity && embed->isValid());
    check(LinkParser::urlAt(uri, 0) == uri);
    (void)LinkParser::urlAt(uri, seconds);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A leading 0xFF (never part of UTF-8) reads the rest as raw UTF-16, which
    // is the only way to reach broken surrogate pairs.
    QString text;
    if (size > 0 && data[0] == 0xFF) {
        text.resize(qsizetype((size - 1) / 2));
        if (!text.isEmpty())
            std::memcpy(text.data(), data + 1, size_t(text.size()) * sizeof(QChar));
    } else {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    const int seconds = int(size % 200) - 20;

    const QList<QUrl> found = LinkParser::urls(text);
    for (const QUrl &uri : found) {
        check(uri.scheme() == u"http" || uri.scheme() == u"https");
        check(uri.host().contains(u'.'));
        checkUrl(uri, seconds);
    }
    const auto first = LinkParser::firstUrl(text);
    check(first.has_value() == !found.isEmpty());
    checkUrl(QUrl(text, QUrl::TolerantMode), seconds);
    checkUrl(QUrl(text, QUrl::StrictMode), seconds);

    for (const QString &tag : LinkParser::hashtags(text)) {
        check(!tag.isEmpty() && !tag.contains(u'#'));
        check(tag == tag.toLower());
    }
    for (const Timecode &t : LinkParser::timecodes(text)) {
        check(t.seconds >= 0);
        check(t.label.contains(u':'));
    }
    return 0;
}
