// Test helper: shows a main window, then each fixed dialog of the program over it in turn, on the
// X display it is started on. For each window it prints "<name> <window id>" and waits for a line
// on its standard input before it goes on, so that the test can read the window's properties.
#include "aids/TDateSelector.h"
#include "app/TLookForAll.h"
#include "editor/RichTextEditor.h"
#include "print/PrintOutput.h"
#include "print/TPrintStatusForm.h"
#include "privacy/PasswordPreferences.h"
#include "privacy/TGetPassword.h"
#include "privacy/TableEncryption.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

class NoTable final : public dayvell::TableEncryption {
public:
    void setPassword(const QString&) override {}
    void refresh() override {}
    void decryptAll(const Progress&) override {}
    void encryptAll(const Progress&) override {}
    void reencryptAll(const QString&, const Progress&) override {}
};

void present(const char* name, QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::exit(3);
    QTest::qWait(100);
    std::printf("%s 0x%llx\n", name, static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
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
        QString password;
        const dayvell::PasswordPreferences preferences(folder.path());
        NoTable table;
        dayvell::TGetPassword dialog(password, preferences, table, {[](const QString&) {}, [] {}}, &mainWindow);
        present("password", dialog);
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
