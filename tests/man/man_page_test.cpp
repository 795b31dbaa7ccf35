/*
 * Checks the pieces that build manual pages from command help text: roff escaping, the splitting
 * of a usage text into synopsis, description, options and exit status, and that every dayvell-tool
 * command's help names each option it accepts. The last test assembles the tool page from all
 * commands and looks for the title line, the exit status section, the cross reference and one
 * subsection per command.
 */
#include "man/ManPage.h"
#include "man/UsageText.h"
#include "tools/ToolRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using dayvell::man::parseUsage;
using dayvell::man::roffText;
using ::testing::HasSubstr;

TEST(ManPageTest, RoffTextKeepsEveryCharacterAsText)
{
    // A leading dot or apostrophe would start a roff request, so \& is put before it; hyphens
    // become \- and a backslash becomes \e.
    const std::pair<const char*, const char*> cases[] = {
        {"--diary FOLDER", "\\-\\-diary FOLDER"},
        {".hidden", "\\&.hidden"},
        {"'quoted", "\\&'quoted"},
        {"a\\b", "a\\eb"},
        {"plain text", "plain text"},
    };
    for (const auto& [text, roff] : cases)
        EXPECT_EQ(roffText(text), roff) << text;
}

TEST(ManPageTest, UsageIsTakenApart)
{
    // The indented second line continues the synopsis and is joined to it with one space; the
    // "Exit status:" line gives exitStatus without its label.
    const auto usage = parseUsage("Usage: prog run --to OUT [--from DATE]\n"
                                  "                [--force]\n"
                                  "Does the thing.\n"
                                  "  --to OUT    where it goes\n"
                                  "  --force     overwrite\n"
                                  "Exit status: 0 done, 2 could not run.\n");
    EXPECT_EQ(usage.synopsis, std::vector<std::string>{"prog run --to OUT [--from DATE] [--force]"});
    EXPECT_EQ(usage.description, std::vector<std::string>{"Does the thing."});
    ASSERT_EQ(usage.options.size(), 2u);
    EXPECT_EQ(usage.options[0], (std::pair<std::string, std::string>{"--to OUT", "where it goes"}));
    EXPECT_EQ(usage.exitStatus, "0 done, 2 could not run.");
}

// An option a command takes but its help never names would be missing from
// the manual page too.
TEST(ManPageTest, EveryOptionOfEveryCommandIsInItsHelp)
{
    for (const auto& command : dayvell::tools::allCommands()) {
        const auto usage = parseUsage(command.usage);
        std::string documented;
        for (const auto& line : usage.synopsis)
            documented += line + "\n";
        for (const auto& [option, meaning] : usage.options)
            documented += option + "\n";
        ASSERT_FALSE(usage.synopsis.empty()) << command.name;
        EXPECT_THAT(usage.synopsis.front(), HasSubstr("dayvell-tool " + command.name)) << command.name;
        EXPECT_FALSE(usage.exitStatus.empty()) << command.name;
        // Both the valued options and the switches must appear, with two leading hyphens, in the
        // synopsis or the option list.
        for (const auto& options : {command.options.valued, command.options.switches})
            for (const std::string& option : options)
                EXPECT_THAT(documented, HasSubstr("--" + option)) << command.name;
    }
}

TEST(ManPageTest, ToolPageHasASectionPerCommand)
{
    dayvell::man::ManPageSource source{"dayvell-tool", "1.5", "diary tool", "", {}, {}, {}, {"dayvell(1)"}};
    const auto commands = dayvell::tools::allCommands();
    source.usage = dayvell::tools::toolOverview(commands);
    for (const auto& command : commands)
        source.commands.push_back({command.name, command.summary, command.usage});
    const std::string page = dayvell::man::manPage(source);
    // The title is upper-cased with its hyphen escaped.
    EXPECT_THAT(page, HasSubstr(".TH DAYVELL\\-TOOL 1"));
    EXPECT_THAT(page, HasSubstr(".SH EXIT STATUS\n"));
    EXPECT_THAT(page, HasSubstr(".BR dayvell (1)"));
    for (const auto& command : commands)
        EXPECT_THAT(page, HasSubstr(".SS " + command.name + "\n")) << command.name;
}

}  // namespace
