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

QQuickWebEngineProfile *profile();

// Makes the profile, which starts the engine's browser side (its helper processes start in
// the background), so that the first player the user opens does not pay for it. For after
// the first frame.
void warmUp();

// Where a request really goes; tests send the services' embed links to a local page.
// Without one every request goes where it asks.
using Route = std::function<QUrl(const QUrl &)>;
void setRoute(Route route);

} // namespace WebPlayer
