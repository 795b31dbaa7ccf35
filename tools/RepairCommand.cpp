/*
 * Runs the repair command. It locks the diary and unlocks it with the password, or with key
 * settings found in backup copies. It collects every readable entry, merges second records, and
 * dates lost texts when the table has to be rewritten. The damaged files are copied aside before
 * anything is written. The repaired files are built in a work copy, and the copy is checked
 * against the texts before it is committed. Undated texts go into a separate diary in the backup
 * folder, and the report lists what was kept, found and lost.
 */
#include "platform/ClockDates.h"
#include "platform/FileSystem.h"
#include "store/backup/FileCopy.h"
#include "tools/BackupCheck.h"
#include "tools/DiaryLock.h"
#include "tools/DiaryPassword.h"
#include "tools/DiaryReader.h"
#include "tools/DiaryWorkCopy.h"
#include "tools/EntryConversion.h"
#include "tools/KeySettingsInCopies.h"
#include "tools/LostTextDates.h"
#include "tools/RecoveredEntries.h"
#include "tools/SyncRecording.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace dayvell::tools {
namespace {

using EntryTexts = std::map<std::string, std::string>;

// Every entry the reader can read, by date key; the dates it cannot read go to `lost`.
EntryTexts readableEntries(const DiaryReader& reader, std::vector<LostText>* lost)
{
    // The map is ordered by key, so writeEntries later saves the entries in date order.
    EntryTexts texts;
    for (const DiaryRecord& entry : reader.entries()) {
        try {
            texts[entry.dateKey] = reader.entryText(entry);
        } catch (const std::exception&) {
            // Verification passes no list, since it only needs the texts that can be read.
            if (lost)
                lost->push_back({entry.dateKey, isoDateOfKey(entry.dateKey), std::nullopt});
        }
    }
    return texts;
}

// A second text for a date, which the program would never show: it goes
// below the first one's, under a line that says where it was found.
std::string withSecondText(const std::string& first, const std::string& second, const QString& foundIn)
{
    const QByteArray heading =
        plainTextToRtf(QStringLiteral("Second entry for this date, found by repair in %1:").arg(foundIn));
    // The result is the first text, then the heading, then the second text.
    return appendEntry(appendEntry(QByteArray::fromStdString(first), heading), QByteArray::fromStdString(second))
        .toStdString();
}

// Puts the texts of second records for a date into `texts`; returns one line
// for each, and adds those that cannot be read to `lost`.
std::vector<std::string> keepSecondEntries(const DiaryReader& reader, EntryTexts& texts, std::vector<LostText>& lost)
{
    std::vector<std::string> lines;
    for (const DiaryRecord& second : reader.secondRecords()) {
        const std::string date = isoDateOfKey(second.dateKey);
        const std::string record = "record " + std::to_string(second.recno);
        std::string text;
        try {
            text = reader.entryText(second);
        } catch (const std::exception&) {
            // The line names the record, so two lost texts for one date can be told apart.
            lost.push_back({second.dateKey, date + " (" + record + ", a second entry for the date)", std::nullopt});
            continue;
        }
        const auto first = texts.find(second.dateKey);
        // With no readable text on this date, the second record's text becomes the date's only
        // entry and gets no heading.
        if (first == texts.end()) {
            texts[second.dateKey] = text;
            lines.push_back(date + ": the second entry (" + record + ") takes the place of the unreadable first");
        } else {
            first->second = withSecondText(first->second, text, QStringLiteral("record %1").arg(second.recno));
            lines.push_back(date + ": the second entry (" + record +
                            ") was put below the first, under a line naming it");
        }
    }
    return lines;
}

// Texts of damaged or lost records whose dates are known go back into the
// table; returns one line for each.
std::vector<std::string> putBackDatedTexts(const LostTextDates& dating, EntryTexts& texts)
{
    std::vector<std::string> lines;
    for (const DatedText& dated : dating.dated()) {
        const auto first = texts.find(dated.dateKey);
        std::string line = isoDateOfKey(dated.dateKey) + ": " + dated.how;
        if (first == texts.end()) {
            texts[dated.dateKey] = dated.text;
        } else {
            // The heading names the memo block the text came from, where a second record names its
            // record number.
            first->second = withSecondText(first->second, dated.text, QStringLiteral("memo block %1").arg(dated.block));
            line += ", below the entry the date had, under a line naming it";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::filesystem::path backUpDamagedFiles(const DiaryFiles& files, const QDateTime& now)
{
    // The folder name is down to the second, so two repairs within one second would collide; this
    // is refused next instead of overwritten.
    const std::filesystem::path folder =
        files.backups / ("repair-" + now.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString());
    platform::FileSystem& disk = platform::FileSystem::posix();
    try {
        platform::createFolders(disk, files.backups);
        if (disk.exists(folder))
            throw ToolError(folder.string() + " exists already; try again in a second");
        disk.createFolder(folder);
        // Files that do not exist are skipped, so a diary missing its index or settings can still
        // be backed up.
        for (const auto& file : {files.table, files.memo, files.structuralIndex, files.settings}) {
            if (disk.exists(file))
                backup::copyFileDurably(file, folder / file.filename());
        }
        disk.syncFolder(folder);
    } catch (const ToolError&) {
        // A ToolError, such as the one for an existing folder, passes through unchanged; any other
        // failure is reported as the backup failing.
        throw;
    } catch (const std::exception& error) {
        throw ToolError(std::string("the backup before the repair failed, nothing was changed: ") + error.what());
    }
    return folder;
}

// Writes the entries into the copy; for an encrypted diary the copy is
// encrypted first, so that no text reaches it in plain form.
void writeEntries(DiaryWorkCopy& copy, const EntryTexts& texts, const engine::Secret& password)
{
    DiaryStorage& storage = copy.storage();
    // Setting the password and encrypting the empty table before any SaveRichText means each text
    // is stored encrypted from its first write; an empty password leaves the table plain.
    if (!password.empty()) {
        storage.setPassword(password);
        storage.DiaryTable().encryptAll();
    }
    for (const auto& [key, text] : texts) {
        // The key is read back from its yyyyMMdd form, so "20240131" becomes 31 January 2024.
        storage.SetDiaryDate(QDate::fromString(QString::fromStdString(key), QStringLiteral("yyyyMMdd")));
        storage.FindDateRecord();
        storage.SaveRichText(QByteArray::fromStdString(text), false);
    }
    // Texts are flushed before the copy is verified.
    storage.DiaryTable().flush();
}

// The repaired copy must hold every entry that was readable, unchanged.
void verifyCopy(DiaryWorkCopy& copy, const EntryTexts& before, const engine::Secret& password)
{
    // A new reader opens the copy's files from disk, so the check sees what was written and not
    // what is held in memory.
    DiaryReader reader{DiaryFiles(copy.folder())};
    // An encrypted copy must accept the same password; otherwise the diary's files stay as they
    // were.
    if (reader.isEncrypted() && !reader.usePassword(password.view()))
        throw ToolError("the repaired copy does not open with the password; nothing was changed");
    const EntryTexts after = readableEntries(reader, nullptr);
    // Every text in `before`, second entries and put-back texts included, must come back byte for
    // byte; extra entries in the copy are not checked.
    for (const auto& [key, text] : before) {
        const auto found = after.find(key);
        if (found == after.end() || found->second != text)
            throw ToolError("the repaired copy lost the entry of " + isoDateOfKey(key) + "; nothing was changed");
    }
}

// The entries are sealed but the memo file lost the key settings that open
// them: those the backup copies keep are tried with the password, and the
// ones it opens the entries with are taken. Without them nothing is written:
// never a plain table from an encrypted diary.
engine::Secret askWithCopiedKeySettings(DiaryReader& reader, const CommandLine& line, const ToolContext& context)
{
    const std::string lost = "the diary's entries are encrypted, but the key settings in " +
                             reader.files().memo.filename().string() + " are lost";
    const std::vector<CopiedKeySettings> copied = keySettingsInCopies(backupFoldersOf(reader.files()));
    // With no copied key settings no password can be tested, so the command stops before any
    // backup or write.
    if (copied.empty())
        throw ToolError(lost + ", and no backup copy keeps them, so the entries cannot be opened; nothing was changed");
    context.out << "The key settings in " << reader.files().memo.filename().string() << " are lost; " << copied.size()
                << (copied.size() == 1 ? " set of them was" : " sets of them were") << " found in the backup copies.\n";
    std::filesystem::path source;
    engine::Secret password = askDiaryPassword(
        context, line.has("password-stdin"),
        [&](std::string_view candidate) {
            // The first set of key settings under which the candidate opens the entries is taken,
            // and `source` records which copy held it.
            for (const CopiedKeySettings& found : copied) {
                if (reader.useFoundKeySettings(found.settings, candidate)) {
                    source = found.copy;
                    return true;
                }
            }
            return false;
        },
        "The password opens the entries under none of the key settings the backup copies keep (or it is not the "
        "diary's); nothing was changed");
    context.out << "The entries open under the key settings of the copy in " << source.string() << ".\n";
    return password;
}

int runRepair(const CommandLine& line, const ToolContext& context)
{
    // The diary comes only from --diary or the context, never from a positional name.
    if (!line.positionals().empty())
        throw ToolError("repair takes no file names");
    const DiaryFiles files = diaryOf(line, context);
    // The lock is held from reading until the copy is committed, so nothing can change the files
    // in between.
    DiaryLock lock(files);
    lock.reportRecovery(context.out);
    DiaryReader reader(files);
    engine::Secret password;
    // Lost key settings are checked first, because the password cannot be tested against the
    // diary's own settings then.
    if (reader.keySettingsLost())
        password = askWithCopiedKeySettings(reader, line, context);
    else if (reader.isEncrypted())
        password = askDiaryPassword(context, line.has("password-stdin"),
                                    [&](std::string_view candidate) { return reader.usePassword(candidate); });

    std::vector<LostText> unreadable;
    EntryTexts texts = readableEntries(reader, &unreadable);
    std::vector<std::string> kept = keepSecondEntries(reader, texts, unreadable);
    const std::vector<DiaryProblem> structure = reader.structureProblems();
    // Without any of these problems only the index is rebuilt, from a copy of the existing table
    // and memo file.
    const bool rewriteTable =
        !reader.tableIntact() || !reader.memoHeaderIntact() || !unreadable.empty() || !structure.empty();
    std::optional<LostTextDates> dating;
    if (rewriteTable) {
        // Lost texts are dated only when the table is rewritten; on the index-only path `dating`
        // stays empty.
        dating.emplace(reader, unreadable);
        const std::vector<std::string> putBack = putBackDatedTexts(*dating, texts);
        kept.insert(kept.end(), putBack.begin(), putBack.end());
    }

    // The backup comes before any write, so a failure there leaves the diary untouched.
    const std::filesystem::path backup = backUpDamagedFiles(files, platform::dateTimeNow(context.tableOptions.clock()));
    context.out << "The diary's files were copied to " << backup.string() << "\n";

    std::vector<std::string> placeholders;
    const std::filesystem::path recovered = backup / "recovered-entries";
    // Undated texts go next to the backup, under the diary's encryption, so they never reach disk
    // in plain form.
    if (dating && !dating->undated().empty())
        placeholders = writeRecoveredEntries(recovered, dating->undated(), reader.encryption());

    // The new table keeps the diary's key: the key settings its backups hold go on opening it.
    DiaryWorkCopy copy(lock, context.tableOptions,
                       rewriteTable ? DiaryWorkCopy::Start::Empty : DiaryWorkCopy::Start::CopyWithoutIndex,
                       reader.encryption());
    // When the table is kept, flushing is all the copy needs before it is checked.
    if (rewriteTable)
        writeEntries(copy, texts, password);
    else
        copy.storage().DiaryTable().flush();
    // verifyCopy throws before commit, so a failed check leaves the diary's files in place.
    verifyCopy(copy, texts, password);
    copy.commit();
    // The lock is released before the changes are recorded in the sync folder.
    lock.release();
    recordInSyncFolder(files, context, password);

    if (!rewriteTable) {
        context.out << "The index was rebuilt; all " << texts.size() << " entries are kept.\n";
        return kDone;
    }
    context.out << "A new table holds the " << texts.size() << (texts.size() == 1 ? " entry" : " entries")
                << " that could be read; the index was rebuilt.\n";
    for (const DiaryProblem& problem : structure)
        context.out << "  found: " << problem.describe() << "\n";
    for (const std::string& line : kept)
        context.out << "  kept: " << line << "\n";
    if (!placeholders.empty()) {
        context.out << placeholders.size() << (placeholders.size() == 1 ? " entry" : " entries")
                    << " whose record was lost, so that its date is unknown, "
                    << (placeholders.size() == 1 ? "was" : "were") << " saved in " << recovered.string()
                    << " under the dates " << isoDateOfKey(placeholders.front()) << " to "
                    << isoDateOfKey(placeholders.back())
                    << " (read them with dayvell-tool export --diary on that folder).\n";
    }
    // The index-only path has returned above, so `dating` always holds a value here. Texts that
    // went to placeholder dates still give status 1.
    if (dating->stillLost().empty())
        return placeholders.empty() ? kDone : kProblemsFound;
    context.out << "These could not be saved (their bytes are in the backup):\n";
    for (const LostText& lost : dating->stillLost())
        context.out << "  " << lost.line << "\n";
    return kProblemsFound;
}

}  // namespace

ToolCommand repairCommand()
{
    // The option list accepts only --password-stdin.
    return {"repair",
            "mends a damaged diary, keeping every entry that can still be read",
            "Usage: dayvell-tool repair [--diary FOLDER] [--password-stdin]\n"
            "First copies the diary's files (and DV.INI) into FOLDER/Backups/repair-YYYYMMDD-HHMMSS/. Then\n"
            "rebuilds the index, and when the table or memo file is damaged, writes a new table holding every\n"
            "entry that can still be read, and lists the dates that could not be saved. An entry readable\n"
            "before is readable after: the new files are checked before they replace the old ones. A second\n"
            "entry for a date is put below the first under a line naming it. A text whose record lost its\n"
            "date or its memo reference goes back on its date when that is known: the index's date for a\n"
            "record whose own is damaged (when the index agrees with the table), or the one date an encrypted\n"
            "text opens for. Texts whose dates are not known are saved as a diary of their own in the copy's\n"
            "recovered-entries folder, under the dates 1900-01-01 on. An encrypted diary stays encrypted, and\n"
            "so do its recovered entries.\n"
            "  --password-stdin  read the password of an encrypted diary from standard input\n"
            "Exit status: 0 repaired, 1 some dates could not be saved or entries lost their dates, 2 could not\n"
            "run (nothing changed).\n",
            {{}, {"password-stdin"}},
            runRepair};
}

}  // namespace dayvell::tools
