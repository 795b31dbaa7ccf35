#pragma once

#include <cstddef>
#include <string_view>

namespace dayvell::engine {

// Bytes that must not outlive their use: a password or a key. They live in
// pages of their own, kept out of swap where the system allows it (a refusal
// is no error), and are overwritten with zeros when they are dropped: on
// destruction, on assignment and by `clear`. A Secret moved from is empty.
class Secret {
public:
    Secret() = default;
    explicit Secret(std::string_view bytes);
    // `size` zero bytes, to be filled through `data`.
    static Secret zeros(std::size_t size);

    Secret(const Secret& other) : Secret(other.view()) {}
    Secret& operator=(const Secret& other);
    Secret(Secret&& other) noexcept;
    Secret& operator=(Secret&& other) noexcept;
    ~Secret() { clear(); }

    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_), size_}; }
    const unsigned char* data() const { return bytes_; }
    unsigned char* data() { return bytes_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() noexcept;

    // Compares in a time that does not tell where the bytes differ.
    bool equals(std::string_view other) const;

private:
    unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace dayvell::engine
