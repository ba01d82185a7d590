/*
 * Takes the device name from the system's host name, with a fallback.
 */
#include "nearby/device_name.h"

#include <QSysInfo>

QString defaultDeviceName()
{
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Mivora") : name;
}
