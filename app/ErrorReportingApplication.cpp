/*
 * Turns an exception that escapes an event handler into an error message box. notify does this for
 * every event and RunReportingErrors for one handler; both show it through ReportError.
 */
#include "app/ErrorReportingApplication.h"

#include "app/MessageBoxes.h"

#include <exception>

namespace dayvell {

ErrorReportingApplication::ErrorReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ErrorReportingApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // When delivery throws, notify returns false, as it would for an unhandled event.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    } catch (...) {
        // An error that is not a std::exception carries no text, so a fixed sentence is shown.
        ReportError(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

void RunReportingErrors(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    } catch (...) {
        ReportError(QStringLiteral("An unexpected error occurred."));
    }
}

void ReportError(const QString& text)
{
    ShowMessageBox(text, QString::fromLatin1(kErrorReportCaption), MessageButtonsOk + MessageIconError);
}

}  // namespace dayvell
