#include "nearby/transport.h"

#include "nearby/transport_internal.h"

#include <QFileInfo>

QString NearbyTransport::safeName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    bool meaningful = false; // anything besides replaced characters, spaces and dots
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        // Separators and characters other systems forbid, and control characters (NUL too).
        if (u < 0x20 || u == 0x7f || QStringView(u"/\\:*?\"<>|").contains(ch)) {
            clean += QLatin1Char('-');
            continue;
        }
        clean += ch;
        meaningful = meaningful || !(ch.isSpace() || ch == QLatin1Char('.'));
    }
    clean = clean.trimmed();
    // Nothing left to name the file by; "." and ".." would name the folder or its parent.
    if (!meaningful)
        return QStringLiteral("file");
    // Leave room under the usual 255-byte limit for " (n)" and the file system.
    constexpr int maxBytes = 200;
    if (clean.toUtf8().size() > maxBytes) {
        const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
        QString ext = dot > 0 ? clean.mid(dot) : QString();
        if (ext.toUtf8().size() > 40)
            ext.clear();
        QString stem = ext.isEmpty() ? clean : clean.left(dot);
        while (!stem.isEmpty() && (stem + ext).toUtf8().size() > maxBytes) {
            stem.chop(1);
            if (!stem.isEmpty() && stem.back().isHighSurrogate())
                stem.chop(1);
        }
        clean = stem.trimmed() + ext;
        if (clean.isEmpty() || (clean.startsWith(QLatin1Char('.')) && stem.trimmed().isEmpty()))
            clean = QStringLiteral("file") + ext;
    }
    return clean;
}

QString nearby_detail::nameCandidate(const QString &folder, const QString &clean, int n)
{
    if (n == 1)
        return folder + QLatin1Char('/') + clean;
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 ? clean.mid(dot) : QString();
    const QString stem = dot > 0 ? clean.left(dot) : clean;
    return folder + QLatin1Char('/') + stem + QStringLiteral(" (") + QString::number(n) +
           QLatin1Char(')') + ext;
}

QString NearbyTransport::_freeName(const QString &folder, const QString &name)
{
    const QString clean = safeName(name);
    for (int n = 1;; ++n) {
        const QString path = nearby_detail::nameCandidate(folder, clean, n);
        if (!QFileInfo::exists(path))
            return path;
    }
}
