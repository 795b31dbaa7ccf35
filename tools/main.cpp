#include "platform/ProgramPlaces.h"
#include "tools/DiaryFiles.h"
#include "tools/DiaryPassword.h"
#include "tools/ToolRunner.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>

namespace {

// The tool speaks only through its own lines: what Qt has to say about the
// session it runs in (a missing XDG_RUNTIME_DIR, fonts) is no concern of its
// user. A fatal message still ends the run, with its text.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::cerr << "dayvell-tool: " << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(keepQtQuiet);
    // The tool opens no window; documents are laid out and printed off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    dayvell::tools::ToolContext context{
        std::cout,
        std::cerr,
        std::filesystem::absolute(dayvell::platform::placesOfProgram(dayvell::platform::runningProgramFolder()).diary)
            .string(),
        {}};
    context.readPassword = [](bool fromStandardInput) {
        return fromStandardInput ? dayvell::tools::readPasswordFromStandardInput()
                                 : dayvell::tools::readPasswordFromTerminal("Password: ");
    };
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return dayvell::tools::runTool(arguments, context);
}
