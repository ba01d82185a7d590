// Arbitrary bytes read as a web page's meta tags and title.

#include "services/metadata_page.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Metadata m = MetadataPage::read(QUrl(QStringLiteral("https://example.com/a/page")), html);
    // What a page offers is trimmed and never empty; ratios and durations are positive.
    for (const auto *text : {&m.title, &m.description, &m.author}) {
        if (*text)
            check(!(*text)->isEmpty() && **text == (*text)->trimmed());
    }
    if (m.aspectRatio)
        check(*m.aspectRatio > 0);
    if (m.duration)
        check(*m.duration > 0 && std::isfinite(*m.duration));
    (void)MetadataPage::unescape(html);
    return 0;
}
