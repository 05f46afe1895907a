#pragma once

#include "ecosystem/InstrumentLibrary.h"

#include <memory>

namespace ecosystem
{
// The two instruments, "Guitar" (id 0) and "Bass" (id 1). One instance per process, made on
// first use.
class DefaultInstrumentLibrary : public InstrumentLibrary
{
public:
    static DefaultInstrumentLibrary& getInstance();

    DefaultInstrumentLibrary();
    ~DefaultInstrumentLibrary() override;

    std::vector<const Instrument*> getInstruments() const override;
    const Instrument& getInstrumentById(int id) const override;
    const Instrument& getInstrumentByName(const juce::String& name) const override;

private:
    std::vector<std::unique_ptr<Instrument>> instruments;
    Instrument undefined;
};
} // namespace ecosystem
