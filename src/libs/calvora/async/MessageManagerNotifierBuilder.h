#pragma once

#include "calvora/async/MessageManagerNotifier.h"
#include "calvora/async/NotifierBuilder.h"

namespace calvora::async
{
// Builds the notifier the program uses: delivery on the JUCE message thread.
class MessageManagerNotifierBuilder : public NotifierBuilder
{
public:
    std::unique_ptr<Notifier> build(Calvora& unit) const override
    {
        return std::make_unique<MessageManagerNotifier>(unit);
    }
};
} // namespace calvora::async
