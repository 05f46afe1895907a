#pragma once

#include "FakeChannel.h"
#include "FakeUnit.h"

#include "calvora/HardwareDescriptionInitializer.h"
#include "calvora/protocol/IdentificationQuery.h"

#include <gtest/gtest.h>

#include <memory>

namespace calvoratest
{
// A fake unit whose hardware description is that of an identified unit of the given type,
// sub-type and firmware (major.minor), as the identification of a real one fills it in.
template <typename Unit = FakeUnit>
std::unique_ptr<Unit> identifiedFakeUnit(int type, int firmwareMajor, int firmwareMinor, int subType = 0)
{
    auto unit = std::make_unique<Unit>();
    const auto answer = identificationAnswer(type, subType, firmwareMajor, firmwareMinor);
    EXPECT_TRUE(calvora::HardwareDescriptionInitializer::initializeDescription(
        "FAKE-SERIAL", calvora::protocol::IdentificationQuery::parse(answer.data()), unit->description()));
    return unit;
}

// A speaker-name part of the given text, from the given byte of a 64-byte report that begins
// with the header bytes.
inline Bytes reportWithText(std::initializer_list<int> header, std::size_t offset, const std::string& text)
{
    Bytes r = report(header);
    for (std::size_t i = 0; i < text.size() && offset + i < r.size(); ++i)
        r[offset + i] = (std::uint8_t) text[i];
    return r;
}
} // namespace calvoratest
