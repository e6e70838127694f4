#pragma once
// One running instance per user and executable name: a later start tells the
// running one and ends.
#include <QLocalServer>
#include <QString>

#include <functional>
#include <memory>

namespace kal::win {

// "Check Previous Inst " + the executable's file name + the user id.
QString InstanceChannelName(const QString& executableFileName);

class InstanceChannel {
public:
    explicit InstanceChannel(QString name) : name_(std::move(name)) {}
    // True when no other instance answers: this one listens from now on.
    // False when one does: it has been notified and this start must end.
    bool claim();
    // Called on every notification from a later start.
    std::function<void()> onNotified;
    const QString& name() const { return name_; }

private:
    QString name_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace kal::win
