/*
 * Finds and removes folders left behind by interrupted work. These are unique-suffixed copies of
 * the diary folder's hidden work and restore folders, and of export staging paths noted in a list
 * file in the diary folder. noteOutput and forgetOutput add and drop paths in that list, which is
 * rewritten whole each time. remove deletes each leftover and reports on each folder, then drops
 * the notes whose folders are gone.
 */
#include "store/DiaryLeftovers.h"

#include "platform/FileReplacement.h"

#include <algorithm>
#include <sstream>

namespace dayvell {
namespace {

// The hidden folders of the diary folder that only a running command uses.
constexpr const char* kDiaryFolderLeftovers[] = {".dayvell-work", ".dayvell-restore"};
// FileSystem::createTemporaryFolder's suffix: a dot and six characters.
constexpr std::size_t kUniqueSuffix = 7;

bool isUniqueFolderOf(const std::string& name, const std::string& base)
{
    // For the base ".dayvell-work", the name ".dayvell-work.a1b2c3" matches: the base, a dot, then
    // exactly six more characters.
    return name.size() == base.size() + kUniqueSuffix && name.compare(0, base.size(), base) == 0 &&
           name[base.size()] == '.';
}

// The folders named `staging` plus a unique suffix.
std::vector<std::filesystem::path> foldersOf(platform::FileSystem& files, const std::filesystem::path& staging)
{
    std::vector<std::filesystem::path> found;
    const std::string base = staging.filename().string();
    // Only the direct entries of the staging path's parent folder are looked at.
    for (const std::string& name : files.list(staging.parent_path())) {
        if (isUniqueFolderOf(name, base))
            found.push_back(staging.parent_path() / name);
    }
    return found;
}

}  // namespace

DiaryLeftovers::DiaryLeftovers(std::filesystem::path diaryFolder, platform::FileSystem& files)
    : folder_(std::move(diaryFolder)), files_(files)
{}

std::vector<std::filesystem::path> DiaryLeftovers::find() const
{
    std::vector<std::filesystem::path> found;
    for (const char* base : kDiaryFolderLeftovers) {
        for (const auto& folder : foldersOf(files_, folder_ / base))
            found.push_back(folder);
    }
    for (const auto& staging : notedOutputs()) {
        for (const auto& folder : foldersOf(files_, staging))
            found.push_back(folder);
    }
    return found;
}

DiaryLeftovers::Cleanup DiaryLeftovers::remove()
{
    Cleanup cleanup;
    for (const auto& leftover : find()) {
        try {
            // A failure on one folder is recorded, and the remaining folders are still tried.
            platform::removeTree(files_, leftover);
            cleanup.removed.push_back(leftover);
        } catch (const std::exception& error) {
            cleanup.kept.emplace_back(leftover, error.what());
        }
    }
    // The notes go with their folders; one whose folder stays, or lies on a disk not there now, is kept for
    // the next run.
    std::vector<std::filesystem::path> stillThere;
    for (const auto& staging : notedOutputs()) {
        if (!foldersOf(files_, staging).empty() || !platform::isFolder(files_, staging.parent_path()))
            stillThere.push_back(staging);
    }
    try {
        // The list is rewritten only when some note was dropped; otherwise it is left untouched.
        if (stillThere.size() != notedOutputs().size())
            writeOutputs(stillThere);
    } catch (const std::exception& error) {
        // A failed rewrite is reported as a kept leftover under the list file's name.
        cleanup.kept.emplace_back(folder_ / kOutputListName, error.what());
    }
    return cleanup;
}

void DiaryLeftovers::noteOutput(const std::filesystem::path& staging)
{
    std::vector<std::filesystem::path> outputs = notedOutputs();
    // Stored absolute, since notedOutputs ignores relative lines and forgetOutput compares
    // absolute paths. Duplicates are not checked; forgetOutput removes every copy.
    outputs.push_back(std::filesystem::absolute(staging));
    writeOutputs(outputs);
}

void DiaryLeftovers::forgetOutput(const std::filesystem::path& staging)
{
    std::vector<std::filesystem::path> outputs = notedOutputs();
    const auto gone = std::remove(outputs.begin(), outputs.end(), std::filesystem::absolute(staging));
    // When nothing is noted under that path, the file is left untouched.
    if (gone == outputs.end())
        return;
    outputs.erase(gone, outputs.end());
    writeOutputs(outputs);
}

std::vector<std::filesystem::path> DiaryLeftovers::notedOutputs() const
{
    std::vector<std::filesystem::path> outputs;
    const std::filesystem::path list = folder_ / kOutputListName;
    try {
        if (!files_.exists(list))
            return outputs;
        std::istringstream lines(files_.open(list, platform::OpenMode::ReadOnly)->readAll());
        for (std::string line; std::getline(lines, line);) {
            // Only what an export names: a hidden staging name in an absolute folder.
            const std::filesystem::path staging(line);
            // Lines that are relative, or whose name lacks ".dayvell-writing", are dropped and so
            // never lead to a removal.
            if (staging.is_absolute() && staging.filename().string().find(".dayvell-writing") != std::string::npos)
                outputs.push_back(staging);
        }
    } catch (const std::exception&) {
        // An unreadable list names nothing to remove.
    }
    return outputs;
}

void DiaryLeftovers::writeOutputs(const std::vector<std::filesystem::path>& outputs)
{
    const std::filesystem::path list = folder_ / kOutputListName;
    // With nothing left, the list file is removed and the folder synced, rather than an empty file
    // being written.
    if (outputs.empty()) {
        files_.remove(list);
        files_.syncFolder(folder_);
        return;
    }
    std::string text;
    // One path per line, each ending in a newline, as notedOutputs reads them back with getline.
    for (const auto& output : outputs)
        text += output.string() + "\n";
    platform::replaceFileContents(files_, list, text, platform::FileSync::Yes);
}

}  // namespace dayvell
