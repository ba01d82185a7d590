/*
 * Lists the nearby peers for the send sheet and runs the sends to them. The free functions in
 * NearbySend turn a state into text, a mark or an offer document without touching the model. The
 * model joins two sources by device id: the peer list, replaced whenever the controller reports a
 * change, and a hash with the last send to each device. A tap stores a new send with its own
 * cancel token, and the controller's callbacks then move that entry from waiting to moving to a
 * final state, redrawing the row each time. A library and a controller must be attached before a
 * tap does anything.
 */
#include "ui/nearby/nearby_send_model.h"

#include "core/fmt.h"
#include "core/l10n.h"
#include "data/backup.h"
#include "data/library.h"
#include "ui/services.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace NearbySend {

QString statusLine(std::optional<State> state, double fraction, bool filesPicked,
                   const NearbyDevice &device)
{
    // No state means that nothing was sent to this device yet, so the line describes the device
    // itself.
    if (!state) {
        // Same version test as in tap(), which withholds the files from such a peer; the two must
        // change together, or the warning would no longer match what is sent.
        if (filesPicked && device.version < 2)
            return L10n::tr(QStringLiteral("Там старая версия Mivora: уйдут только ссылки"));
        return device.kind();
    }
    switch (*state) {
    case State::waiting:
        return L10n::tr(QStringLiteral("Ждём ответа там…"));
    case State::moving:
        // Clamped before rounding, so the text stays within 0 and 100 whatever the caller passes:
        // 0.456 gives "46 %", 1.2 gives "100 %".
        return QString::number(qRound(qBound(0.0, fraction, 1.0) * 100)) + QStringLiteral(" %");
    case State::sent:
        return L10n::tr(QStringLiteral("Доставлено"));
    case State::declined:
        return L10n::tr(QStringLiteral("Там отказались"));
    case State::cancelled:
        return L10n::tr(QStringLiteral("Отменено"));
    case State::failed:
        return L10n::tr(QStringLiteral("Не получилось — Mivora там открыт?"));
    }
    return {};
}

QString mark(std::optional<State> state)
{
    if (!state)
        return QStringLiteral("plane");
    switch (*state) {
    case State::waiting:
        return QStringLiteral("spinner");
    case State::moving:
        return QStringLiteral("ring");
    case State::sent:
        return QStringLiteral("check");
    case State::failed:
    case State::declined:
        return QStringLiteral("alert");
    // A cancelled send gets the same mark as an untouched row, ready for another tap; only the
    // status line tells them apart.
    case State::cancelled:
        return QStringLiteral("plane");
    }
    return QStringLiteral("plane");
}

QString platformIcon(const QString &os)
{
    if (os == u"ios" || os == u"android")
        return QStringLiteral("iphone");
    if (os == u"ipados")
        return QStringLiteral("ipad.landscape");
    if (os == u"macos")
        return QStringLiteral("laptopcomputer");
    return QStringLiteral("desktopcomputer");
}

// Builds up to two parts and joins them with a dot: the item count, then the file count with the
// total size. A part with nothing to count is left out, and when both are missing the line asks
// the user to choose.
QString summary(int itemCount, const QList<OutgoingFile> &files)
{
    QStringList parts;
    if (itemCount > 0)
        parts << Fmt::videos(itemCount);
    if (!files.isEmpty()) {
        qint64 total = 0;
        for (const OutgoingFile &f : files)
            total += f.file.size;
        parts << L10n::trf(QStringLiteral("Файлов: {n}"), {{QStringLiteral("n"), files.size()}}) +
                     QStringLiteral(" · ") + Fmt::fileSize(double(total));
    }
    if (parts.isEmpty())
        return L10n::tr(QStringLiteral("Выберите файлы и устройство"));
    return parts.join(QStringLiteral(" · "));
}

State stateFor(SendResult result)
{
    switch (result) {
    case SendResult::done:
        return State::sent;
    case SendResult::declined:
        return State::declined;
    case SendResult::cancelled:
        return State::cancelled;
    // Leaves the switch for the return below, so a value that matches no case also counts as
    // failed.
    case SendResult::failed:
        break;
    }
    return State::failed;
}

QByteArray offerDocument(const Library &library, const QList<const Video *> &items,
                         const QList<OutgoingFile> &files)
{
    // The backup text is parsed back into JSON so that file records can join its "videos" array,
    // where the receiver looks for both kinds.
    QJsonObject doc = QJsonDocument::fromJson(Backup::exportDocument(library, items)).object();
    QJsonArray videos = doc.value(QLatin1String("videos")).toArray();
    for (const OutgoingFile &f : files) {
        videos.append(QJsonObject{
            {QStringLiteral("url"), QString()},
            {QStringLiteral("title"), f.file.name},
            {QStringLiteral("file"), QJsonObject{{QStringLiteral("id"), f.file.id},
                                                 {QStringLiteral("name"), f.file.name},
                                                 {QStringLiteral("size"), f.file.size}}}});
    }
    // `videos` is a copy of the array in the document, so the appended records reach the document
    // only through this insert.
    doc.insert(QStringLiteral("videos"), videos);
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

} // namespace NearbySend

using NearbySend::State;

NearbySendModel::NearbySendModel(QObject *parent) : QAbstractListModel(parent) {}

NearbySendModel::NearbySendModel(Library &library, Nearby &nearby, QObject *parent)
    : QAbstractListModel(parent)
{
    attach(library, nearby);
}

void NearbySendModel::componentComplete()
{
    // The constructor with a library has attached already; attaching again would connect the
    // signals twice.
    if (_library)
        return;
    if (Services *services = Services::of(this))
        attach(*services->library(), Nearby::instance());
    // Comes after attach(), because the controller is asked to search again only once `_nearby` is
    // set. Without services this just publishes an empty list.
    refresh();
}

void NearbySendModel::attach(Library &library, Nearby &nearby)
{
    _library = &library;
    _nearby = &nearby;
    connect(&nearby, &Nearby::changed, this, &NearbySendModel::reloadDevices);
    // Items deleted meanwhile drop out of the count.
    connect(&library, &Library::libraryChanged, this, &NearbySendModel::summaryChanged);
    reloadDevices();
    // The ids may have come before the library: the count is only known now.
    Q_EMIT summaryChanged();
}

void NearbySendModel::setIds(const QStringList &ids)
{
    if (ids == _ids)
        return;
    _ids = ids;
    Q_EMIT summaryChanged();
}

QString NearbySendModel::summary() const
{
    const int items = _library ? int(_library->byIds(_ids).size()) : 0;
    return NearbySend::summary(items, _files);
}

QString NearbySendModel::hint() const
{
    // Tested before the empty list: with sharing off the list may be empty too, and advice to open
    // another device would mislead.
    if (!_nearby || !_nearby->isStarted())
        return L10n::tr(
            QStringLiteral("Передача выключена — включите её в Настройках Mivora."));
    if (_devices.isEmpty())
        return L10n::tr(QStringLiteral(
            "Откройте Mivora на другом устройстве в той же Wi-Fi — iPhone, iPad, Mac, Android "
            "или Windows. Оно появится здесь само."));
    return {};
}

// Null for a device never tapped, and also for one whose tap only asked for files, since tap()
// creates the entry before it knows whether there is anything to send.
std::optional<State> NearbySendModel::stateOf(const QString &deviceId) const
{
    const auto it = _sends.constFind(deviceId);
    return it == _sends.constEnd() ? std::nullopt : it->state;
}

void NearbySendModel::refresh()
{
    if (_nearby)
        _nearby->refresh();
    reloadDevices();
}

void NearbySendModel::reloadDevices()
{
    const QList<NearbyDevice> devices = _nearby ? _nearby->devices() : QList<NearbyDevice>();
    // Rows count as the same only if the ids match position by position, so [A, B] turning into
    // [B, A] resets the model. `_sends` is left alone either way, and a peer that comes back under
    // the same id shows its last state again.
    bool sameRows = devices.size() == _devices.size();
    for (qsizetype i = 0; sameRows && i < devices.size(); ++i)
        sameRows = devices[i].id == _devices[i].id;
    if (sameRows) {
        // The same peers in the same order: rows stay, so their marks keep animating.
        _devices = devices;
        if (!_devices.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(_devices.size()) - 1));
    } else {
        beginResetModel();
        // The list must change between the begin and end calls, or views would read rows that do
        // not fit the count they know.
        _devices = devices;
        endResetModel();
    }
    Q_EMIT devicesChanged();
}

void NearbySendModel::addFiles(const QList<QUrl> &urls)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    bool added = false;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (!info.isFile())
            continue;
        // The time is taken once per call, and the growing size of `_files` tells the files of one
        // batch apart: the first two files get the same number followed by "-0" and "-1".
        TransferFile file{QString::number(now) + u'-' + QString::number(_files.size()),
                          info.fileName(), NearbyTransport::sizeOf(info.absoluteFilePath())};
        _files.append({file, info.absoluteFilePath()});
        added = true;
    }
    if (!added)
        return;
    Q_EMIT summaryChanged();
    // The old-version warning depends on whether files are picked.
    if (!_devices.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(_devices.size()) - 1), {StatusRole});
}

bool NearbySendModel::current(const QString &deviceId,
                              const std::shared_ptr<NearbyCancel> &cancel) const
{
    const auto it = _sends.constFind(deviceId);
    // Each send owns a separate token, so comparing the pointers tells whether a later tap has
    // replaced the send this callback belongs to.
    return it != _sends.constEnd() && it->cancel == cancel;
}

void NearbySendModel::rowChanged(const QString &deviceId)
{
    // Looked up by id at the time of the change, as rows may have moved since the send began. For
    // a peer no longer listed nothing is emitted, but its state stays in `_sends`.
    for (qsizetype i = 0; i < _devices.size(); ++i) {
        if (_devices[i].id == deviceId)
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

void NearbySendModel::tap(int row)
{
    if (row < 0 || row >= _devices.size() || !_nearby || !_library)
        return;
    const NearbyDevice device = _devices[row];
    // Creates an empty entry on the first tap. The reference holds only until the hash changes, so
    // it is not used after rowChanged() below.
    Send &send = _sends[device.id];
    // A running send is only asked to stop; its state changes when the result callback arrives.
    // Any finished state falls through, so a tap on a sent, declined, failed or cancelled row
    // sends again.
    if (send.state == State::waiting || send.state == State::moving) {
        // Takes effect when the peer answers or at the next chunk.
        if (send.cancel)
            send.cancel->cancel();
        return;
    }
    QList<const Video *> items;
    for (const Video *v : _library->byIds(_ids))
        items.append(v);
    if (items.isEmpty() && _files.isEmpty()) {
        Q_EMIT filesWanted();
        return;
    }
    auto cancel = std::make_shared<NearbyCancel>();
    // Stored before send() is called, because every callback first checks that its token is the
    // one in the hash.
    send = Send{State::waiting, 0, cancel};
    rowChanged(device.id);

    const QByteArray offer = NearbySend::offerDocument(*_library, items, _files);
    const QList<OutgoingFile> files = device.version < 2 ? QList<OutgoingFile>() : _files;
    const QString id = device.id;
    const QString name = device.name;
    // The callbacks can run after the sheet is gone, so they hold a guarded pointer plus copies of
    // the id and name, not a row or a reference into the hash.
    QPointer<NearbySendModel> self(this);
    _nearby->send(
        device, offer, cancel, files,
        [self, id, cancel] {
            if (!self || !self->current(id, cancel))
                return;
            self->_sends[id].state = State::moving;
            self->rowChanged(id);
        },
        [self, id, cancel](qint64 sent, qint64 total) {
            if (!self || !self->current(id, cancel))
                return;
            Send &s = self->_sends[id];
            // A total below 1 would divide by zero, so it counts as no progress.
            const double fraction = total < 1 ? 0 : double(sent) / double(total);
            // The row shows whole percents: other updates would redraw the same text.
            const bool visible = qRound(fraction * 100) != qRound(s.fraction * 100);
            s.fraction = fraction;
            if (visible)
                self->rowChanged(id);
        },
        [self, id, name, cancel](SendResult result) {
            if (!self || !self->current(id, cancel))
                return;
            self->_sends[id].state = NearbySend::stateFor(result);
            self->rowChanged(id);
            // Only a completed send closes the sheet; after any other result it stays open with
            // the outcome in the row.
            if (result != SendResult::done)
                return;
            // `self` is also the timer's context object: if the model is destroyed during the
            // delay, the call is dropped, which is why the lambda uses the pointer untested.
            QTimer::singleShot(closeDelayMs, self, [self, name] {
                Q_EMIT self->delivered(L10n::trf(QStringLiteral("Отправлено на «{name}»"),
                                                 {{QStringLiteral("name"), name}}));
            });
        });
}

int NearbySendModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_devices.size());
}

QVariant NearbySendModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _devices.size())
        return {};
    const NearbyDevice &d = _devices[index.row()];
    // value() yields a default entry for a device without a send, and so adds nothing to the hash
    // while painting.
    const Send send = _sends.value(d.id);
    switch (role) {
    case DeviceIdRole:
        return d.id;
    case NameRole:
        return d.name;
    case IconRole:
        return NearbySend::platformIcon(d.os);
    case StatusRole:
        return NearbySend::statusLine(send.state, send.fraction, !_files.isEmpty(), d);
    case MarkRole:
        return NearbySend::mark(send.state);
    case FractionRole:
        return send.fraction;
    default:
        return {};
    }
}

QHash<int, QByteArray> NearbySendModel::roleNames() const
{
    return {{DeviceIdRole, "deviceId"}, {NameRole, "name"},     {IconRole, "icon"},
            {StatusRole, "status"},     {MarkRole, "mark"},     {FractionRole, "fraction"}};
}
