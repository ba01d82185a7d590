#pragma once

#include <QStringList>
#include <QTextStream>

// mivora-cli "url" and "text": what the link rules make of a URL or a text, one JSON
// object per output line. args are the arguments after the command word. Exit status 0
// for any input, 2 for wrong usage (reported on err).
int runUrlCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
int runTextCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
