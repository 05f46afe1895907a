// The independent reader of service messages must itself be strict: it refuses what the
// format's rules refuse, so that its acceptance of the harness's output means something.
#include "ServiceMessageReader.h"
#include "HarnessTestSupport.h"

using harnesstest::ServiceMessage;
using harnesstest::ServiceMessageReader;

// One message object serves all the calls, so a value left over from an earlier line would show up
// in the later checks.
TEST(ServiceMessageReader, ReadsWellFormedLines)
{
    ServiceMessage m;
    juce::String error;
    // |' and |] are unescaped to ' and ], and the bare quote after them closes the value.
    ASSERT_EQ(ServiceMessageReader::readLine("##teamcity[message 'hello |'you|'|]']", m, error),
              ServiceMessageReader::LineKind::message)
        << error;
    EXPECT_EQ(m.name, "message");
    EXPECT_TRUE(m.hasSingleValue);
    EXPECT_EQ(m.singleValue, "hello 'you']");

    // The two spaces after the closing bracket are part of the case: spaces are the one thing
    // allowed there.
    ASSERT_EQ(ServiceMessageReader::readLine(
                  "##teamcity[testFailed name='a.b' message='x|n|r|||[|]|0x00e9|x|l|p' flowId='7']  ", m, error),
              ServiceMessageReader::LineKind::message)
        << error;
    EXPECT_EQ(m.name, "testFailed");
    EXPECT_EQ(m.get("name"), "a.b");
    EXPECT_EQ(m.get("flowId"), "7");
    // The expected text is written as UTF-8 bytes, hence fromUTF8: c3 a9 is U+00E9 from |0x00e9,
    // c2 85 is U+0085 from |x, and e2 80 a8 and e2 80 a9 are U+2028 and U+2029 from |l and |p.
    EXPECT_EQ(m.get("message"), juce::String::fromUTF8("x\n\r|[]\xc3\xa9\xc2\x85\xe2\x80\xa8\xe2\x80\xa9"));

    // Two quotes with nothing between them are a valid, empty value. get returns an empty string
    // for a missing attribute as well; has tells the two apart.
    ASSERT_EQ(ServiceMessageReader::readLine("##teamcity[testSuiteStarted name='']", m, error),
              ServiceMessageReader::LineKind::message);
    EXPECT_EQ(m.get("name"), "");

    EXPECT_EQ(ServiceMessageReader::readLine("plain output with 'quotes' and [brackets]", m, error),
              ServiceMessageReader::LineKind::output);
    // One leading space is enough to make the line ordinary output instead of a malformed message.
    EXPECT_EQ(ServiceMessageReader::readLine(" ##teamcity[not at the start]", m, error),
              ServiceMessageReader::LineKind::output);
}

TEST(ServiceMessageReader, RefusesMalformedLines)
{
    // Some lines fail at a later point than their look suggests. In 'a|'] the bar escapes the
    // quote, so the value goes on and the bracket is refused as unescaped. In test'Failed the name
    // ends as "test", and the quote after it is the bad character.
    const char* lines[] = {
        "##teamcity[testFailed name='it's']",            // unescaped quote ends the value early
        "##teamcity[testFailed name='a' message='[x]']", // unescaped brackets
        "##teamcity[testFailed name='a|q']",             // unknown escape
        "##teamcity[testFailed name='a|0x12']",          // short unicode escape
        "##teamcity[testFailed name='a|0xZZZZ']",        // not hexadecimal
        "##teamcity[testFailed name='a|']",              // escape at the value's end
        "##teamcity[testFailed name='a'",                // not closed
        "##teamcity[testFailed name='a",                 // value not closed
        "##teamcity[testFailed name='a'] trailing",      // text after the message
        "##teamcity[testFailed name='a'message='b']",    // no space between attributes
        "##teamcity[testFailed name='a' name='b']",      // attribute twice
        "##teamcity[testFailed name=a]",                 // value without quotes
        "##teamcity[ 'no name']",                        // no message name
        "##teamcity[testFailed name]",                   // attribute without value
        "##teamcity[test'Failed name='a']",              // bad name
    };
    for (const auto* line : lines)
    {
        ServiceMessage m;
        juce::String error;
        EXPECT_EQ(ServiceMessageReader::readLine(line, m, error), ServiceMessageReader::LineKind::malformed) << line;
        // Only the presence of a text is checked, so the wording of the errors can change without
        // touching this test.
        EXPECT_TRUE(error.isNotEmpty()) << line;
    }
}

// Each case is a small run that either keeps the pairing rules or breaks one. Most refusals come
// at the offending line, but a test or suite left open is noticed only after the last one. In
// "suites crossing" the stack holds a and b when a finishes, so the third line is refused. In the
// case that reports a failure after the finish, no test is open any more at that third line.
TEST(ServiceMessageReader, ChecksPairingAndNestingOverAStream)
{
    const struct
    {
        const char* name;
        // One entry per line, without line ends; the loop below joins them.
        juce::StringArray lines;
        bool accepted;
    } cases[] = {
        {"a passing and a failing test in nested suites",
         {"##teamcity[testSuiteStarted name='outer']", "##teamcity[testSuiteStarted name='inner']",
          "##teamcity[testStarted name='t1']", "output of t1", "##teamcity[testFinished name='t1' duration='3']",
          "##teamcity[testStarted name='t2']", "##teamcity[testFailed name='t2' message='no']",
          "##teamcity[testFinished name='t2']", "##teamcity[testSuiteFinished name='inner']",
          "##teamcity[testSuiteFinished name='outer']"},
         true},
        {"two flows interleaved",
         {"##teamcity[testStarted name='a' flowId='1']", "##teamcity[testStarted name='b' flowId='2']",
          "##teamcity[testFinished name='a' flowId='1']", "##teamcity[testFinished name='b' flowId='2']"},
         true},
        {"a failed test never finished",
         {"##teamcity[testStarted name='t']", "##teamcity[testFailed name='t' message='x']"},
         false},
        {"a test finished after it was reported failed and finished",
         {"##teamcity[testStarted name='t']", "##teamcity[testFinished name='t']",
          "##teamcity[testFailed name='t' message='x']", "##teamcity[testFinished name='t']"},
         false},
        {"nested tests", {"##teamcity[testStarted name='a']", "##teamcity[testStarted name='b']"}, false},
        {"a test finished under another name",
         {"##teamcity[testStarted name='a']", "##teamcity[testFinished name='b']"},
         false},
        {"suites crossing",
         {"##teamcity[testSuiteStarted name='a']", "##teamcity[testSuiteStarted name='b']",
          "##teamcity[testSuiteFinished name='a']", "##teamcity[testSuiteFinished name='b']"},
         false},
        {"a suite left open", {"##teamcity[testSuiteStarted name='a']"}, false},
        {"a test failing twice",
         {"##teamcity[testStarted name='t']", "##teamcity[testFailed name='t']", "##teamcity[testFailed name='t']",
          "##teamcity[testFinished name='t']"},
         false},
        {"a duration that is not a number",
         {"##teamcity[testStarted name='t']", "##teamcity[testFinished name='t' duration='1.5']"},
         false},
        {"a test message without a name", {"##teamcity[testStarted]"}, false},
        {"a malformed line in the stream", {"##teamcity[testStarted name='it's']"}, false},
    };
    for (const auto& c : cases)
    {
        ServiceMessageReader reader;
        // The text after << is evaluated only once the comparison has failed, so getError is read
        // after readStream has set it.
        EXPECT_EQ(reader.readStream(c.lines.joinIntoString("\n") + "\n"), c.accepted)
            << c.name << ": " << reader.getError();
        if (!c.accepted)
        {
            EXPECT_TRUE(reader.getError().isNotEmpty()) << c.name;
        }
    }
}

TEST(ServiceMessageReader, KeepsEachTestsOutput)
{
    ServiceMessageReader reader;
    // "before" comes ahead of the start and "after" follows the finish, so neither belongs to a
    // test and both are dropped.
    ASSERT_TRUE(reader.readStream("before\n##teamcity[testStarted name='t']\none\ntwo\n##teamcity[testFinished "
                                  "name='t']\nafter\n"));
    // at throws when the test has no entry, which fails the test instead of comparing with an
    // empty list.
    EXPECT_EQ(reader.getTestOutput().at("t"), juce::StringArray("one", "two"));
    // The start and the finish; output lines are not stored as messages.
    EXPECT_EQ(reader.getMessages().size(), 2u);
}
