#pragma once

#include <QStringList>
#include <QTextStream>

class Library;

// mivora-cli "classify": the classifier's verdict as {"category", "confidence"}, for one
// item given by options or, with "--batch -", for each JSON line read from in.
// Exit status 0, or 2 for wrong usage or an unreadable batch line.
int runClassifyCommand(const QStringList &args, QTextStream &in, QTextStream &out,
                       QTextStream &err);

// mivora-cli "fetch <link>": the metadata of a link as one JSON object. Exit status 0
// whatever the network did, 2 for wrong usage or text without a link.
int runFetchCommand(const QStringList &args, QTextStream &out, QTextStream &err);

// Runs the sorter over the library until it has finished the item with that id,
// reporting each step on err, then writes the library. False when the write failed.
bool sortNewItem(Library &library, const QString &id, QTextStream &err);

// Tests point mivora-cli at a local server with the environment variable
// MIVORA_CLI_TEST_SERVER (e.g. "http://127.0.0.1:8080"): every request then goes there.
// Nothing else reads it.
void useTestServerFromEnvironment();
