#pragma once

#include <QStringList>
#include <QTextStream>

// mivora-cli "nearby serve|devices|send". args are the arguments after "nearby".
// Exit status 0 when done (for send: only a delivered transfer); 1 on failure; 2 for
// wrong usage.
int runNearbyCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
