#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct SyntheticThumbnail {
    QString url;
    double aspectRatio;
};

// A realistic library file: Russian and English titles, authors, descriptions of
// 0–3 KB, tags, notes, ten folders with rules, links of every service. With thumbnails,
// each item gets a thumbnail address of its own, listed there, instead of a shared one.
QByteArray syntheticLibrary(int items, unsigned seed = 7,
                            std::vector<SyntheticThumbnail> *thumbnails = nullptr);
// The same written to a library file at path; its path back.
QString writeSyntheticLibrary(const QString &path, int items);
