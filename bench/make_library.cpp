#include "synthetic_library.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

// Writes a synthetic library file: make_library ITEMS PATH
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_library ITEMS PATH\n");
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(syntheticLibrary(std::atoi(argv[1]))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
