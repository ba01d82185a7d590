#include "data/library_file.h"

#include "data/json_mend.h"

#include "data/json_io.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <simdjson.h>

#include <cctype>
#include <filesystem>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
LibraryFile::Decoded decodeBytes(const char *data, size_t size, bool padded);

bool blank(const char *data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (!std::isspace(static_cast<unsigned char>(data[i])))
            return false;
    }
    return true;
}
} // namespace

LibraryFile::Decoded LibraryFile::decode(const QByteArray &text)
{
    const bool padded = text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    return decodeBytes(text.constData(), size_t(text.size()), padded);
}

LibraryFile::Decoded LibraryFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.error = file.errorString()};
    const qint64 size = file.size();
    // A mapping is readable up to the end of its last page: when that leaves room for the
    // parser's padding, parse the mapped file in place and skip a copy of the whole file.
    const qint64 page = 4096;
    if (size > 0 && page - size % page >= qint64(simdjson::SIMDJSON_PADDING)) {
        if (const uchar *mapped = file.map(0, size)) {
            const auto *data = reinterpret_cast<const char *>(mapped);
            Decoded out = blank(data, size_t(size)) ? Decoded{} : decodeBytes(data, size_t(size), true);
            file.unmap(const_cast<uchar *>(mapped));
            return out;
        }
    }
    QByteArray text;
    text.reserve(qsizetype(size) + qsizetype(simdjson::SIMDJSON_PADDING));
    text.resize(qsizetype(size));
    if (file.read(text.data(), size) != size)
        return {.error = file.errorString()};
    if (blank(text.constData(), size_t(text.size())))
        return {};
    return decode(text);
}

namespace {
LibraryFile::Decoded decodeBytes(const char *data, size_t size, bool padded)
{
    LibraryFile::Decoded out;
    try {
        const std::string_view text = JsonMend::withoutBom(std::string_view(data, size));
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        simdjson::padded_string mended;
        if (auto err = parser.parse(text.data(), text.size(), !padded).get(root)) {
            // Mend what loses nothing (numbers out of range, lone surrogates) and try again.
            JsonMend::Result m = JsonMend::mend(text);
            if (!m.ok) {
                out.error = QStringLiteral("%1 (line %2, column %3)")
                                .arg(QString::fromUtf8(simdjson::error_message(err)))
                                .arg(m.line)
                                .arg(m.column);
                return out;
            }
            mended = simdjson::padded_string(m.mended);
            if (auto again = parser.parse(mended).get(root)) {
                out.error = QString::fromUtf8(simdjson::error_message(again));
                return out;
            }
        }
        simdjson::dom::object top;
        if (root.get_object().get(top) != simdjson::SUCCESS) {
            out.error = QStringLiteral("the top level is not an object");
            return out;
        }
        auto array = [&top](const char *key) -> std::optional<simdjson::dom::array> {
            simdjson::dom::element e;
            simdjson::dom::array a;
            if (top.at_key(key).get(e) != simdjson::SUCCESS || e.is_null())
                return std::nullopt;
            if (e.get_array().get(a) != simdjson::SUCCESS)
                throw JsonTypeError(QString::fromLatin1(key));
            return a;
        };
        if (const auto folders = array("folders")) {
            out.folders.reserve(folders->size());
            for (simdjson::dom::element e : *folders) {
                simdjson::dom::object o;
                if (e.get_object().get(o) == simdjson::SUCCESS)
                    out.folders.push_back(std::make_unique<Folder>(Folder::fromJson(o)));
            }
        }
        if (const auto videos = array("videos")) {
            out.videos.reserve(videos->size());
            for (simdjson::dom::element e : *videos) {
                simdjson::dom::object o;
                if (e.get_object().get(o) != simdjson::SUCCESS)
                    continue;
                if (auto v = Video::fromJson(o))
                    out.videos.push_back(std::make_unique<Video>(std::move(*v)));
            }
        }
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}
} // namespace

QByteArray LibraryFile::encode(const std::vector<const Folder *> &folders,
                               const std::vector<const Video *> &videos)
{
    // Growing the output buffer by doubling would copy a large library several times.
    size_t estimate = 256 + folders.size() * 256;
    for (const Video *v : videos) {
        estimate += 800 + 2 * size_t(v->title.size() + v->summary.size() + v->note.size() +
                                     v->aiSummary.size() + v->author.size());
    }
    JsonWriter w(estimate);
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
    for (const Video *v : videos)
        v->toJson(w);
    w.endArray();
    w.endObject();
    return w.take();
}

bool LibraryFile::writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    const QString tmpPath = path + QStringLiteral(".tmp");
    QFile tmp(tmpPath);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = tmp.errorString();
        return false;
    }
    if (tmp.write(data) != data.size() || !tmp.flush()) {
        *error = tmp.errorString();
        tmp.close();
        QFile::remove(tmpPath);
        return false;
    }
#ifdef Q_OS_WIN
    _commit(tmp.handle());
#else
    ::fsync(tmp.handle());
#endif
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
