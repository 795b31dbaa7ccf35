/*
 * Sets up the application for the window benchmarks and turns message boxes into benchmark errors.
 * The responder records the text of each box shown, and messageShown passes it to the running
 * benchmark and clears it.
 */
#include "WindowBenchmarks.h"

#include "BenchPlatform.h"

#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/TMainScreen.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <utility>

namespace dayvell::bench {
namespace {

// Set by the responder and read by messageShown. When several boxes show between two calls, only
// the last one is kept.
std::string unexpectedMessage;

}  // namespace

int runWindowBenchmarks(int argc, char** argv)
{
    useBenchPlatform();
    ErrorReportingApplication application(argc, argv);
    // The responder stays installed until runWindowBenchmarks returns, which covers every
    // benchmark.
    ScopedMessageResponder noMessages([](const QString& text, const QString& caption, int) {
        unexpectedMessage = QStringLiteral("message box \"%1\": %2").arg(caption, text).toStdString();
        return int(MessageResultNo);
    });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

bool messageShown(benchmark::State& state)
{
    // Reading and clearing happen in one step, so each box is reported only once.
    const std::string message = std::exchange(unexpectedMessage, {});
    if (message.empty())
        return false;
    state.SkipWithError(message.c_str());
    return true;
}

void destroyWindow(std::unique_ptr<TMainScreen>& window)
{
    window.reset();
    // Objects that the window's removal handed to deleteLater go only when DeferredDelete events
    // are delivered, so they are sent here rather than left to pile up across iterations.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace dayvell::bench
