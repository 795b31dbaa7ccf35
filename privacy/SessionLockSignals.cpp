/*
 * Subscribes to logind on the system bus when constructed. The manager's PrepareForSleep goes to
 * prepareForSleep, and the Lock signal of this process's own session is relayed straight as
 * lockRequested. listening_ records whether either subscription succeeded.
 */
#include "privacy/SessionLockSignals.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <unistd.h>

namespace dayvell {
namespace {

constexpr char kService[] = "org.freedesktop.login1";
constexpr char kManagerPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";
constexpr char kSession[] = "org.freedesktop.login1.Session";

}  // namespace

SessionLockSignals::SessionLockSignals(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus neither subscription is made and listening_ stays false.
    if (!bus.isConnected())
        return;
    const bool sleeps = bus.connect(kService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
                                    SLOT(prepareForSleep(bool)));
    // The session this program runs in; none when it runs outside one.
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kManagerPath, kManager, QStringLiteral("GetSessionByPID"));
    ask << static_cast<quint32>(::getpid());
    constexpr int kTimeoutMs = 2000;
    const QDBusReply<QDBusObjectPath> session = bus.call(ask, QDBus::Block, kTimeoutMs);
    // When GetSessionByPID fails or gets no reply within 2000 ms, only the sleep signal is
    // listened to.
    const bool locks = session.isValid() && bus.connect(kService, session.value().path(), kSession,
                                                        QStringLiteral("Lock"), this, SIGNAL(lockRequested()));
    listening_ = sleeps || locks;
}

void SessionLockSignals::prepareForSleep(bool starting)
{
    // PrepareForSleep also arrives with false on resume; only true, before suspending, locks.
    if (starting)
        emit lockRequested();
}

}  // namespace dayvell
