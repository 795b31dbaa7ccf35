/*
 * Runs the import command: it chooses an ImportSource from the arguments and --format, makes an
 * empty diary if the folder has none, locks the diary and works on a DiaryWorkCopy of it. Each
 * entry the source reads goes to EntryImporter. That class follows the conflict policy, stores the
 * entry in the copy's storage, and counts it as added, merged or skipped. For an encrypted diary,
 * the password is checked against the table and set on the storage before any entry is stored. The
 * copy is committed only when something was added or merged, and only then is the sync folder
 * recorded.
 */
#include "platform/FileSystem.h"
#include "tools/AlmanahSource.h"
#include "tools/DatedFileSource.h"
#include "tools/DiaryLock.h"
#include "tools/DiaryPassword.h"
#include "tools/DiaryWorkCopy.h"
#include "tools/EntryConversion.h"
#include "tools/RedNotebookSource.h"
#include "tools/SyncRecording.h"
#include "tools/ToolCommand.h"
#include "tools/ToolError.h"

#include <map>
#include <ostream>
#include <set>

namespace dayvell::tools {
namespace {

// Skip keeps the diary's entry, Append puts the new text below it, and Replace stores the new text
// in its place.
enum class Conflict { Skip, Append, Replace };

Conflict conflictPolicy(const std::string& name)
{
    if (name == "skip")
        return Conflict::Skip;
    if (name == "append")
        return Conflict::Append;
    if (name == "replace")
        return Conflict::Replace;
    throw ToolError("unknown --on-conflict \"" + name + "\"; use skip, append or replace");
}

DatedFileSource::Format datedFileFormat(const std::string& format)
{
    if (format == "txt")
        return DatedFileSource::Format::Text;
    if (format == "md")
        return DatedFileSource::Format::Markdown;
    if (format == "rtf")
        return DatedFileSource::Format::Rtf;
    // Every other name, auto included, leaves the way each file is read to its extension.
    return DatedFileSource::Format::ByExtension;
}

std::unique_ptr<ImportSource> folderSource(const std::filesystem::path& folder, const std::string& format)
{
    // In auto mode a folder is read as RedNotebook only when isDataFolder accepts it; otherwise it
    // is read as a folder of dated files.
    if (format == "rednotebook" || (format == "auto" && RedNotebookSource::isDataFolder(folder)))
        return std::make_unique<RedNotebookSource>(folder);
    // For almanah, a folder stands for the diary.db inside it.
    if (format == "almanah")
        return std::make_unique<AlmanahSource>(folder / "diary.db");
    return std::make_unique<DatedFileSource>(DatedFileSource::filesIn(folder), datedFileFormat(format));
}

std::unique_ptr<ImportSource> chooseSource(const std::vector<std::string>& arguments, const std::string& format)
{
    // The format is checked before the arguments, so an unknown --format is reported even when no
    // files are named.
    static const std::set<std::string> formats{"auto", "txt", "md", "rtf", "rednotebook", "almanah"};
    if (formats.count(format) == 0)
        throw ToolError("unknown --format \"" + format + "\"; use auto, txt, md, rtf, rednotebook or almanah");
    if (arguments.empty())
        throw ToolError("name the files or the folder to import");
    std::error_code error;
    std::string missing;
    // Every missing argument is collected so that one error names them all, for example "a, b: no
    // such file or folder". The error_code form of exists does not throw, and it returns false on
    // error, so an error counts as missing.
    for (const std::string& argument : arguments) {
        if (!std::filesystem::exists(argument, error))
            missing += (missing.empty() ? "" : ", ") + argument;
    }
    if (!missing.empty())
        throw ToolError(missing + ": no such file or folder");
    // Only a lone folder becomes a folder source. A folder among several arguments reaches the
    // loop below and is refused there.
    if (arguments.size() == 1 && std::filesystem::is_directory(arguments[0], error))
        return folderSource(arguments[0], format);
    // auto takes a single file as Almanah only when isDatabase accepts it. An explicit almanah
    // with several arguments is refused.
    if (format == "almanah" || (format == "auto" && arguments.size() == 1 && AlmanahSource::isDatabase(arguments[0]))) {
        if (arguments.size() != 1)
            throw ToolError("import one Almanah database at a time");
        return std::make_unique<AlmanahSource>(arguments[0]);
    }
    if (format == "rednotebook")
        throw ToolError("a RedNotebook diary is imported from its data folder");
    std::vector<std::filesystem::path> files;
    for (const std::string& argument : arguments) {
        if (std::filesystem::is_directory(argument, error))
            throw ToolError(argument + ": import one folder at a time, or files named YYYY-MM-DD.txt, .md or .rtf");
        files.emplace_back(argument);
    }
    return std::make_unique<DatedFileSource>(std::move(files), datedFileFormat(format));
}

// Stores the entries in the copy, following the conflict policy, and keeps count.
class EntryImporter {
public:
    // The importer keeps references, so storage and out must outlive it.
    EntryImporter(DiaryStorage& storage, Conflict policy, std::ostream& out)
        : storage_(storage), policy_(policy), out_(out)
    {}

    void add(const ImportedEntry& entry)
    {
        const std::string date = entry.date.toString(Qt::ISODate).toStdString();
        // Empty texts are never stored; each one counts as skipped.
        if (isEmptyEntry(entry.rtf)) {
            out_ << date << ": skipped, the text is empty (" << entry.origin << ")\n";
            ++skipped;
            return;
        }
        // The storage is set to the entry's date and looks it up before anything below reads or
        // saves that date's entry.
        storage_.SetDiaryDate(entry.date);
        storage_.FindDateRecord();
        QByteArray rtf = entry.rtf;
        // Two texts of this run for one date: the run's own texts never replace each other.
        const auto [earlier, first] = originThisRun_.emplace(entry.date, entry.origin);
        if (!first) {
            if (policy_ != Conflict::Append) {
                out_ << date << ": skipped, two files of this run are for this date: " << earlier->second
                     << " was imported, " << entry.origin << " was not (--on-conflict append keeps both)\n";
                ++skipped;
                return;
            }
            out_ << date << ": two files of this run are for this date: " << entry.origin << " was added below "
                 << earlier->second << "\n";
            // The second text is appended to what this run already stored for the date. It is not
            // counted again, because the first text was counted.
            storage_.SaveRichText(appendEntry(storage_.LoadRichText(), rtf), false);
            return;
        }
        // This case is an entry that was already in the diary for this date, not one stored
        // earlier in this run.
        if (storage_.EntryFound()) {
            if (policy_ == Conflict::Skip) {
                out_ << date << ": skipped, the diary has an entry for this date (" << entry.origin << ")\n";
                ++skipped;
                return;
            }
            // Replace stores the new text unchanged. Append and Replace both count the entry as
            // merged.
            if (policy_ == Conflict::Append)
                rtf = appendEntry(storage_.LoadRichText(), rtf);
            ++merged;
        } else {
            ++added;
        }
        storage_.SaveRichText(rtf, false);
    }

    std::size_t added = 0;
    std::size_t merged = 0;
    std::size_t skipped = 0;

private:
    DiaryStorage& storage_;
    Conflict policy_;
    std::ostream& out_;
    // QDate's ordering is what keeps the map sorted by date.
    std::map<QDate, std::string> originThisRun_;
};

// A folder without a diary gets an empty one, as the program's first start makes.
void createDiaryIfMissing(const DiaryFiles& files, const engine::TableOptions& options)
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    // Nothing happens when the folder does not exist or its table file is already there, so a
    // missing folder is not created here.
    if (!platform::isFolder(disk, files.folder) || disk.exists(files.table))
        return;
    DiaryStorage storage(QString::fromStdString(files.folder.string()), options);
    if (!storage.OpenDiaryFile())
        throw ToolError("cannot create a diary in " + files.folder.string() + ": " + storage.lastError().toStdString());
}

int runImport(const CommandLine& line, const ToolContext& context)
{
    // The policy and the source are chosen, and the named files checked, before the diary is
    // touched, so bad options or missing files stop the run before any locking.
    const Conflict policy = conflictPolicy(line.value("on-conflict", "skip"));
    const std::unique_ptr<ImportSource> source = chooseSource(line.positionals(), line.value("format", "auto"));
    const DiaryFiles files = diaryOf(line, context);
    // The empty diary is created before the lock is taken on the folder.
    createDiaryIfMissing(files, context.tableOptions);
    DiaryLock lock(files);
    lock.reportRecovery(context.out);
    // Entries are stored in the work copy. If anything throws before commit, the copy is never
    // committed.
    DiaryWorkCopy copy(lock, context.tableOptions);
    DiaryStorage& storage = copy.storage();
    engine::Secret password;
    // password stays empty for an unencrypted diary and is passed as it is to recordInSyncFolder.
    if (storage.isEncrypted()) {
        password = askDiaryPassword(context, line.has("password-stdin"), [&](std::string_view candidate) {
            return storage.DiaryTable().checkPassword(candidate);
        });
        storage.setPassword(password);
    }
    EntryImporter importer(storage, policy, context.out);
    std::size_t leftOut = 0;
    // Lines left out of an entry are reported and counted, and they make the exit status
    // kProblemsFound even when the entry itself was stored.
    source->read([&](ImportedEntry entry) {
        for (const std::string& line : entry.leftOut)
            context.err << entry.origin << ": " << line << "\n";
        leftOut += entry.leftOut.size();
        importer.add(entry);
    });
    // A run that only skipped leaves the diary as it was. Appends of a second text for one date
    // only follow a first text that was counted, so they never go uncommitted. The lock is
    // released before the sync folder is recorded.
    if (importer.added + importer.merged > 0) {
        copy.commit();
        lock.release();
        recordInSyncFolder(files, context, password);
    }
    // Skip never merges, so the wording only has to tell Append from Replace.
    const char* mergedWord = policy == Conflict::Append ? " added to existing entries" : " replaced existing entries";
    context.out << "Imported " << importer.added << " new " << (importer.added == 1 ? "entry" : "entries");
    if (importer.merged > 0)
        context.out << "; " << importer.merged << mergedWord;
    if (importer.skipped > 0)
        context.out << "; " << importer.skipped << " skipped";
    context.out << "\n";
    // A skipped entry or a left-out line makes the result kProblemsFound.
    return importer.skipped == 0 && leftOut == 0 ? kDone : kProblemsFound;
}

}  // namespace

ToolCommand importCommand()
{
    // The option lists give first the options that take a value, then the flag.
    return {"import",
            "brings in entries from text, Markdown or RTF files, RedNotebook or Almanah",
            "Usage: dayvell-tool import FILES-OR-FOLDER [--format auto|txt|md|rtf|rednotebook|almanah]\n"
            "                           [--on-conflict skip|append|replace] [--diary FOLDER] [--password-stdin]\n"
            "Brings in files named YYYY-MM-DD.txt, .md or .rtf (the date comes from the name), a RedNotebook\n"
            "data folder (its monthly files), or an unencrypted Almanah database (diary.db). The extension\n"
            "says how a file is read, unless --format txt, md or rtf says so for every file (files named\n"
            "YYYY-MM-DD with any extension are then taken). Two files for one date are reported, and\n"
            "with --on-conflict append both texts are kept. Files that cannot be taken are all named at\n"
            "once, and nothing is imported. Formatting is\n"
            "carried over where the source has it. A date that already has an entry is skipped and reported;\n"
            "--on-conflict append adds the new text below the old, replace puts it in the old one's place.\n"
            "All or nothing: when anything fails, the diary stays as it was. An encrypted diary stores the\n"
            "new entries encrypted.\n"
            "  --password-stdin  read the password of an encrypted diary from standard input\n"
            "Exit status: 0 done, 1 some entries were skipped, 2 could not run (nothing imported).\n",
            {{"format", "on-conflict"}, {"password-stdin"}},
            runImport};
}

}  // namespace dayvell::tools
