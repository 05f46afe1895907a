/*
 * Checks the conversion of a cabinet impulse set into two device layouts: the full set of 64
 * responses and the four responses of one mic pair. Both have a 216-byte header followed by
 * responses of 2992 bytes. The checksums build on each other: each response ends with its own,
 * header bytes 213 and 214 cover everything after the header, and byte 215 covers the header
 * before it. They therefore have to be computed in that order. The helpers recompute them
 * separately from the converter.
 */
#include "ecosystem/CabinetConversion.h"
#include "cabinets/CabinetFileGenerator.h"
#include "common/Fletcher.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace ecosystem;

juce::MemoryBlock impulseSet(const std::string& name, std::uint32_t seed = 5)
{
    const auto bytes = sim::CabinetFileGenerator::makeImpulseSet(name, seed);
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

const std::uint8_t* bytesOf(const juce::MemoryBlock& block)
{
    return static_cast<const std::uint8_t*>(block.getData());
}

// Puts a 24-bit little-endian sample into the upper three bytes of a 32-bit word, so its sign bit
// becomes the word's sign bit. The bytes 51 B8 7E give 0x7EB85100. The shifts are done unsigned
// because the top byte may reach the sign bit.
std::int32_t wordAt(const std::uint8_t* p)
{
    return (std::int32_t)(((std::uint32_t) p[2] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[0] << 8));
}

// An independent reading of the checksum rule.
std::pair<std::uint32_t, std::uint32_t> sums(const std::uint8_t* p, size_t n, std::uint32_t m)
{
    // a is the running sum of the bytes and b the running sum of the values of a, so b also
    // depends on the order of the bytes. Reducing at each step keeps both below m.
    std::uint64_t a = 0, b = 0;
    for (size_t i = 0; i < n; ++i)
    {
        a = (a + p[i]) % m;
        b = (b + a) % m;
    }
    return {(std::uint32_t) a, (std::uint32_t) b};
}

void expectResponseChecksums(const std::uint8_t* response)
{
    // 2988 bytes are 996 samples of three bytes. The last four bytes hold both sums modulo 65536,
    // high byte first, unlike the samples.
    const auto [a, b] = sums(response, 2988, 65536);
    EXPECT_EQ(a >> 8, response[2988]);
    EXPECT_EQ(a & 0xff, response[2989]);
    EXPECT_EQ(b >> 8, response[2990]);
    EXPECT_EQ(b & 0xff, response[2991]);
}

void expectHeaderChecksums(const juce::MemoryBlock& layout)
{
    const auto* p = bytesOf(layout);
    const auto [a, b] = sums(p + 216, layout.getSize() - 216, 256);
    EXPECT_EQ(a, p[213]);
    EXPECT_EQ(b, p[214]);
    // This sum includes bytes 213 and 214, so byte 215 is valid only once those two are final.
    unsigned sum = 0;
    for (int i = 0; i < 215; ++i)
        sum += p[i];
    EXPECT_EQ(sum & 0xff, p[215]);
}

TEST(CabinetConversion, FletcherSums)
{
    const std::uint8_t bytes[] = {1, 2, 3, 250};
    // The values of a are 1, 3, 6 and 256. Modulo 256 the last becomes 0, so b is 1 + 3 + 6 + 0 =
    // 10; modulo 65536 it stays 256 and b is 266.
    const auto narrow = common::fletcherSums(bytes, 4, 256);
    EXPECT_EQ(0u, narrow.a); // 256 mod 256
    EXPECT_EQ((1u + 3u + 6u + 0u) % 256, narrow.b);
    const auto wide = common::fletcherSums(bytes, 4, 65536);
    EXPECT_EQ(256u, wide.a);
    EXPECT_EQ(266u, wide.b);
}

TEST(CabinetConversion, TheFullSetHasEveryResponseInOrder)
{
    const auto set = impulseSet("Brit 4x12");
    juce::MemoryBlock out;
    ASSERT_TRUE(convertCabinetFullSet(set, out));
    ASSERT_EQ(DeviceCabinetSet::size, out.getSize());
    // 216 + 64 * 2992 = 191704.
    EXPECT_EQ(191704u, out.getSize());
    // Ten bytes are compared for nine characters, so the terminating zero is checked too.
    EXPECT_EQ(0, std::memcmp(bytesOf(out) + 2, "Brit 4x12", 10));
    EXPECT_EQ(1, bytesOf(out)[64]);

    // k counts the output responses with n changing fastest: k = 8a + 4b + n.
    int k = 0;
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 2; ++b)
            for (int n = 0; n < 4; ++n, ++k)
            {
                std::uint8_t expected[2992];
                convertCabinetImpulse(bytesOf(set) + CabinetImpulseSet::responseOffset(a, b, n), expected);
                const auto* response = bytesOf(out) + 216 + (size_t) k * 2992;
                ASSERT_EQ(0, std::memcmp(expected, response, 2992)) << a << " " << b << " " << n;
                expectResponseChecksums(response);
            }
    expectHeaderChecksums(out);

    juce::MemoryBlock again;
    ASSERT_TRUE(convertCabinetFullSet(set, again));
    EXPECT_EQ(out, again);
}

// For the pair (3, 1) the first response is 3 * 8 + 1 * 4 = 28. The size is 216 + 4 * 2992 =
// 12184.
TEST(CabinetConversion, TheMicPairOfThreeAndOneHoldsResponses28To31)
{
    const auto set = impulseSet("Pair");
    juce::MemoryBlock full, pair;
    ASSERT_TRUE(convertCabinetFullSet(set, full));
    ASSERT_TRUE(convertCabinetMicPair(set, pair, 3, 1));
    ASSERT_EQ(12184u, pair.getSize());
    EXPECT_EQ(0, std::memcmp(bytesOf(full), bytesOf(pair), 213)) << "same header before the checksums";
    EXPECT_EQ(0, std::memcmp(bytesOf(full) + 216 + 28 * 2992, bytesOf(pair) + 216, 4 * 2992));
    expectHeaderChecksums(pair);
}

TEST(CabinetConversion, EveryResponsePeaksAtPointNineNineOfFullScale)
{
    auto set = impulseSet("Peaks");
    // Response 5 made negative, so its peak is negative.
    auto* bytes = static_cast<std::uint8_t*>(set.getData());
    // Negates the samples in place. Shifting the word right by 8 gives back the signed 24-bit
    // value, whose low three bytes are then stored with the lowest first.
    for (size_t s = 0; s < 5980; ++s)
    {
        auto* p = bytes + CabinetImpulseSet::headerSize + 5 * CabinetImpulseSet::responseSize + 3 * s;
        const auto negated = (std::uint32_t)(-(wordAt(p) >> 8));
        p[0] = (std::uint8_t) negated;
        p[1] = (std::uint8_t)(negated >> 8);
        p[2] = (std::uint8_t)(negated >> 16);
    }
    juce::MemoryBlock out;
    ASSERT_TRUE(convertCabinetFullSet(set, out));
    for (int k = 0; k < 64; ++k)
    {
        const auto* response = bytesOf(out) + 216 + (size_t) k * 2992;
        // 64 bits are used so that the absolute value of the most negative 32-bit word can be
        // represented.
        std::int64_t largest = 0;
        const std::uint8_t* at = nullptr;
        for (int s = 0; s < 996; ++s)
            if (std::abs((std::int64_t) wordAt(response + 3 * s)) > std::abs(largest))
            {
                largest = wordAt(response + 3 * s);
                at = response + 3 * s;
            }
        ASSERT_NE(nullptr, at);
        // Bytes of the words +-2,126,008,795 (0x7EB851DB).
        if (largest > 0)
            EXPECT_TRUE(at[0] == 0x51 && at[1] == 0xB8 && at[2] == 0x7E) << k;
        else
            EXPECT_TRUE(at[0] == 0xAE && at[1] == 0x47 && at[2] == 0x81) << k;
        // Scaling must keep the sign: the negated response alone has a negative peak, and it has
        // the same index 5 in the output.
        EXPECT_EQ(k == 5, largest < 0) << k;
    }
}

TEST(CabinetConversion, NameMappingAndFormatByte)
{
    // Only the exact name NorvelSt is changed. Another case or a longer name passes through as it
    // is.
    const std::pair<const char*, const char*> names[] = {
        {"NorvelSt", "NOrvelSt"}, {"Norvelst", "Norvelst"}, {"NorvelSt2", "NorvelSt2"}};
    for (const auto& [name, expected] : names)
    {
        auto set = impulseSet(name);
        // The source gets a different value in byte 64, so the 1 found in the output was written
        // by the conversion and not copied.
        static_cast<std::uint8_t*>(set.getData())[64] = 77;
        juce::MemoryBlock full, pair;
        ASSERT_TRUE(convertCabinetFullSet(set, full));
        ASSERT_TRUE(convertCabinetMicPair(set, pair, 0, 0));
        for (const auto* out : {&full, &pair})
        {
            EXPECT_EQ(juce::String(expected), juce::String(reinterpret_cast<const char*>(bytesOf(*out) + 2)));
            EXPECT_EQ(1, bytesOf(*out)[64]);
        }
    }
}

TEST(CabinetConversion, OtherSizesAndPairsAreRefused)
{
    testsupport::LogCapture log;
    for (size_t size : {size_t(0), CabinetImpulseSet::size - 1, CabinetImpulseSet::size + 1})
    {
        // The output starts with ten bytes in it, to show that a refusal empties it instead of
        // leaving old data. It is filled again before the second call for the same reason.
        juce::MemoryBlock input(size, true), out(10, true);
        EXPECT_FALSE(convertCabinetFullSet(input, out)) << size;
        EXPECT_TRUE(out.isEmpty()) << size;
        out.setSize(10);
        EXPECT_FALSE(convertCabinetMicPair(input, out, 0, 0)) << size;
        EXPECT_TRUE(out.isEmpty()) << size;
    }
    const auto set = impulseSet("x");
    juce::MemoryBlock out;
    // The first index may be 0 to 7 and the second 0 or 1; these pairs lie just outside.
    for (auto [a, b] : {std::pair<int, int>{8, 0}, {-1, 0}, {0, 2}})
        EXPECT_FALSE(convertCabinetMicPair(set, out, a, b));
}

// A silent response has no peak to scale by, so it must come out as zeros. The checksums of zeros
// are zero as well, and the 0xEE filling shows that all 2992 bytes were really written.
TEST(CabinetConversion, ASilentResponseStaysSilent)
{
    std::vector<std::uint8_t> silent(CabinetImpulseSet::responseSize, 0);
    std::uint8_t output[2992];
    std::memset(output, 0xEE, sizeof(output));
    convertCabinetImpulse(silent.data(), output);
    for (int i = 0; i < 2992; ++i)
        ASSERT_EQ(0, output[i]) << i;
}
} // namespace
