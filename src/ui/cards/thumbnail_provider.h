#pragma once

#include <QByteArray>
#include <QHash>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

#include <memory>
#include <vector>

class QQmlEngine;

namespace ThumbnailLoad {
struct Job;
}

// "image://thumb/<percent-encoded address>": a thumbnail from the disk cache, else
// downloaded once into it. Files are read and decoded on a pool of worker threads;
// downloads run on the thread that made the provider (the interface thread), one at a
// time per address however many images ask for it. A failure is final for that request:
// the image shows its placeholder until it is asked for again.
class ThumbnailProvider : public QQuickAsyncImageProvider {
    Q_OBJECT

public:
    static constexpr int downloadTimeLimitMs = 20000;

    ThumbnailProvider();
    ~ThumbnailProvider() override;

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

private:
    using JobPtr = std::shared_ptr<ThumbnailLoad::Job>;
    struct Download {
        std::vector<JobPtr> waiting;
        QByteArray body; // set once the answer is in and being written
    };

    void load(const JobPtr &job);
    void fetch(const JobPtr &job);
    void downloaded(const QString &url, int status, const QByteArray &body);
    void written(const QString &url, bool ok, const QString &error);
    void decode(const JobPtr &job, const QByteArray &bytes);

    QThreadPool _pool;
    QHash<QString, Download> _downloads;
};

// Registers the provider under "thumb" on the engine, which owns it.
void installThumbnails(QQmlEngine *engine);
