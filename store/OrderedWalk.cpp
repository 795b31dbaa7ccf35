/*
 * Splits items 0..count-1 into consecutive pieces, works them on the calling thread and at most
 * one helper thread, and hands finished pieces to done on the calling thread strictly by index.
 * Both threads take the next piece from a shared atomic counter; finishing a piece sets its flag
 * under the mutex and wakes the condition variable. The calling thread delivers the finished run
 * after each of its own pieces, then waits on the helper, and delivers the rest after the join.
 * The first exception from work or done is stored, stops further pieces and is rethrown once the
 * helper is joined.
 */
#include "store/OrderedWalk.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace dayvell {
namespace {

std::vector<OrderedWalk::Piece> cut(std::size_t count)
{
    std::vector<OrderedWalk::Piece> pieces;
    std::size_t size = OrderedWalk::kFirstPiece;
    for (std::size_t begin = 0; begin < count;) {
        const std::size_t end = std::min(count, begin + size);
        pieces.push_back({pieces.size(), begin, end});
        begin = end;
        // Sizes run 16, 32, 64, then 128 each: count 100 gives [0,16), [16,48) and [48,100), three
        // pieces.
        size = std::min(size * 2, OrderedWalk::kLargestPiece);
    }
    return pieces;
}

// What the two threads share while they walk.
class WalkState {
public:
    WalkState(std::vector<OrderedWalk::Piece> pieces, const std::atomic<bool>& stop)
        : pieces_(std::move(pieces)), finished_(pieces_.size(), false), stop_(stop)
    {}

    std::size_t pieceCount() const { return pieces_.size(); }

    // Works the next piece not yet begun; false when there is none, or the walk stops.
    bool workNext(const std::function<void(const OrderedWalk::Piece&)>& work)
    {
        // Checked before an index is claimed, so after stop or a failure no new piece begins; a
        // piece already claimed still runs to its end.
        if (stop_.load() || failed_.load())
            return false;
        // fetch_add gives each index to exactly one thread; a thread that draws past the end just
        // stops.
        const std::size_t index = next_.fetch_add(1);
        if (index >= pieces_.size())
            return false;
        try {
            work(pieces_[index]);
        } catch (...) {
            // A failed piece is never marked finished, so delivery halts before it.
            fail(std::current_exception());
            return false;
        }
        {
            const std::lock_guard lock(mutex_);
            finished_[index] = true;
        }
        changed_.notify_all();
        return true;
    }

    void fail(std::exception_ptr error)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!error_)
                error_ = error;
        }
        failed_ = true;
        changed_.notify_all();
    }

    void helperFinished()
    {
        {
            const std::lock_guard lock(mutex_);
            helperDone_ = true;
        }
        changed_.notify_all();
    }

    // Hands back every finished piece that follows those handed back already.
    void deliverReady(const std::function<void(const OrderedWalk::Piece&)>& done)
    {
        while (true) {
            {
                const std::lock_guard lock(mutex_);
                // delivered_ is only touched on the calling thread, but finished_ is written by
                // the helper; a vector<bool> packs flags into shared words, so every access needs
                // the mutex.
                if (delivered_ >= pieces_.size() || !finished_[delivered_])
                    return;
            }
            // done runs outside the lock, so the helper is not held up while it delivers.
            done(pieces_[delivered_]);
            ++delivered_;
        }
    }

    // Waits until the next piece to hand back is finished or the helper has ended.
    void waitForHelper(const std::function<void(const OrderedWalk::Piece&)>& done)
    {
        while (true) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock,
                              [this] { return helperDone_ || (delivered_ < pieces_.size() && finished_[delivered_]); });
                // Once the helper is done, the pieces it finished but that were not yet delivered
                // are handed back by run's final deliverReady.
                if (helperDone_)
                    return;
            }
            deliverReady(done);
        }
    }

    void rethrowAnyError()
    {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    std::vector<OrderedWalk::Piece> pieces_;
    std::vector<bool> finished_;
    const std::atomic<bool>& stop_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t delivered_ = 0;
    bool helperDone_ = false;
    std::exception_ptr error_;
};

}  // namespace

std::size_t OrderedWalk::pieceCount(std::size_t count)
{
    return cut(count).size();
}

void OrderedWalk::run(std::size_t count, const std::function<void(const Piece&)>& work,
                      const std::function<void(const Piece&)>& done, const std::atomic<bool>& stop)
{
    WalkState state(cut(count), stop);
    std::thread helper;
    // With one piece or one hardware thread there is no helper, and the calling thread works every
    // piece itself.
    if (state.pieceCount() > 1 && std::thread::hardware_concurrency() > 1)
        helper = std::thread([&state, &work] {
            while (state.workNext(work)) {
            }
            state.helperFinished();
        });
    try {
        while (state.workNext(work))
            state.deliverReady(done);
        if (helper.joinable())
            state.waitForHelper(done);
    } catch (...) {
        // `done` failed: the helper begins no new piece and is waited for.
        state.fail(std::current_exception());
    }
    if (helper.joinable())
        helper.join();
    // After a failure this throws, so finished pieces not yet delivered are never handed to done.
    state.rethrowAnyError();
    state.deliverReady(done);
}

}  // namespace dayvell
