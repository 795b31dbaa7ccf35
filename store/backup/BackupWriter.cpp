#include "store/backup/BackupWriter.h"

#include "store/backup/FileCopy.h"
#include "store/engine/io/FileSystem.h"
#include "store/engine/io/NameCase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace dayvell::backup {
namespace {

std::filesystem::path hiddenName(const std::filesystem::path& root, const std::string& purpose)
{
    std::string pattern = (root / ("." + purpose + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(root.string() + ": creating a temporary folder failed: " + std::strerror(errno));
    return pattern;
}

}  // namespace

std::vector<std::string> diaryFileNames()
{
    return {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX", "DV.INI"};
}

std::filesystem::path writeBackup(const std::filesystem::path& diaryFolder, const std::filesystem::path& root,
                                  const std::string& name)
{
    createPrivateFolder(root);
    const std::filesystem::path partial = hiddenName(root, "partial-" + name);
    const std::filesystem::path target = root / name;
    try {
        std::error_code error;
        for (const std::string& file : diaryFileNames()) {
            const std::filesystem::path source = engine::io::findIgnoringCase(engine::io::FileSystem::posix(), diaryFolder / file);
            if (std::filesystem::exists(source, error))
                copyFileDurably(source, partial / file);
        }
        engine::io::FileSystem::posix().syncFolder(partial);
        if (std::filesystem::exists(target, error)) {
            // Swap in one step (the file-system layer renames files, not one
            // folder for another), then remove the older copy under its hidden name.
            if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
                throw std::runtime_error(target.string() + ": replacing the copy failed: " + std::strerror(errno));
            engine::io::FileSystem::posix().syncFolder(root);
            std::filesystem::remove_all(partial, error);
        } else {
            engine::io::FileSystem::posix().rename(partial, target);
            engine::io::FileSystem::posix().syncFolder(root);
        }
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(partial, ignored);
        throw;
    }
    return target;
}

void removeBackup(const std::filesystem::path& folder)
{
    const std::filesystem::path root = folder.parent_path();
    const std::filesystem::path doomed = root / (".removing-" + folder.filename().string());
    engine::io::FileSystem::posix().rename(folder, doomed);
    std::error_code ignored;
    std::filesystem::remove_all(doomed, ignored);
}

}  // namespace dayvell::backup
