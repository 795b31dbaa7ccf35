#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace dayvell {

// Works through the items 0..count-1 in consecutive pieces on two threads (the calling one and a
// helper), and hands the finished pieces back on the calling thread in their order, each as soon
// as it and every piece before it are done. The first pieces are small, so that the first results
// come at once; later ones larger, so that handing over costs little. Once `stop` is set no new
// piece is begun; pieces already done are still handed back. An exception thrown by `work` stops
// the walk and reaches the caller once both threads are done.
class OrderedWalk {
public:
    struct Piece {
        std::size_t index = 0;  // 0, 1, 2... in item order
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    static constexpr std::size_t kFirstPiece = 16;
    static constexpr std::size_t kLargestPiece = 128;

    // The pieces the items are cut into.
    static std::size_t pieceCount(std::size_t count);

    // `work` runs on either thread, for one piece at a time; `done` on the calling thread only.
    static void run(std::size_t count, const std::function<void(const Piece&)>& work,
                    const std::function<void(const Piece&)>& done, const std::atomic<bool>& stop);
};

}  // namespace dayvell
