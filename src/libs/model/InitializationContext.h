#pragma once

namespace model
{
// Whatever a parameter may need while a model is built from its templates; derived
// builders hand their own context to their own parameter classes.
class InitializationContext
{
public:
    virtual ~InitializationContext() = default;
};
} // namespace model
