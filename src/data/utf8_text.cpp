#include "data/utf8_text.h"

#include <QStringEncoder>

#include <zstd.h>

namespace {
// Fast and still about as small as the slower levels on texts of a few kilobytes.
constexpr int compressionLevel = 1;

// One context per thread: the loader compresses on the pool, and search folds read on its
// own threads.
struct ZstdContexts {
    ZSTD_CCtx *compress = ZSTD_createCCtx();
    ZSTD_DCtx *decompress = ZSTD_createDCtx();
    ZstdContexts()
    {
        // Set once: every text is one frame made with the same parameters.
        ZSTD_CCtx_setParameter(compress, ZSTD_c_compressionLevel, compressionLevel);
    }
    // Reused between texts, and let go after a very long one.
    QByteArray packed;
    QByteArray plain;
    ~ZstdContexts()
    {
        ZSTD_freeCCtx(compress);
        ZSTD_freeDCtx(decompress);
    }
};

ZstdContexts &zstd()
{
    thread_local ZstdContexts contexts;
    return contexts;
}

void release(QByteArray &scratch)
{
    if (scratch.capacity() > 64 * 1024)
        scratch = QByteArray();
}

// Unpacks a frame this class made into `out` (sized to the frame's content).
void unpack(const QByteArray &frame, QByteArray &out)
{
    const unsigned long long size = ZSTD_getFrameContentSize(frame.constData(), frame.size());
    Q_ASSERT(size != ZSTD_CONTENTSIZE_UNKNOWN && size != ZSTD_CONTENTSIZE_ERROR);
    out.resize(qsizetype(size));
    const size_t n = ZSTD_decompressDCtx(zstd().decompress, out.data(), out.size(),
                                         frame.constData(), frame.size());
    if (ZSTD_isError(n)) {
        qWarning("Utf8Text: a compressed text did not unpack: %s", ZSTD_getErrorName(n));
        out.clear();
    }
}
} // namespace

Utf8Text::Utf8Text(const QString &text)
{
    // Qt's encoder, as the library file's writer has always used for UTF-16: a lone
    // surrogate becomes what it always became there (toUtf8 would make it '?').
    QByteArray &utf8 = zstd().plain;
    utf8.resize(text.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8);
    char *end = encoder.appendToBuffer(utf8.data(), text);
    keep({utf8.constData(), size_t(end - utf8.data())});
    release(utf8);
}

Utf8Text Utf8Text::fromUtf8(std::string_view utf8)
{
    Utf8Text text;
    text.keep(utf8);
    return text;
}

qsizetype Utf8Text::size() const
{
    return _compressed ? qsizetype(ZSTD_getFrameContentSize(_bytes.constData(), _bytes.size()))
                       : _bytes.size();
}

void Utf8Text::keep(std::string_view utf8)
{
    if (qsizetype(utf8.size()) >= CompressFrom) {
        ZstdContexts &z = zstd();
        z.packed.resize(qsizetype(ZSTD_compressBound(utf8.size())));
        const size_t n =
            ZSTD_compress2(z.compress, z.packed.data(), z.packed.size(), utf8.data(), utf8.size());
        // Kept plain unless it saves at least an eighth.
        const bool worth = !ZSTD_isError(n) && n < utf8.size() - utf8.size() / 8;
        if (worth) {
            _bytes = QByteArray(z.packed.constData(), qsizetype(n));
            _compressed = true;
        }
        release(z.packed);
        if (worth)
            return;
    }
    _bytes = QByteArray(utf8.data(), qsizetype(utf8.size()));
    _compressed = false;
}

QString Utf8Text::toString() const
{
    if (!_compressed)
        return QString::fromUtf8(_bytes);
    QByteArray &plain = zstd().plain;
    unpack(_bytes, plain);
    QString text = QString::fromUtf8(plain);
    release(plain);
    return text;
}

QByteArray Utf8Text::utf8() const
{
    if (!_compressed)
        return _bytes;
    QByteArray plain;
    unpack(_bytes, plain);
    return plain;
}

std::string_view Utf8Text::utf8(QByteArray &scratch) const
{
    if (_compressed) {
        unpack(_bytes, scratch);
        return {scratch.constData(), size_t(scratch.size())};
    }
    return {_bytes.constData(), size_t(_bytes.size())};
}

bool operator==(const Utf8Text &a, const Utf8Text &b)
{
    // Whether and how a text is compressed follows from its bytes alone, so equal texts are
    // kept alike.
    return a._compressed == b._compressed && a._bytes == b._bytes;
}
