#include "app/AppFolder.h"
#include "app/BackupAtExit.h"
#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/ProgramUsage.h"
#include "app/SingleInstance.h"
#include "app/Startup.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "platform/Clock.h"
#include "platform/DiaryFileNames.h"
#include "platform/FileSystem.h"
#include "platform/ProgramPlaces.h"
#include "store/DiaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// The notice for a user of the run command whose diary stays in ~/Dayvell
// while the installed program keeps a new one in the data folder.
QString earlierDiaryNotice(const QString& earlier, const QString& diary)
{
    return QStringLiteral("A diary of an earlier Dayvell is in %1; this Dayvell keeps its diary in %2.\n\n"
                          "To go on with the earlier diary, start Dayvell with DAYVELL_HOME=%1, or exit Dayvell "
                          "and move the files DAYVELL.DBF, DAYVELL.FPT, DAYVELL.CDX, DV.INI, dayvellu.dct and "
                          "the folder Backups from %1 into %2.")
        .arg(QDir::toNativeSeparators(earlier), QDir::toNativeSeparators(diary));
}

}  // namespace

int main(int argc, char** argv)
{
    // Answered before any window system is reached, so they work anywhere.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(dayvell::kProgramUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Dayvell " DAYVELL_VERSION "\n", stdout);
        return 0;
    }
    dayvell::ErrorReportingApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dayvell"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/dayvell.png")));

    const QString diaryFolder = dayvell::DiaryFolder();
    const dayvell::platform::ProgramPlaces places =
        dayvell::platform::placesOfProgram(QFile::encodeName(dayvell::AppFolder()).toStdString());
    const auto earlierDiary = dayvell::platform::earlierDiaryFolder(places, dayvell::platform::kDiaryTableName);
    try {
        dayvell::platform::createFolders(dayvell::platform::FileSystem::posix(),
                                         QFile::encodeName(diaryFolder).toStdString());
    } catch (const std::exception& error) {
        dayvell::ShowMessageBox(QString::fromStdString(error.what()), QStringLiteral("Dayvell"),
                                dayvell::MessageButtonsOk + dayvell::MessageIconError);
        return 2;
    }

    dayvell::StartupSteps steps;
    steps.isAlreadyRunning = [] { return dayvell::IsAlreadyRunning(); };
    dayvell::StoredEntries* entries = nullptr;
    steps.createMainWindow = [&entries, &diaryFolder] {
        auto stored = std::make_unique<dayvell::StoredEntries>(diaryFolder);
        entries = stored.get();
        return std::make_unique<dayvell::TMainScreen>(std::move(stored));
    };
    dayvell::BackupAtExit backup(
        diaryFolder, dayvell::platform::systemClock(),
        [](const QString& message) {
            dayvell::ShowMessageBox(message, QStringLiteral("Dayvell"),
                                    dayvell::MessageButtonsOk + dayvell::MessageIconError);
        },
        [](const QString& notice) { dayvell::ShowInformation(notice); });
    steps.runMessageLoop = [&] {
        backup.noteStart();
        if (earlierDiary)
            QTimer::singleShot(0, [&] {
                dayvell::ShowInformation(earlierDiaryNotice(QFile::decodeName(earlierDiary->c_str()), diaryFolder));
            });
        // Holding the table open, the program holds the diary's lock: what killed runs left is nobody's now.
        if (entries != nullptr && entries->Storage().isOpen())
            dayvell::DiaryLeftovers(QFile::encodeName(dayvell::AppFolder()).toStdString()).remove();
        const int code = QApplication::exec();
        // A damaged diary was only read: its index is not written, nor copied over a good backup.
        if (entries != nullptr && entries->Storage().isOpen() && !entries->Storage().readOnlyReason().isEmpty())
            return code;
        // The window, and with it the table's lock, is still there; a table that never opened (another
        // program held it) may be half way through a change, and is not copied.
        backup.finish([&] {
            if (entries == nullptr || !entries->Storage().isOpen())
                return false;
            entries->Storage().DiaryTable().flush();
            return true;
        });
        return code;
    };
    steps.clock = &dayvell::platform::systemClock();
    return dayvell::RunStartup(steps);
}
