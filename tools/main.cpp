#include "tools/DiaryFiles.h"
#include "tools/DiaryPassword.h"
#include "tools/ToolRunner.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    // The tool opens no window; documents are laid out and printed off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    dayvell::tools::ToolContext context{
        std::cout, std::cerr, dayvell::tools::defaultDiaryFolder(std::getenv("DAYVELL_HOME"), std::getenv("HOME")), {}};
    context.readPassword = [](bool fromStandardInput) -> std::optional<std::string> {
        if (!fromStandardInput)
            return dayvell::tools::readPasswordFromTerminal("Password: ");
        std::string line;
        if (!std::getline(std::cin, line))
            return std::nullopt;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    };
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return dayvell::tools::runTool(arguments, context);
}
