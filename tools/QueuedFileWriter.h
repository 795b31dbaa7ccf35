#pragma once

#include "platform/FileSystem.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace dayvell::tools {

struct FileQueueLimits {
    // Bytes of files the caller may queue before it waits.
    std::size_t queuedBytes = std::size_t(4) << 20;
    // Bytes written (a small file counts as a page) after which the file
    // system is asked to write out what it holds.
    std::uint64_t flushEvery = std::uint64_t(8) << 20;
};

// Creates new files in a folder on a thread of its own, so that the caller
// makes the next file while the system creates the last one; and every so
// many bytes it asks the file system, on another thread, to write out what it
// holds, so that a flush at the end has little left to do. Memory is bounded:
// a caller that gets too far ahead waits. The file system must take calls
// from several threads at once.
class QueuedFileWriter {
public:
    QueuedFileWriter(platform::FileSystem& files, const std::filesystem::path& folder, FileQueueLimits limits = {});
    // Files still queued are dropped: the caller is giving up.
    ~QueuedFileWriter();
    QueuedFileWriter(const QueuedFileWriter&) = delete;
    QueuedFileWriter& operator=(const QueuedFileWriter&) = delete;

    // Queues a new file, created as OpenMode::CreateNew. Raises the failure
    // of an earlier file, after which nothing more is written.
    void write(std::string name, std::string bytes);
    // Returns once every queued file is written and every flush asked for is
    // done; raises the first failure, of a file or of a flush. Durability is
    // still the caller's: these flushes only start the way to the disk early.
    void finish();

private:
    struct QueuedFile {
        std::string name;
        std::string bytes;
    };

    void writeQueued();
    void flushWhenAsked();
    void stop();

    platform::FileSystem& files_;
    std::unique_ptr<platform::Folder> folder_;
    const FileQueueLimits limits_;
    std::mutex mutex_;
    // The writer waits for files, the flusher for a flush to do, the caller
    // for room in the queue or for the end of the work.
    std::condition_variable work_;
    std::condition_variable flushWork_;
    std::condition_variable progress_;
    std::deque<QueuedFile> queue_;
    // Of the files queued and those taken but not yet written.
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
    bool callerWaits_ = false;
    std::uint64_t unflushedBytes_ = 0;
    bool flushWanted_ = false;
    bool flushing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread writer_;
    std::thread flusher_;
};

}  // namespace dayvell::tools
