/*
 * Reads the lock delay from DV.INI and runs an idle timer that any use of the program restarts.
 * The constructor installs the object as an event filter on the whole application, so each key
 * press, click, move, wheel, touch or tablet press reaching any widget restarts the single-shot
 * timer. When the timer runs out, `idle` fires once and stays quiet until the next use starts the
 * timer again. A zero interval stops the timer and makes the filter ignore use.
 */
#include "privacy/IdleLock.h"

#include "platform/FileSystem.h"
#include "privacy/IniDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <exception>

namespace dayvell {
namespace {

constexpr int kDefaultMinutes = 10;
// A day; a larger number is taken as that.
constexpr int kLongestMinutes = 24 * 60;

// Only these event types count as use; releases and all other events leave the count running.
bool isUse(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

}  // namespace

int LockAfterMinutes(const QString& programFolder)
{
    const std::filesystem::path settings =
        QFile::encodeName(QDir(programFolder).filePath(QStringLiteral("DV.INI"))).toStdString();
    platform::FileSystem& files = platform::FileSystem::posix();
    try {
        if (!files.exists(settings))
            return kDefaultMinutes;
        const std::string bytes = files.open(settings, platform::OpenMode::ReadOnly)->readAll();
        const auto configured = IniDocument(QByteArray::fromStdString(bytes)).value("Security", "LockAfterMinutes");
        bool whole = false;
        // toInt fails on text such as "5 min" or "", leaving `whole` false; a missing key also
        // leaves it false, so both give the default.
        const int minutes = configured ? configured->trimmed().toInt(&whole) : 0;
        if (!whole || minutes < 0)
            return kDefaultMinutes;
        // Example: 2000 gives 1440, and 0 gives 0, which turns locking off.
        return std::min(minutes, kLongestMinutes);
    } catch (const std::exception&) {
        // An unreadable DV.INI is reported where the password is read.
        return kDefaultMinutes;
    }
}

IdleLock::IdleLock(std::chrono::milliseconds after, QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &IdleLock::idle);
    QCoreApplication::instance()->installEventFilter(this);
    setInterval(after);
}

IdleLock::~IdleLock()
{
    // The lock may outlive the application object, so the filter is removed only while that object
    // still exists.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void IdleLock::setInterval(std::chrono::milliseconds after)
{
    // A negative duration is taken as zero, so it never locks.
    after_ = std::max(after, std::chrono::milliseconds(0));
    restart();
}

void IdleLock::restart()
{
    if (after_.count() == 0)
        timer_.stop();
    else
        timer_.start(after_);
}

std::optional<std::chrono::milliseconds> IdleLock::remaining() const
{
    if (!timer_.isActive())
        return std::nullopt;
    return timer_.remainingTimeAsDuration();
}

bool IdleLock::eventFilter(QObject* watched, QEvent* event)
{
    // Every use counts, not only the main window's: a dialog in use keeps
    // the diary open too.
    if (isUse(event->type()) && watched->isWidgetType() && after_.count() > 0)
        timer_.start(after_);
    // The event is always passed on; the filter only watches and never swallows input.
    return QObject::eventFilter(watched, event);
}

}  // namespace dayvell
