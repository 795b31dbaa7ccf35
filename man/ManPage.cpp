/*
 * Builds a man(7) page from a program's --help text and a few fixed lists. parseUsage splits the
 * text into synopsis, description, options and exit status. The helpers here set each part with
 * roff requests and pass all text through roffText. manPage writes the sections in a fixed order
 * and leaves out the optional ones that are empty. Each command gets a subsection built the same
 * way from its own usage text.
 */
#include "man/ManPage.h"

#include "man/UsageText.h"

#include <algorithm>
#include <cctype>

namespace dayvell::man {
namespace {

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Lines of the usage that describe the program, without a list of commands
// ("Commands:" and the indented lines under it).
std::string paragraph(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        // Lines of a command list would otherwise read as prose, so the heading and every line
        // indented by two spaces are dropped.
        if (line == "Commands:" || line.rfind("  ", 0) == 0)
            continue;
        text += roffText(line) + "\n";
    }
    return text;
}

std::string synopsis(const UsageText& usage)
{
    std::string text;
    for (const std::string& line : usage.synopsis) {
        const auto space = line.find(' ');
        // The first word is set in bold and the rest of the line as plain text. A line without a
        // space is all bold.
        text += ".B " + roffText(line.substr(0, space)) + "\n";
        if (space != std::string::npos)
            text += roffText(line.substr(space + 1)) + "\n";
        text += ".br\n";
    }
    return text;
}

std::string options(const UsageText& usage)
{
    std::string text;
    for (const auto& [option, meaning] : usage.options)
        text += ".TP\n.B " + roffText(option) + "\n" + roffText(meaning) + "\n";
    return text;
}

std::string definitions(const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string text;
    for (const auto& [term, meaning] : items)
        text += ".TP\n.I " + roffText(term) + "\n" + roffText(meaning) + "\n";
    return text;
}

std::string command(const CommandHelp& help)
{
    const UsageText usage = parseUsage(help.usage);
    std::string text = ".SS " + roffText(help.name) + "\n" + synopsis(usage) + ".PP\n" + paragraph(usage.description);
    text += options(usage);
    if (!usage.exitStatus.empty())
        text += ".PP\nExit status: " + roffText(usage.exitStatus) + "\n";
    return text;
}

}  // namespace

std::string roffText(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    // This runs after the loop, so a leading minus has already become \- and needs nothing. A
    // leading dot or quote gets \& in front so roff keeps it as text.
    if (!escaped.empty() && (escaped.front() == '.' || escaped.front() == '\''))
        escaped.insert(0, "\\&");
    return escaped;
}

std::string manPage(const ManPageSource& source)
{
    const UsageText usage = parseUsage(source.usage);
    std::string page =
        ".TH " + roffText(upper(source.program)) + " 1 \"\" \"Dayvell " + source.version + "\" \"User Commands\"\n";
    page += ".SH NAME\n" + roffText(source.program) + " \\- " + roffText(source.summary) + "\n";
    page += ".SH SYNOPSIS\n" + synopsis(usage);
    page += ".SH DESCRIPTION\n" + paragraph(usage.description);
    if (!source.commands.empty()) {
        page += ".SH COMMANDS\n";
        for (const CommandHelp& help : source.commands)
            page += command(help);
    }
    if (!usage.options.empty())
        page += ".SH OPTIONS\n" + options(usage);
    if (!usage.exitStatus.empty())
        page += ".SH EXIT STATUS\n" + roffText(usage.exitStatus) + "\n";
    if (!source.environment.empty())
        page += ".SH ENVIRONMENT\n" + definitions(source.environment);
    if (!source.files.empty())
        page += ".SH FILES\n" + definitions(source.files);
    if (!source.seeAlso.empty()) {
        page += ".SH SEE ALSO\n";
        for (std::size_t i = 0; i < source.seeAlso.size(); ++i) {
            const std::string& reference = source.seeAlso[i];
            const auto open = reference.find('(');
            // Only the name before "(" is escaped. The section part is appended as it stands, and
            // each entry but the last ends with " ,".
            page += ".BR " + roffText(reference.substr(0, open)) + " " + reference.substr(open) +
                    (i + 1 < source.seeAlso.size() ? " ," : "") + "\n";
        }
    }
    return page;
}

}  // namespace dayvell::man
