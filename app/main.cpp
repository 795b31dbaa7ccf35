#include "app/AppFolder.h"
#include "app/BackupAtExit.h"
#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "app/TickClock.h"

#include <QIcon>

int main(int argc, char** argv)
{
    dayvell::ErrorReportingApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dayvell"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/dayvell.png")));

    dayvell::SystemTickClock clock;
    dayvell::StartupSteps steps;
    steps.isAlreadyRunning = [] { return dayvell::IsAlreadyRunning(); };
    dayvell::StoredEntries* entries = nullptr;
    steps.createMainWindow = [&entries] {
        auto stored = std::make_unique<dayvell::StoredEntries>(dayvell::AppFolder());
        entries = stored.get();
        return std::make_unique<dayvell::TMainScreen>(std::move(stored));
    };
    dayvell::BackupAtExit backup(
        dayvell::AppFolder(), &QDate::currentDate,
        [](const QString& message) {
            dayvell::ShowMessageBox(message, QStringLiteral("Dayvell"),
                                    dayvell::MessageButtonsOk + dayvell::MessageIconError);
        },
        [](const QString& notice) { dayvell::ShowInformation(notice); });
    steps.runMessageLoop = [&] {
        backup.noteStart();
        const int code = QApplication::exec();
        // A damaged diary was only read: its index is not written, nor copied over a good backup.
        if (entries != nullptr && entries->Storage().isOpen() && !entries->Storage().readOnlyReason().isEmpty())
            return code;
        // The window, and with it the table's lock, is still there.
        backup.finish([&] {
            if (entries != nullptr && entries->Storage().isOpen())
                entries->Storage().DiaryTable().flush();
        });
        return code;
    };
    steps.clock = &clock;
    return dayvell::RunStartup(steps);
}
