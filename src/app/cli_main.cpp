/*
 * Runs one command without a window: the arguments, less the program name, go to runCli with the
 * standard streams, and its result becomes the exit status.
 */
#include "app/cli/cli.h"
#include "app/memory_tuning.h"
#include "services/http_client.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Comes first because it may re-execute the program, which starts main again from the top.
    useHugePagesForHeap(argv);
    limitHeapArenas();
    QCoreApplication app(argc, argv);
    // The same support folder as the desktop program.
    QCoreApplication::setOrganizationName(QStringLiteral("Mivora"));
    QCoreApplication::setApplicationName(QStringLiteral("Mivora"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = runCli(args, in, out, err);
    HttpClient::shutdown();
    out.flush();
    err.flush();
    return code;
}
