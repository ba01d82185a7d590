/*
 * Answers image requests from the disk cache, or downloads, saves and then decodes the picture. A
 * request makes a job and a response; load() looks for the file on the pool, and a miss goes back
 * to the provider's thread, where fetch() joins or starts a download. downloaded() has the body
 * written on the pool, and written() gives it to a decode task for each waiting job. _downloads
 * has no lock, so these steps return to the provider's thread before they touch it. Results and
 * errors reach the reader through Job::finish().
 */
#include "ui/cards/thumbnail_provider.h"

#include "services/http_client.h"
#include "ui/cards/thumbnail_cache.h"

#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace ThumbnailLoad {

class Response;

// One request for one picture at one size. The response belongs to the image reader's
// thread and may go away at any time; the work holds the job, never the response.
struct Job {
    QString url;
    QSize size;
    // Atomic because cancel() sets it without the mutex while a worker may be reading it.
    std::atomic_bool cancelled{false};
    // Guards response and done, which the workers and the response's destructor both reach.
    QMutex mutex;
    Response *response = nullptr;
    bool done = false;

    void finish(const QImage &image, const QString &error);
};

class Response : public QQuickImageResponse {
public:
    explicit Response(std::shared_ptr<Job> job) : _job(std::move(job)) { _job->response = this; }
    // Waits for a finish() under way, then clears the pointer so that a later one does nothing.
    ~Response() override
    {
        QMutexLocker lock(&_job->mutex);
        _job->response = nullptr;
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(image);
    }
    QString errorString() const override { return error; }
    void cancel() override { _job->cancelled = true; }

    QImage image;
    QString error;

private:
    std::shared_ptr<Job> _job;
};

// Gives the result to the response if it still exists; the first call wins and later ones are
// ignored. The lock is kept through the signal, because the destructor needs the same lock and so
// cannot take the response away between the check and the emit.
void Job::finish(const QImage &image, const QString &error)
{
    QMutexLocker lock(&mutex);
    if (!response || done)
        return;
    done = true;
    response->image = image;
    // A null picture without a message still counts as an error, so the reader never takes it for
    // a success.
    response->error = error.isEmpty() && image.isNull() ? QStringLiteral("No image") : error;
    // The reader listens on its own thread, so this is delivered there, after these writes.
    Q_EMIT response->finished();
}

} // namespace ThumbnailLoad

using ThumbnailLoad::Job;

namespace {
const QString cancelled = QStringLiteral("Cancelled");
}

// Half the ideal thread count, kept within 1 to 4: 6 gives 3, 16 gives 4, and 1, whose half is 0,
// still gives 1.
ThumbnailProvider::ThumbnailProvider()
{
    // Decoding is the heavy part; a few threads keep the interface's cores free.
    _pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

ThumbnailProvider::~ThumbnailProvider()
{
    // The pool's tasks use this object, so they must end before its members go. Jobs still waiting
    // for a download are then finished as cancelled.
    _pool.waitForDone();
    for (Download &d : _downloads) {
        for (const JobPtr &job : d.waiting)
            job->finish({}, cancelled);
    }
}

QQuickImageResponse *ThumbnailProvider::requestImageResponse(const QString &id,
                                                             const QSize &requestedSize)
{
    auto job = std::make_shared<Job>();
    // The decoded address is the key for both the file name and the download, so differently
    // encoded ids of one address share them.
    job->url = QUrl::fromPercentEncoding(id.toUtf8());
    job->size = requestedSize;
    auto *response = new ThumbnailLoad::Response(job);
    // Started from the response's own event loop: by then the reader listens for finished.
    QMetaObject::invokeMethod(
        response, [this, job] { load(job); }, Qt::QueuedConnection);
    return response;
}

void ThumbnailProvider::load(const JobPtr &job)
{
    _pool.start([this, job] {
        if (job->cancelled) {
            // A cancelled job is finished too, since the reader still expects the finished signal.
            job->finish({}, cancelled);
            return;
        }
        const std::optional<QString> dir = ThumbnailCache::directory();
        if (!dir) {
            job->finish({}, QStringLiteral("No thumbnails folder for ") + job->url);
            return;
        }
        QFile file(*dir + QLatin1Char('/') + ThumbnailCache::_name(job->url));
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly)) {
                job->finish({}, file.errorString());
                return;
            }
            decode(job, file.readAll());
            return;
        }
        // Back to the provider's thread, the only place where fetch() may look at _downloads.
        QMetaObject::invokeMethod(
            this, [this, job] { fetch(job); }, Qt::QueuedConnection);
    });
}

void ThumbnailProvider::fetch(const JobPtr &job)
{
    // An entry stays here until its file is written, so a job can join during the download or the
    // save.
    if (auto it = _downloads.find(job->url); it != _downloads.end()) {
        it->waiting.push_back(job);
        return;
    }
    _downloads[job->url].waiting.push_back(job);
    HttpRequest request;
    request.url = QUrl(job->url);
    request.timeLimitMs = downloadTimeLimitMs;
    const QString url = job->url;
    HttpClient::get(request, this,
                    [this, url](const HttpResponse &r) { downloaded(url, r.status, r.body); });
}

void ThumbnailProvider::downloaded(const QString &url, int status, const QByteArray &body)
{
    if (status != 200 || body.isEmpty()) {
        const QString message = QStringLiteral("Thumbnail %1: %2").arg(status).arg(url);
        qWarning().noquote() << QStringLiteral("Mivora: ") + message;
        // take() removes the entry before the jobs are told, so a later request for this address
        // starts a new download.
        for (const JobPtr &job : _downloads.take(url).waiting)
            job->finish({}, message);
        return;
    }
    // Kept so that written() can decode from memory instead of reading the file back.
    _downloads[url].body = body;
    _pool.start([this, url, body] {
        // This text stands when there is no folder, as write() is then not called to replace it.
        QString error = QStringLiteral("no thumbnails folder");
        const std::optional<QString> dir = ThumbnailCache::directory();
        const bool ok =
            dir && ThumbnailCache::write(*dir + QLatin1Char('/') + ThumbnailCache::_name(url), body,
                                         &error);
        QMetaObject::invokeMethod(
            this, [this, url, ok, error] { written(url, ok, error); }, Qt::QueuedConnection);
    });
}

void ThumbnailProvider::written(const QString &url, bool ok, const QString &error)
{
    const Download d = _downloads.take(url);
    if (!ok) {
        const QString message = QStringLiteral("thumbnail could not be saved: ") + error;
        qWarning().noquote() << QStringLiteral("Mivora: ") + message;
        for (const JobPtr &job : d.waiting)
            job->finish({}, message);
        return;
    }
    // One task per job, because each may want another size; the tasks share the body's bytes
    // rather than copying them.
    for (const JobPtr &job : d.waiting)
        _pool.start([this, job, body = d.body] { decode(job, body); });
}

void ThumbnailProvider::decode(const JobPtr &job, const QByteArray &bytes)
{
    // Checked again because the job may have been cancelled while it waited for the download or
    // for a free thread.
    if (job->cancelled) {
        job->finish({}, cancelled);
        return;
    }
    const QImage image = ThumbnailCache::decode(bytes, job->size);
    job->finish(image, image.isNull() ? QStringLiteral("Not a picture: ") + job->url : QString());
}

void installThumbnails(QQmlEngine *engine)
{
    engine->addImageProvider(QStringLiteral("thumb"), new ThumbnailProvider);
}
