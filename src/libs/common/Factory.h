#pragma once

#include <map>
#include <memory>

namespace common
{
// Creates one object of the family T; the caller owns what it returns.
template <typename T> class IBuilder
{
public:
    virtual ~IBuilder() = default;
    virtual std::unique_ptr<T> create() const = 0;
};

// Objects of a family created by key through registered builders (URI handlers by scheme,
// converters by name, parameters by type name, incoming messages by identifier).
template <typename Key, typename T> class Factory
{
public:
    template <typename U> class InstanceBuilder : public IBuilder<T>
    {
    public:
        std::unique_ptr<T> create() const override { return std::make_unique<U>(); }
    };

    // The process-wide factory of this family; filled on the message thread at start-up.
    static Factory& getInstance()
    {
        static auto* factory = new Factory(); // lives until the process ends
        return *factory;
    }

    // The first builder registered under a key stays; a later one is dropped.
    // Returns whether the builder was stored.
    bool registerType(const Key& key, std::unique_ptr<IBuilder<T>> builder)
    {
        if (builder == nullptr || builders.count(key) != 0)
            return false;
        builders.emplace(key, std::move(builder));
        return true;
    }

    template <typename U> bool registerType(const Key& key)
    {
        return registerType(key, std::make_unique<InstanceBuilder<U>>());
    }

    // A new object for the key, or null when nobody registered one.
    std::unique_ptr<T> create(const Key& key) const
    {
        auto it = builders.find(key);
        return it == builders.end() ? nullptr : it->second->create();
    }

    bool contains(const Key& key) const { return builders.count(key) != 0; }
    size_t size() const { return builders.size(); }

private:
    std::map<Key, std::unique_ptr<IBuilder<T>>> builders;
};
} // namespace common
