/*
 * Stages output files in a hidden folder and moves them into place only in commit. The constructor
 * makes the staging folder either beside a target that does not exist yet, to be renamed into it
 * whole, or inside an existing target, whose files are then renamed one by one. Whole files go to
 * a QueuedFileWriter made on first use, and appended ones go through a single open file whose end
 * is tracked. note keeps each final name once, in the order first seen, and that list is what
 * commit moves.
 */
#include "tools/StagedOutput.h"

#include "tools/ToolError.h"

#include <algorithm>
#include <utility>

namespace dayvell::tools {
namespace {

// The layer's errors name the file; the tool reports them as its own.
template <typename Step>
auto asToolError(Step&& step)
{
    // Returns what step returns; a ToolError passes as it is, any other std::exception becomes a
    // ToolError with the same text, and other exceptions pass untouched.
    try {
        return step();
    } catch (const ToolError&) {
        throw;
    } catch (const std::exception& error) {
        throw ToolError(error.what());
    }
}

}  // namespace

StagedOutput::StagedOutput(const std::filesystem::path& targetFolder, bool overwrite, platform::FileSystem& files,
                           DiaryLeftovers* leftovers)
    : files_(files), leftovers_(leftovers), target_(std::filesystem::absolute(targetFolder)), overwrite_(overwrite)
{
    asToolError([&] {
        // A missing target /a/out gets the sibling base /a/.out.dayvell-writing, while an existing
        // one gets /a/out/.dayvell-writing inside it; createTemporaryFolder then adds the unique
        // suffix.
        stagingIsTarget_ = !files_.exists(target_);
        const std::filesystem::path parent = stagingIsTarget_ ? target_.parent_path() : target_;
        platform::createFolders(files_, parent);
        stagingBase_ =
            parent / (stagingIsTarget_ ? "." + target_.filename().string() + ".dayvell-writing" : ".dayvell-writing");
        if (leftovers_)
            leftovers_->noteOutput(stagingBase_);
        try {
            staging_ = files_.createTemporaryFolder(stagingBase_);
        } catch (...) {
            forgetStaging();
            throw;
        }
    });
}

StagedOutput::~StagedOutput()
{
    // The writer goes first, so that its threads are done with the staging folder before it is
    // removed.
    writer_.reset();
    closeOpenFile();
    if (!committed_) {
        // Returning here skips forgetStaging, so the leftovers note stays for the next run.
        try {
            platform::removeTree(files_, staging_);
        } catch (const std::exception&) {
            // A hidden folder is left, which the next run removes.
            return;
        }
    }
    forgetStaging();
}

void StagedOutput::forgetStaging()
{
    if (!leftovers_)
        return;
    try {
        leftovers_->forgetOutput(stagingBase_);
    } catch (const std::exception&) {
        // The note stays; the next run finds nothing under it and drops it.
    }
}

void StagedOutput::closeOpenFile()
{
    openFile_.reset();
    openName_.clear();
    openSize_ = 0;
}

void StagedOutput::note(const std::string& name)
{
    // insert reports true only the first time, so a file appended to many times is listed once.
    if (known_.insert(name).second)
        names_.push_back(name);
}

void StagedOutput::writeFile(const std::string& name, std::string_view bytes)
{
    closeOpenFile();
    asToolError([&] {
        if (!writer_)
            writer_ = std::make_unique<QueuedFileWriter>(files_, staging_);
        writer_->write(name, std::string(bytes));
        note(name);
    });
}

void StagedOutput::finishWriting()
{
    if (!writer_)
        return;
    asToolError([&] {
        // Gone before finishing raises, so that its threads end either way.
        const std::unique_ptr<QueuedFileWriter> writer = std::move(writer_);
        writer->finish();
    });
}

void StagedOutput::append(const std::string& name, std::string_view bytes)
{
    asToolError([&] {
        appendToOpenFile(name, bytes);
        note(name);
    });
}

void StagedOutput::appendScratch(const std::string& scratch, std::string_view bytes)
{
    asToolError([&] { appendToOpenFile(scratch, bytes); });
}

void StagedOutput::moveScratchToEnd(const std::string& scratch, const std::string& name)
{
    if (openName_ == scratch)
        closeOpenFile();
    asToolError([&] {
        constexpr std::size_t pieceSize = 1 << 20;
        const std::unique_ptr<platform::File> source = files_.open(staging_ / scratch, platform::OpenMode::ReadOnly);
        const std::uint64_t size = source->size();
        std::string piece;
        // Copies in pieces of at most 1 MiB: a 2.5 MiB scratch file is read at offsets 0, 1 MiB
        // and 2 MiB, and the last piece is 0.5 MiB.
        for (std::uint64_t offset = 0; offset < size; offset += piece.size()) {
            piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, size - offset)));
            source->readAt(offset, piece.data(), piece.size());
            appendToOpenFile(name, piece);
        }
        note(name);
        files_.remove(staging_ / scratch);
    });
}

void StagedOutput::appendToOpenFile(const std::string& name, std::string_view bytes)
{
    // Only one file is open at a time; switching names reopens the other file and takes its
    // current size as its end, so alternating appends still land at each file's end.
    if (openName_ != name) {
        closeOpenFile();
        openFile_ = files_.open(staging_ / name, platform::OpenMode::OpenOrCreate);
        openName_ = name;
        openSize_ = openFile_->size();
    }
    openFile_->writeAt(openSize_, bytes);
    openSize_ += bytes.size();
}

void StagedOutput::addWritten(const std::string& name)
{
    note(name);
    writtenByOthers_.push_back(name);
}

void StagedOutput::commit()
{
    closeOpenFile();
    finishWriting();
    if (!overwrite_) {
        std::vector<std::string> taken;
        // A target that did not exist when staging began holds no names, so only an existing
        // target is checked. With three taken names, the error names the first and adds (and 2
        // more).
        if (!stagingIsTarget_) {
            for (const std::string& name : names_) {
                if (files_.exists(target_ / name))
                    taken.push_back(name);
            }
        }
        if (!taken.empty())
            throw ToolError((target_ / taken.front()).string() + " exists" +
                            (taken.size() > 1 ? " (and " + std::to_string(taken.size() - 1) + " more)" : "") +
                            "; nothing was written. Use --force to overwrite.");
    }
    asToolError([&] {
        for (const std::string& name : writtenByOthers_)
            platform::keepPrivate(files_, staging_ / name);
        // One flush of the whole file system is much cheaper than one per file.
        files_.syncFileSystem(staging_);
        if (stagingIsTarget_) {
            files_.rename(staging_, target_);
            // Set right after the rename, so the destructor does not try to remove a staging path
            // that has become the target.
            committed_ = true;
            files_.syncFolder(target_.parent_path());
            return;
        }
        // Renamed in names_ order, and committed_ is set only once all have moved; scratch files
        // were never noted and go with removeTree.
        for (const std::string& name : names_)
            files_.rename(staging_ / name, target_ / name);
        committed_ = true;
        files_.syncFolder(target_);
        platform::removeTree(files_, staging_);
    });
}

}  // namespace dayvell::tools
