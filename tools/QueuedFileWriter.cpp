#include "tools/QueuedFileWriter.h"

#include <algorithm>

namespace dayvell::tools {
namespace {

// A small file still takes a page of the cache and a block of the disk.
constexpr std::uint64_t kPage = 4096;

std::uint64_t pagesOf(std::size_t bytes)
{
    return std::max<std::uint64_t>(kPage, (bytes + kPage - 1) / kPage * kPage);
}

}  // namespace

QueuedFileWriter::QueuedFileWriter(platform::FileSystem& files, const std::filesystem::path& folder,
                                   FileQueueLimits limits)
    : files_(files), folder_(files.openFolder(folder)), limits_(limits)
{
    writer_ = std::thread([this] { writeQueued(); });
    flusher_ = std::thread([this] { flushWhenAsked(); });
}

QueuedFileWriter::~QueuedFileWriter()
{
    stop();
}

void QueuedFileWriter::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    work_.notify_one();
    flushWork_.notify_one();
    if (writer_.joinable())
        writer_.join();
    if (flusher_.joinable())
        flusher_.join();
}

void QueuedFileWriter::write(std::string name, std::string bytes)
{
    std::unique_lock lock(mutex_);
    // One file larger than the bound still goes, alone. A full queue is
    // left to drain to half before the caller goes on, so that the two
    // threads do not wake each other for every file.
    if (queuedBytes_ > 0 && queuedBytes_ + bytes.size() > limits_.queuedBytes) {
        callerWaits_ = true;
        progress_.wait(lock, [&] { return failure_ || queuedBytes_ <= limits_.queuedBytes / 2; });
        callerWaits_ = false;
    }
    if (failure_)
        std::rethrow_exception(failure_);
    queuedBytes_ += bytes.size();
    queue_.push_back({std::move(name), std::move(bytes)});
    const bool wake = queue_.size() == 1 && !writing_;
    lock.unlock();
    if (wake)
        work_.notify_one();
}

void QueuedFileWriter::finish()
{
    {
        std::unique_lock lock(mutex_);
        callerWaits_ = true;
        progress_.wait(lock, [&] { return failure_ || (queue_.empty() && !writing_ && !flushWanted_ && !flushing_); });
        callerWaits_ = false;
    }
    stop();
    if (failure_)
        std::rethrow_exception(failure_);
}

void QueuedFileWriter::writeQueued()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        std::deque<QueuedFile> batch;
        batch.swap(queue_);
        writing_ = true;
        while (!batch.empty() && !failure_ && !stopping_) {
            const QueuedFile file = std::move(batch.front());
            batch.pop_front();
            lock.unlock();
            std::exception_ptr failure;
            try {
                folder_->open(file.name, platform::OpenMode::CreateNew)->writeAt(0, file.bytes);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !failure_)
                failure_ = failure;
            queuedBytes_ -= std::min(queuedBytes_, file.bytes.size());
            unflushedBytes_ += pagesOf(file.bytes.size());
            if (unflushedBytes_ >= limits_.flushEvery && !flushWanted_) {
                unflushedBytes_ = 0;
                flushWanted_ = true;
                flushWork_.notify_one();
            }
            if (callerWaits_ && (failure_ || queuedBytes_ <= limits_.queuedBytes / 2))
                progress_.notify_one();
        }
        if (failure_) {
            // Nothing after a failure is written.
            queue_.clear();
            queuedBytes_ = 0;
        }
        writing_ = false;
        if (callerWaits_)
            progress_.notify_one();
    }
}

void QueuedFileWriter::flushWhenAsked()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        flushWork_.wait(lock, [&] { return stopping_ || flushWanted_; });
        if (stopping_)
            return;
        flushWanted_ = false;
        flushing_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            files_.syncFileSystem(folder_->path());
        } catch (...) {
            // Kept, not dropped: the flush at the end may no longer be told
            // of a write-back error that this one was told of.
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_)
            failure_ = failure;
        flushing_ = false;
        if (callerWaits_)
            progress_.notify_one();
    }
}

}  // namespace dayvell::tools
