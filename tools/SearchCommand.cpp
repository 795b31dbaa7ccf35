/*
 * Runs the search subcommand: runSearch takes exactly one non-empty text and an optional date
 * range, opens the diary read-only and, when it is encrypted, asks for its password. An
 * EntryMatchScan then walks the entries oldest first, and each match is printed as its ISO date, a
 * tab and its context. The exit status comes from the scan's summary, and searchCommand bundles
 * the name, help text, options and runSearch into one ToolCommand.
 */
#include "store/EntryMatchScan.h"
#include "store/ReadOnlyDiary.h"
#include "tools/DateRange.h"
#include "tools/DiaryPassword.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <ostream>

namespace dayvell::tools {
namespace {

int runSearch(const CommandLine& line, const ToolContext& context)
{
    // No argument and several arguments get different messages; several usually means the text was
    // not quoted and the shell split it.
    if (line.positionals().size() != 1)
        throw ToolError(line.positionals().empty() ? "say what to look for: dayvell-tool search TEXT"
                                                   : "give the text to look for as one argument, quoted");
    const QString text = QString::fromStdString(line.positionals().front());
    if (text.isEmpty())
        throw ToolError("the text to look for is empty");
    const DateRange range = dateRangeOf(line);

    // Read-only and without the diary's lock, so that it can run while the program has the diary
    // open: the entries searched are those stored when the search began.
    const DiaryFiles files = diaryOf(line, context);
    files.requireDiary();
    ReadOnlyDiary diary(files.table, context.tableOptions.files());
    if (diary.isEncrypted())
        askDiaryPassword(context, line.has("password-stdin"),
                         [&](std::string_view password) { return diary.usePassword(password); });

    EntryMatchScan scan(diary, text, EntryMatchScan::Order::OldestFirst);
    // An unset --from or --until is passed as a null QDate.
    scan.limitTo(range.from.value_or(QDate()), range.until.value_or(QDate()));
    // The scan takes a stop flag; this one is const and false, so the scan always runs to the end.
    const std::atomic<bool> never{false};
    const EntryMatchScan::Summary summary = scan.run(
        [&](std::vector<EntryMatch>&& matches) {
            for (const EntryMatch& match : matches)
                context.out << match.date.toString(Qt::ISODate).toStdString() << '\t' << match.context.toStdString()
                            << '\n';
            // Flushed after each batch so that results show up while the scan goes on.
            context.out.flush();
        },
        never);
    if (summary.unreadable > 0) {
        context.err << "dayvell-tool search: " << summary.unreadable
                    << (summary.unreadable == 1 ? " entry" : " entries") << " could not be read, the first because "
                    << summary.firstError << "\n";
        // Unreadable entries only change the status when nothing matched: 3 unreadable and 0
        // matched gives kCouldNotRun, while 3 unreadable and 2 matched gives kDone.
        if (summary.matched == 0)
            return kCouldNotRun;
    }
    return summary.matched > 0 ? kDone : kProblemsFound;
}

}  // namespace

ToolCommand searchCommand()
{
    return {"search",
            "lists the entries that hold a text, one line each",
            "Usage: dayvell-tool search TEXT [--from YYYY-MM-DD] [--until YYYY-MM-DD] [--diary FOLDER]\n"
            "                           [--password-stdin]\n"
            "Prints one line per entry that holds TEXT, oldest first: its date (YYYY-MM-DD), a tab, and the\n"
            "paragraph of the first match on one line, cut around the match. Matches as the program's search\n"
            "does: letters without regard to case, '*' for any run of characters within a paragraph, never\n"
            "across two. Reads the diary without changing it, also while the program has it open.\n"
            "  --from, --until   only the entries from and up to these dates\n"
            "  --password-stdin  read the password of an encrypted diary from standard input\n"
            "Exit status: 0 matches found, 1 no entry holds the text, 2 could not run, or found nothing while\n"
            "some entries could not be read.\n",
            {{"from", "until"}, {"password-stdin"}},
            runSearch};
}

}  // namespace dayvell::tools
