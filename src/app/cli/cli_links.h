#pragma once

#include <QStringList>
#include <QTextStream>

int runUrlCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
int runTextCommand(const QStringList &args, QTextStream &in, QTextStream &out, QTextStream &err);
