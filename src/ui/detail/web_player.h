#pragma once

#include <QUrl>

#include <functional>

class QQuickWebEngineProfile;

// The web engine behind every embedded player: one profile for the whole program, made on
// first use and kept until the application object goes. Its pages get the "Mivora" script
// channel in their main frame before their own scripts run.
namespace WebPlayer {

// Before the application object exists: the engine must share its graphics contexts with
// the windows, and Chromium will not start as root unless its sandbox is off.
void initialize();

// Made when the first player opens, not before: the engine's browser side and its helper
// processes hold about 75 MiB in this process and 100 MiB in the helpers, which a user who
// never plays anything should not pay for.
QQuickWebEngineProfile *profile();

// Makes the profile ahead of the first player, which then starts about 130 ms sooner.
void warmUp();

// Where a request really goes; tests send the services' embed links to a local page.
// Without one every request goes where it asks.
using Route = std::function<QUrl(const QUrl &)>;
void setRoute(Route route);

} // namespace WebPlayer
