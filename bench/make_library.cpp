/*
 * Generates the whole library text in memory, writes it to PATH, and then passes the thumbnail
 * entries collected during generation to the thumbnail writer; exits with 2 on wrong arguments and
 * 1 when writing fails.
 */
#include "synthetic_library.h"
#include "synthetic_thumbnails.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Writes a synthetic library file, and optionally a thumbnail cache for it:
//   make_library ITEMS PATH [--thumbnails FOLDER]
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The option counts only as the third argument with a folder after it; any other form ends in
    // the usage message.
    const bool withThumbnails = argc == 5 && QByteArrayView(argv[3]) == "--thumbnails";
    if (argc != 3 && !withThumbnails) {
        std::fprintf(stderr, "usage: make_library ITEMS PATH [--thumbnails FOLDER]\n");
        return 2;
    }
    std::vector<SyntheticThumbnail> thumbnails;
    const QByteArray text =
        syntheticLibrary(std::atoi(argv[1]), 7, withThumbnails ? &thumbnails : nullptr);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    QString error;
    if (withThumbnails &&
        !writeSyntheticThumbnails(QString::fromLocal8Bit(argv[4]), thumbnails, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
