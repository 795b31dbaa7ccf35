// Test helper: shows a main window, then each fixed dialog of the program over it in turn, on the
// X display it is started on. For each window it prints "<name> <window id>" and waits for a line
// on its standard input before it goes on, so that the test can read the window's properties and
// act on the window; then it prints "minimised <count>", the times the window was minimised (for a
// dialog, once it has come back or after five seconds), and waits for another line before it
// hides the window.
#include "support/FakeTableEncryption.h"

#include "aids/TDateSelector.h"
#include "app/DiaryFiguresDialog.h"
#include "app/OnThisDayDialog.h"
#include "app/StoredEntries.h"
#include "app/TLookForAll.h"
#include "editor/RichTextEditor.h"
#include "print/PrintOutput.h"
#include "print/TPrintStatusForm.h"
#include "privacy/PasswordPreferences.h"
#include "privacy/TGetPassword.h"
#include "store/ReadOnlyDiary.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPrinter>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace {

// Counts the times a window was minimised.
class MinimiseCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized())
            ++count;
        return false;
    }
};

// Reads a line of standard input while the windows go on working.
void awaitLine()
{
    QFile input;
    input.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
    QEventLoop loop;
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
    input.readLine();
}

void present(const char* name, QWidget& window)
{
    MinimiseCounter minimised;
    window.installEventFilter(&minimised);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 20000))
        std::exit(3);
    QTest::qWait(100);
    std::printf("%s 0x%llx\n", name, static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    awaitLine();
    // A dialog the test minimised: the window manager's doing, and its undoing, may still be on
    // their way.
    if (window.parentWidget())
        QTest::qWaitFor([&] { return minimised.count > 0 && !window.isMinimized(); }, 5000);
    std::printf("minimised %d\n", minimised.count);
    std::fflush(stdout);
    awaitLine();
    window.removeEventFilter(&minimised);
    window.hide();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Dayvell"));
    mainWindow.resize(640, 480);
    mainWindow.show();
    present("main", mainWindow);
    mainWindow.show();

    const auto date = [](const QDate& day) { return day.toString(); };
    {
        dayvell::TLookForAll search(&mainWindow);
        present("search", search);
    }
    {
        dayvell::TDateSelector selector(date, &mainWindow);
        present("dateSelector", selector);
    }
    {
        const dayvell::PasswordPreferences preferences(folder.path());
        dayvell::testing::FakeTableEncryption table;
        dayvell::TGetPassword dialog(preferences, table, {[](const QString&) {}, [] {}}, &mainWindow);
        present("password", dialog);
    }
    {
        const std::vector<dayvell::EarlierEntry> entries{{QDate(2020, 5, 6), QStringLiteral("A year ago"), {}}};
        dayvell::OnThisDayDialog onThisDay(QDate(2026, 5, 6), entries, &mainWindow);
        present("onThisDay", onThisDay);
    }
    {
        {
            dayvell::StoredEntries create(folder.path());
            if (!create.OpenDiaryFile())
                std::exit(4);
        }
        auto diary = std::make_shared<const dayvell::ReadOnlyDiary>(
            std::filesystem::path(QFile::encodeName(folder.filePath("DAYVELL.DBF")).toStdString()));
        dayvell::DiaryFiguresDialog statistics(diary, QDate::currentDate(), &mainWindow);
        present("statistics", statistics);
    }
    {
        QPrinter printer;
        dayvell::print::PrintOutput output(
            printer, [](const QString&, bool) { return QString(); }, folder.path());
        dayvell::editor::RichTextEditor defaults;
        dayvell::print::TPrintStatusForm status([](const QDate&) { return std::nullopt; }, output, defaults,
                                                QDate::currentDate(), {date, date}, [](const QString&) {}, &mainWindow);
        present("printStatus", status);
    }
    return 0;
}
