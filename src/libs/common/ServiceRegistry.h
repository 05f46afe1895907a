#pragma once

#include <juce_core/juce_core.h>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace common
{
// A registry entry: whether it owns its object, and the scope depth it was made at.
class Service
{
public:
    Service(bool ownsObject, int scopeDepth) : owns(ownsObject), scope(scopeDepth) {}
    virtual ~Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    bool ownsObject() const { return owns; }
    int getScope() const { return scope; }
    // The object's address, to tell whether two entries hold the same object.
    virtual const void* getAddress() const = 0;

protected:
    friend class ServiceRegistry;
    // Hands the object over to a newer entry for it, so that only one entry deletes it.
    void releaseOwnership() { owns = false; }

    bool owns;
    const int scope;
};

template <typename T> class ServiceInstance : public Service
{
public:
    ServiceInstance(T* object, bool ownsObject, int scopeDepth) : Service(ownsObject, scopeDepth), instance(object) {}
    ~ServiceInstance() override
    {
        if (owns)
            delete instance;
    }

    T* get() const { return instance; }
    const void* getAddress() const override { return instance; }

private:
    T* instance;
};

// Process-wide services by name (the qualified class name of the interface, as text).
// Scopes let a test put substitutes in front of the real services and drop them again.
// Created on first use and never destroyed; registrations happen on the message thread
// at start-up, later the registry is only read. Background work started during the start-up
// (a feed read, a loader) already looks services up while later ones are registered, so the
// registry's own structure is guarded; the objects it hands out are not.
class ServiceRegistry
{
public:
    static ServiceRegistry& getInstance();

    // Stores the object under the trimmed name in the front scope, replacing (and deleting)
    // an entry of the same name there.
    // Registering the object that the entry already holds does not delete it: the new
    // entry takes it over (and owns it when either registration did).
    template <typename T> void registerService(const juce::String& name, T* object, bool owns)
    {
        const auto key = name.trim();
        // The old entry (and its object, when owned) goes only after the new one is in place
        // and the registry is unlocked, so a destructor that looks services up sees a
        // consistent registry.
        std::unique_ptr<Service> old;
        const std::unique_lock<std::shared_mutex> guard(lock);
        auto& slot = scopes.front()[key];
        if (slot == nullptr)
            orders.front().push_back(key);
        const bool sameObject =
            slot != nullptr && object != nullptr && slot->getAddress() == static_cast<const void*>(object);
        const bool ownsNew = owns || (sameObject && slot->ownsObject());
        if (sameObject)
            slot->releaseOwnership();
        auto entry = std::make_unique<ServiceInstance<T>>(object, ownsNew, depth);
        old = std::move(slot);
        slot = std::move(entry);
    }

    // The object under the name as a T, searching the scopes front to back and passing over
    // entries of another type; null when none matches.
    template <typename T> T* getService(const juce::String& name) const
    {
        const auto key = name.trim();
        const std::shared_lock<std::shared_mutex> guard(lock);
        for (const auto& scope : scopes)
        {
            auto it = scope.find(key);
            if (it == scope.end())
                continue;
            if (auto* typed = dynamic_cast<ServiceInstance<T>*>(it->second.get()))
                return typed->get();
        }
        return nullptr;
    }

    void pushScope();
    // Drops the front scope and its entries; the base scope is never popped.
    void popScope();
    int getDepth() const
    {
        const std::shared_lock<std::shared_mutex> guard(lock);
        return depth;
    }
    // The names of the front scope in the order they were first registered there.
    std::vector<juce::String> getNamesInRegistrationOrder() const
    {
        const std::shared_lock<std::shared_mutex> guard(lock);
        return orders.front();
    }

private:
    ServiceRegistry();

    mutable std::shared_mutex lock;

    std::list<std::map<juce::String, std::unique_ptr<Service>>> scopes;
    std::list<std::vector<juce::String>> orders;
    int depth = 0;
};

// Pushes a registry scope for its lifetime: the usual way for a test to substitute services.
class ScopedServiceScope
{
public:
    ScopedServiceScope() { ServiceRegistry::getInstance().pushScope(); }
    ~ScopedServiceScope() { ServiceRegistry::getInstance().popScope(); }
    ScopedServiceScope(const ScopedServiceScope&) = delete;
    ScopedServiceScope& operator=(const ScopedServiceScope&) = delete;
};
} // namespace common
