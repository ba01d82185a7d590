// Arbitrary bytes read as a service's JSON answer (oEmbed, Dailymotion, Rutube) and as a
// YouTube watch page.

#include "services/metadata_readers.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkTexts(const Metadata &m)
{
    for (const auto *text : {&m.title, &m.description, &m.author}) {
        if (*text)
            check(!(*text)->isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QJsonObject> answer = MetadataReaders::jsonObject(body, &error);
    check(!answer || error.isEmpty());
    if (answer) {
        // A member of the wrong type is a failed step, reported by an exception.
        for (auto read : {MetadataReaders::oEmbed, MetadataReaders::dailymotion,
                          MetadataReaders::rutube}) {
            try {
                checkTexts(read(*answer));
            } catch (const std::runtime_error &) {
            }
        }
    }
    checkTexts(MetadataReaders::youTubePage(QString::fromUtf8(body)));
    return 0;
}
