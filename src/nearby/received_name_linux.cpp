// Claiming a received file's name with Linux's no-replace rename; other platforms supply
// their own claimFreeName.
#include "nearby/transport.h"

#include "nearby/transport_internal.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::optional<QString> NearbyTransport::claimFreeName(const QString &tempPath,
                                                      const QString &folder, const QString &name)
{
    const QString clean = safeName(name);
    const QByteArray from = QFile::encodeName(tempPath);
    for (int n = 1; n < 100000; ++n) {
        const QString path = nearby_detail::nameCandidate(folder, clean, n);
        const QByteArray to = QFile::encodeName(path);
        // Taken atomically: two uploads of one name never replace each other.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0)
            return path;
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // File systems without the no-replace rename: a hard link is just as exclusive.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return path;
            }
            if (errno == EEXIST)
                continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}
