/*
 * Three suites derive from one base class and fill themselves in their constructors: each passes
 * two names to the base and then registers named lambdas through addTest. Apart from the mean,
 * which comes from the sample code beside them, the checks work on literals, JUCE strings and the
 * harness's own fake object. Most lambdas capture the suite's this pointer, so a suite object has
 * to outlive any run of its tests.
 */
#pragma once

// Sample suites that pass: checks with their checkpoint counts, text comparisons, fake-object
// texts, output on the standard output, and names that need escaping on the build server.
#include "SampleCode.h"

#include "vqtesting/FakeObject.h"
#include "vqtesting/VqBaseTestCase.h"

#include <iostream>

namespace samples
{
class ArithmeticSamples : public testing::VqBaseTestCase
{
public:
    ArithmeticSamples() : VqBaseTestCase("Harness samples: arithmetic", "Harness samples")
    {
        addTest("addition",
                [this]
                {
                    VQ_CHECK_EQUAL(2 + 2, 4);
                    VQ_CHECK_EQUAL(-3 + 3, 0);
                    // Holds because of binary rounding: as doubles, 0.1 + 0.2 gives
                    // 0.30000000000000004, just above 0.3.
                    VQ_CHECK(0.1 + 0.2 > 0.3);
                });
        addTest("mean of three values",
                [this]
                {
                    // Exact comparison works here because the values are whole: 9.0 / 3 is exactly
                    // 3.0.
                    VQ_CHECK_EQUAL(mean({1.0, 2.0, 6.0}), 3.0);
                    VQ_CHECK_EQUAL(mean({-4.0}), -4.0);
                });
        addTest("text comparison",
                [this]
                {
                    const juce::String name = "Cabinet 12";
                    VQ_CHECK(name.startsWith("Cabinet"));
                    // Reads only the digits that end the text, so "Cabinet 12" gives 12.
                    VQ_CHECK_EQUAL(name.getTrailingIntValue(), 12);
                });
        addTest("fake object texts",
                [this]
                {
                    testing::FakeObject unit("unit");
                    VQ_CHECK_EQUAL(unit.getFakeName(), juce::String("Fake:unit"));
                    VQ_CHECK_EQUAL(testing::FakeObject::describeCall("setGain", 3, "dB"),
                                   juce::String("Fake:setGain[3][dB]"));
                });
    }
};

class StandardOutputSamples : public testing::VqBaseTestCase
{
public:
    StandardOutputSamples() : VqBaseTestCase("Harness samples: standard output", "Harness samples")
    {
        addTest("prints a greeting",
                [this]
                {
                    std::cout << "Hello from the sample test" << std::endl;
                    std::cout << "A second line of output" << std::endl;
                    // Printing checks nothing, so this gives the test a check that passes.
                    VQ_CHECK(true);
                });
        addTest("prints a table",
                [this]
                {
                    // Prints the squares 1, 4 and 9, one row to a line.
                    for (int row = 1; row <= 3; ++row)
                        std::cout << "row " << row << ": " << row * row << std::endl;
                    VQ_CHECK_EQUAL(3 * 3, 9);
                });
    }
};

class QuotedNameSamples : public testing::VqBaseTestCase
{
public:
    QuotedNameSamples() : VqBaseTestCase("Harness samples: 'quoted' [bracketed] | named", "Harness samples")
    {
        addTest("it's [fine] | really", [this] { VQ_CHECK(juce::String("a|b").contains("|")); });
    }
};

} // namespace samples
