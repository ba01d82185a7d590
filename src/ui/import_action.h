#pragma once

#include <QByteArrayView>
#include <QString>

class Library;

// What an import tells the user afterwards.
struct ImportNotice {
    QString text;
    QString icon;
};

// Imports a backup, a browser's bookmark file or the links of any text, and says how it
// went; never throws.
ImportNotice importAndReport(QByteArrayView text, Library &library);
