#pragma once

#include <memory>
#include <utility>

namespace remote
{
// Sets a shared flag for as long as the object lives and then puts back the value it had: the
// cabinet handler's lock, held by a preview command from its creation to its destruction so
// that the unit's echoes do not replace the previewed cabinet meanwhile. Moving hands the duty
// on. The flag is shared, so a guard outliving the flag's owner writes into nothing freed.
class ScopedFlag
{
public:
    ScopedFlag() = default;
    ScopedFlag(std::shared_ptr<bool> flag, bool value) : target(std::move(flag))
    {
        if (target != nullptr)
        {
            previous = *target;
            *target = value;
        }
    }
    ~ScopedFlag() { release(); }

    ScopedFlag(ScopedFlag&& other) noexcept : target(std::exchange(other.target, nullptr)), previous(other.previous) {}
    ScopedFlag& operator=(ScopedFlag&& other) noexcept
    {
        if (this != &other)
        {
            release();
            target = std::exchange(other.target, nullptr);
            previous = other.previous;
        }
        return *this;
    }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

    bool isHeld() const { return target != nullptr; }

    // Puts the flag back now; the guard then holds nothing.
    void release()
    {
        if (auto flag = std::exchange(target, nullptr))
            *flag = previous;
    }

private:
    std::shared_ptr<bool> target;
    bool previous = false;
};
} // namespace remote
