#pragma once

#include "nearby/nearby.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>

class Library;
class Video;

// The send sheet's rules, apart from any window.
namespace NearbySend {
enum class State { waiting, moving, sent, declined, failed, cancelled };

// The line under a device's name.
QString statusLine(std::optional<State> state, double fraction, bool filesPicked,
                   const NearbyDevice &device);
// The mark at the end of a row: "plane", "spinner", "ring", "check" or "alert".
QString mark(std::optional<State> state);
// The symbol of a peer's platform.
QString platformIcon(const QString &os);
QString summary(int itemCount, const QList<OutgoingFile> &files);
State stateFor(SendResult result);
// The offer: the backup of the items with one record per file appended, compact.
QByteArray offerDocument(const Library &library, const QList<const Video *> &items,
                         const QList<OutgoingFile> &files);
} // namespace NearbySend

// The send sheet: the peers nearby sharing sees, each with the state of the last send to
// it, the files picked for sending and the line that sums up what goes.
class NearbySendModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The items to send; empty when only files go (opened from the settings).
    Q_PROPERTY(QStringList ids READ ids WRITE setIds NOTIFY summaryChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY devicesChanged)
    // Empty when there is nothing to explain.
    Q_PROPERTY(QString hint READ hint NOTIFY devicesChanged)

public:
    enum Role {
        DeviceIdRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        StatusRole,
        MarkRole,
        FractionRole
    };
    Q_ENUM(Role)

    // From QML: the library and the app's controller are taken when the component is
    // complete.
    explicit NearbySendModel(QObject *parent = nullptr);
    NearbySendModel(Library &library, Nearby &nearby, QObject *parent = nullptr);

    QStringList ids() const { return _ids; }
    void setIds(const QStringList &ids);
    QString summary() const;
    bool searching() const { return _devices.isEmpty(); }
    QString hint() const;
    const QList<OutgoingFile> &files() const { return _files; }
    std::optional<NearbySend::State> stateOf(const QString &deviceId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Forgets the peers and looks for them anew, so that only those answering now show.
    Q_INVOKABLE void refresh();
    // Files chosen in the dialog; what is not a local file is left out.
    Q_INVOKABLE void addFiles(const QList<QUrl> &urls);
    // A tap on a row: cancels a running send, asks for files when there is nothing to
    // send, otherwise sends.
    Q_INVOKABLE void tap(int row);

    void classBegin() override {}
    void componentComplete() override;

    // How long a delivered row stays on screen before the sheet closes.
    static constexpr int closeDelayMs = 900;

Q_SIGNALS:
    void summaryChanged();
    void devicesChanged();
    // Nothing to send yet: the sheet opens the file dialog.
    void filesWanted();
    // A send arrived; the sheet closes and shows the notice.
    void delivered(const QString &notice);

private:
    struct Send {
        std::optional<NearbySend::State> state;
        double fraction = 0;
        std::shared_ptr<NearbyCancel> cancel;
    };
    void attach(Library &library, Nearby &nearby);
    void reloadDevices();
    void rowChanged(const QString &deviceId);
    // Whether the callbacks of a send are still the device's latest send.
    bool current(const QString &deviceId, const std::shared_ptr<NearbyCancel> &cancel) const;

    QPointer<Library> _library;
    QPointer<Nearby> _nearby;
    QStringList _ids;
    QList<NearbyDevice> _devices;
    QHash<QString, Send> _sends;
    QList<OutgoingFile> _files;
};
