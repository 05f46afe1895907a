#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace calvora::protocol
{
// Root of every message exchanged with a unit. A message's outcome is its failed flag and its
// error text; data it reads lives in a nested Result record that it owns, absent until read.
class Message
{
public:
    // Read access to a copy of a message's result record, handed to code that continues after
    // the message has gone. Copying the accessor copies the record; it may hold none.
    template <typename Record> class ResultAccessor
    {
    public:
        ResultAccessor() = default;
        explicit ResultAccessor(const Record* record)
            : copy(record != nullptr ? std::make_unique<Record>(*record) : nullptr)
        {
        }
        ResultAccessor(const ResultAccessor& other) : ResultAccessor(other.copy.get()) {}
        ResultAccessor& operator=(const ResultAccessor& other)
        {
            if (this != &other)
                copy = other.copy != nullptr ? std::make_unique<Record>(*other.copy) : nullptr;
            return *this;
        }
        ResultAccessor(ResultAccessor&&) noexcept = default;
        ResultAccessor& operator=(ResultAccessor&&) noexcept = default;

        bool hasResult() const { return copy != nullptr; }
        // Null when there is no record.
        const Record* get() const { return copy.get(); }
        const Record* operator->() const { return copy.get(); }
        const Record& operator*() const { return *copy; }

    private:
        std::unique_ptr<Record> copy;
    };

    Message() = default;
    virtual ~Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // The readable class name of the message's dynamic type, for log lines.
    juce::String getName() const;

    void setError(const juce::String& text);
    const juce::String& getErrorMessage() const { return errorMessage; }
    bool isFailed() const { return hasFailed; }

private:
    bool hasFailed = false;
    juce::String errorMessage;
};
} // namespace calvora::protocol
