#pragma once

// A sample suite whose tests fail in every way a test can: a fatal check whose text holds
// every character the build server needs escaped, failures recorded without ending the test,
// a tear-down failing after a failure and after a pass, an assertion of the code under test
// (a failure only on a build server), and a stray exception.
#include "SampleCode.h"

#include "vqtesting/VqBaseTestCase.h"

#include <iostream>
#include <stdexcept>

namespace samples
{
class FailureSamples : public testing::VqBaseTestCase
{
public:
    FailureSamples() : VqBaseTestCase("Harness samples: failures", "Harness samples")
    {
        addTest("passes between failures", [this] { VQ_CHECK_EQUAL(mean({2.0, 4.0}), 3.0); });
        addTest("fails with every escaped character",
                [this]
                {
                    VQ_CHECK(true);
                    VQ_FAIL(juce::String::fromUTF8("it's | broken\nsecond line\r[cell] \xc2\x85 "
                                                   "\xe2\x80\xa8 \xe2\x80\xa9 end"));
                });
        addTest("records two failures and goes on",
                [this]
                {
                    VQ_EXPECT_EQUAL(mean({1.0, 2.0}), 2.0);
                    VQ_EXPECT(mean({5.0}) < 0.0);
                    std::cout << "still running after two failures" << std::endl;
                    VQ_CHECK(true);
                });
        addTest("fails and then fails in tear-down",
                [this]
                {
                    failInTearDown = true;
                    VQ_CHECK_EQUAL(mean({1.0, 1.0}), 2.0);
                });
        addTest("passes but fails in tear-down",
                [this]
                {
                    failInTearDown = true;
                    std::cout << "body done" << std::endl;
                    VQ_CHECK(true);
                });
        addTest("raises an assertion",
                [this]
                {
                    const auto value = mean({});
                    std::cout << "no build server: the assertion was logged only" << std::endl;
                    VQ_CHECK_EQUAL(value, 0.0);
                });
        addTest("throws an unexpected exception", [] { throw std::runtime_error("the fixture file is missing"); });
    }

    void setUp() override { failInTearDown = false; }

    void tearDown() override
    {
        if (!failInTearDown)
            return;
        std::cout << "tear-down output" << std::endl;
        VQ_FAIL("tear-down could not release the fixture");
    }

private:
    bool failInTearDown = false;
};

} // namespace samples
