#include "store/engine/crypto/Secret.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <utility>

namespace dayvell::engine {

// The library's guarded allocation gives every secret pages of its own, so
// that locking them out of swap and unlocking them again concerns no other
// data; it locks them when the system allows, and zeroes them when freed.
Secret Secret::zeros(std::size_t size)
{
    Secret secret;
    if (size == 0)
        return secret;
    if (sodium_init() < 0)
        throw std::bad_alloc();
    secret.bytes_ = static_cast<unsigned char*>(sodium_malloc(size));
    if (secret.bytes_ == nullptr)
        throw std::bad_alloc();
    sodium_memzero(secret.bytes_, size);
    secret.size_ = size;
    return secret;
}

Secret::Secret(std::string_view bytes) : Secret(zeros(bytes.size()))
{
    if (!bytes.empty())
        std::memcpy(bytes_, bytes.data(), bytes.size());
}

Secret& Secret::operator=(const Secret& other)
{
    if (this != &other)
        *this = Secret(other.view());
    return *this;
}

Secret::Secret(Secret&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0))
{}

Secret& Secret::operator=(Secret&& other) noexcept
{
    if (this != &other) {
        clear();
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void Secret::clear() noexcept
{
    if (bytes_ == nullptr)
        return;
    sodium_memzero(bytes_, size_);
    sodium_free(bytes_);
    bytes_ = nullptr;
    size_ = 0;
}

bool Secret::equals(std::string_view other) const
{
    return other.size() == size_ && (size_ == 0 || sodium_memcmp(bytes_, other.data(), size_) == 0);
}

}  // namespace dayvell::engine
