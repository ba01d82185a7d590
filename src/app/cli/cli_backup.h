#pragma once

#include <QStringList>
#include <QTextStream>

// mivora-cli "export", "import" and "search". args are the arguments after the command
// word. Exit status 0 when done; 1 when the library could not be read or written, the
// backup was refused, or the output file exists without --force; 2 for wrong usage.
int runExportCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int runImportCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
int runSearchCommand(const QStringList &args, QTextStream &out, QTextStream &err);
