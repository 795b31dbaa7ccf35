/*
 * Builds a CheckReport from a DiaryReader and prints it. checkDiary copies the reader's flags and
 * structural problems, tries to read the text of every entry, and compares the index with the
 * records only when the table is intact. printCheckReport writes the counts, the encryption state
 * and each problem.
 */
#include "tools/DiaryCheck.h"

#include "tools/IndexCheck.h"

#include <ostream>

namespace dayvell::tools {

CheckReport checkDiary(const DiaryReader& reader)
{
    CheckReport report;
    report.encrypted = reader.isEncrypted();
    report.keySettingsLost = reader.keySettingsLost();
    // An unencrypted diary counts as opened, so the no-password note is printed only for an
    // encrypted diary read without its key.
    report.entriesOpened = !reader.isEncrypted() || reader.hasKey();
    report.deletedRecords = reader.deletedCount();
    report.problems = reader.structureProblems();
    const std::string memoName = reader.files().memo.filename().string();
    for (const DiaryRecord& entry : reader.entries()) {
        const std::string date = isoDateOfKey(entry.dateKey);
        try {
            const std::string text = reader.entryText(entry);
            // A text counts as RTF only when it starts with {\rtf exactly; a readable text that
            // does not is reported but is not added to unreadableDates.
            if (text.rfind("{\\rtf", 0) != 0)
                report.problems.push_back({memoName, date, "the entry is not an RTF document"});
        } catch (const DiaryReader::MissingPassword&) {
            // Without the password only the sealed memo's place is checked.
        } catch (const std::exception& error) {
            report.problems.push_back({memoName, date, error.what()});
            report.unreadableDates.push_back(date);
        }
    }
    report.entries = reader.entries().size();
    // The first and last dates are taken from the first and last entries in the order the reader
    // lists them.
    if (!reader.entries().empty()) {
        report.firstDate = isoDateOfKey(reader.entries().front().dateKey);
        report.lastDate = isoDateOfKey(reader.entries().back().dateKey);
    }
    // When the table's records are damaged, the index is not compared with them, and a single
    // problem says so.
    if (reader.tableIntact()) {
        const auto indexProblems = checkIndex(reader.files().structuralIndex, reader.records());
        report.problems.insert(report.problems.end(), indexProblems.begin(), indexProblems.end());
    } else {
        report.problems.push_back({reader.files().structuralIndex.filename().string(),
                                   {},
                                   "not compared with the table, whose records are damaged"});
    }
    return report;
}

void printCheckReport(const CheckReport& report, std::ostream& out)
{
    out << "Entries: " << report.entries;
    if (report.entries > 0)
        out << ", from " << report.firstDate << " to " << report.lastDate;
    out << "\n";
    out << "Deleted records waiting for a rebuild: " << report.deletedRecords << "\n";
    // Lost key settings print "yes" even when the reader does not report the diary as encrypted.
    out << "Encrypted: " << (report.encrypted || report.keySettingsLost ? "yes" : "no");
    if (report.keySettingsLost)
        out << " (but the key settings that open the entries are lost: dayvell-tool repair looks for them in the "
               "backup copies)";
    else if (!report.entriesOpened)
        out << " (no password given: the entries' texts were not opened)";
    out << "\n";
    if (report.problems.empty()) {
        out << "No problems found.\n";
        return;
    }
    out << report.problems.size() << (report.problems.size() == 1 ? " problem" : " problems") << " found:\n";
    for (const DiaryProblem& problem : report.problems)
        out << "  " << problem.describe() << "\n";
}

}  // namespace dayvell::tools
