/*
 * Mirrors the controller's receive state as a ready-made look for the banner. Each state change
 * enters through follow(), which either applies it at once or lets a timer do so; apply() then
 * computes the look and emits only if it differs from the one on screen. The user's buttons go
 * straight to the controller, and their effect comes back along the same path.
 */
#include "ui/nearby/receive_banner_state.h"

#include "core/fmt.h"
#include "core/l10n.h"

#include <QDesktopServices>
#include <QUrl>

ReceiveBannerState::Look ReceiveBannerState::lookOf(const std::optional<ReceiveState> &state)
{
    if (!state)
        return {};
    if (!state->done)
        return {Phase::Receiving, state->fraction(),
                L10n::trf(QStringLiteral("Принимаю от «{name}»"),
                          {{QStringLiteral("name"), state->senderName}}),
                Fmt::fileSize(double(state->received))};
    // Failure is considered only once the transfer is done. The bar then stays at the fraction
    // reached, while success sets it to 1.
    if (state->failed)
        return {Phase::Failed, state->fraction(), L10n::tr(QStringLiteral("Часть файлов не дошла")),
                {}};
    return {Phase::Done, 1, L10n::tr(QStringLiteral("Файлы в папке «Загрузки/Mivora»")), {}};
}

ReceiveBannerState::ReceiveBannerState(QObject *parent) : QObject(parent)
{
    _throttle.setSingleShot(true);
    _throttle.setInterval(progressIntervalMs);
    connect(&_throttle, &QTimer::timeout, this, &ReceiveBannerState::apply);
}

ReceiveBannerState::ReceiveBannerState(Nearby &nearby, QObject *parent)
    : ReceiveBannerState(parent)
{
    attach(nearby);
}

void ReceiveBannerState::componentComplete()
{
    if (!_nearby)
        attach(Nearby::instance());
}

void ReceiveBannerState::attach(Nearby &nearby)
{
    _nearby = &nearby;
    connect(&nearby, &Nearby::receiveStateChanged, this, &ReceiveBannerState::follow);
    // Picks up a transfer that was already running before the banner existed.
    apply();
}

void ReceiveBannerState::follow()
{
    const std::optional<ReceiveState> &state = _nearby->receiveState();
    // Compares with the phase on screen, so the first progress of a new transfer is not held back.
    const bool progressOnly =
        state && !state->done && _look.phase == Phase::Receiving;
    if (!progressOnly) {
        // A start, an end or a dismissal shows at once.
        _throttle.stop();
        apply();
        return;
    }
    // A running timer is not restarted: with chunks every 30 ms, a restart each time would keep
    // pushing the 100 ms timeout away and the bar would stand still.
    if (!_throttle.isActive())
        _throttle.start();
}

void ReceiveBannerState::apply()
{
    // Reads the state when it runs, so an update delayed by the timer shows the newest progress.
    const Look look = _nearby ? lookOf(_nearby->receiveState()) : Look();
    if (look == _look)
        return;
    _look = look;
    Q_EMIT changed();
}

void ReceiveBannerState::cancel()
{
    if (_nearby)
        _nearby->cancelReceive();
}

void ReceiveBannerState::dismiss()
{
    if (_nearby)
        _nearby->dismissReceive();
}

void ReceiveBannerState::showFolder()
{
    if (!_nearby || !_nearby->receiveState())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(_nearby->receiveState()->folder));
}
