#pragma once

#include "services/metadata.h"

#include <QString>
#include <QUrl>

#include <optional>

// Any web page's meta tags (Open Graph, Twitter cards, plain meta names) and its title,
// read into Metadata. uri is the address that answered: relative images resolve against it.
namespace MetadataPage {

Metadata read(const QUrl &uri, const QString &html);
std::optional<QString> title(const QString &html);
// The HTML character references a meta tag's content may hold.
QString unescape(QString text);

} // namespace MetadataPage
