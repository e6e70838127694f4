#include "win/single_instance.h"

#include <QLocalSocket>

#include <unistd.h>

namespace kal::win {

QString InstanceChannelName(const QString& executableFileName) {
    return QStringLiteral("Check Previous Inst ") + executableFileName + QLatin1Char(' ') +
           QString::number(static_cast<qulonglong>(::getuid()));
}

bool InstanceChannel::claim() {
    {
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(1000)) {
            probe.write("1", 1);
            probe.waitForBytesWritten(1000);
            probe.disconnectFromServer();
            if (probe.state() != QLocalSocket::UnconnectedState) probe.waitForDisconnected(500);
            return false;
        }
    }
    // Nobody answered: a socket left by a crashed instance must not block us.
    QLocalServer::removeServer(name_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(name_);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (onNotified) onNotified();
        }
    });
    return true;
}

}  // namespace kal::win
