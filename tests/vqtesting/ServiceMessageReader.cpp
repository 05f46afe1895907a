/*
 * Parses service message lines strictly and checks that a whole run of them is properly paired and
 * nested. readLine sorts one line into output, message or malformed by moving a Cursor through
 * readName and readValue. readStream passes it the lines of a run in order, keeps the messages and
 * the output written inside a test, and follows the open suites and open test of each flow in
 * local state. The first problem ends the reading with false and a text in error, while what was
 * gathered before it stays readable.
 */
#include "ServiceMessageReader.h"

namespace harnesstest
{
namespace
{
const char* const prefix = "##teamcity[";

// Names are plain ASCII: "a.b-1" passes, "1a" does not. The null that peek gives at the end of the
// line fits none of the ranges, which is what stops readName there.
bool isNameCharacter(juce::juce_wchar c, bool first)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '.' || c == '-');
}

// Cursor over the text of one line.
struct Cursor
{
    explicit Cursor(const juce::String& text)
    {
        // Decoded once into whole characters, because indexing a juce::String walks its UTF-8 from
        // the start each time.
        for (auto p = text.getCharPointer(); !p.isEmpty();)
            chars.push_back(p.getAndAdvance());
    }

    bool atEnd() const { return position >= chars.size(); }
    // At the end both peek and next give null and next stays put, so callers can compare the
    // result without asking atEnd first.
    juce::juce_wchar peek() const { return atEnd() ? 0 : chars[position]; }
    juce::juce_wchar next() { return atEnd() ? 0 : chars[position++]; }
    void skipSpaces()
    {
        while (!atEnd() && peek() == ' ')
            ++position;
    }

    std::vector<juce::juce_wchar> chars;
    size_t position = 0;
};

bool readName(Cursor& cursor, juce::String& name)
{
    name.clear();
    if (!isNameCharacter(cursor.peek(), true))
        return false;
    // name is empty on the first pass alone, so the stricter rule for a first character applies
    // once.
    while (isNameCharacter(cursor.peek(), name.isEmpty()))
        name += cursor.next();
    return true;
}

// Reads '<value>' with its escapes.
bool readValue(Cursor& cursor, juce::String& value, juce::String& error)
{
    value.clear();
    if (cursor.next() != '\'')
    {
        error = "a value must start with '";
        return false;
    }
    for (;;)
    {
        // Needed before next: its null at the end would otherwise be appended for ever to an
        // unclosed value.
        if (cursor.atEnd())
        {
            error = "a value is not closed";
            return false;
        }
        const auto c = cursor.next();
        // The first bare quote ends the value, so 'it's' reads as "it" and the caller then
        // stumbles over the s.
        if (c == '\'')
            return true;
        if (c == '[' || c == ']')
        {
            error = "unescaped bracket in a value";
            return false;
        }
        if (c != '|')
        {
            value += c;
            continue;
        }
        // A bar at the very end of the line yields null here and is refused by the default case.
        const auto escaped = cursor.next();
        switch (escaped)
        {
            case '\'':
                value += '\'';
                break;
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case '|':
                value += '|';
                break;
            case '[':
                value += '[';
                break;
            case ']':
                value += ']';
                break;
            // x, l and p stand for Unicode line breaks: next line, line separator and paragraph
            // separator.
            case 'x':
                value += static_cast<juce::juce_wchar>(0x85);
                break;
            case 'l':
                value += static_cast<juce::juce_wchar>(0x2028);
                break;
            case 'p':
                value += static_cast<juce::juce_wchar>(0x2029);
                break;
            case '0':
            {
                // The 0 is already consumed, so x and exactly four digits must follow: |0x00e9
                // gives U+00E9, and a fifth digit would be ordinary text.
                if (cursor.next() != 'x')
                {
                    error = "bad escape |0";
                    return false;
                }
                juce::String hex;
                for (int i = 0; i < 4; ++i)
                {
                    const auto h = cursor.next();
                    if (!juce::CharacterFunctions::isDigit(h) && !((h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
                    {
                        error = "|0x needs four hexadecimal digits";
                        return false;
                    }
                    hex += h;
                }
                value += static_cast<juce::juce_wchar>(hex.getHexValue32());
                break;
            }
            default:
                error = "unknown escape |" + juce::String::charToString(escaped);
                return false;
        }
    }
}
} // namespace

// Use message only when the result says message: a malformed line can leave it partly filled. An
// output line touches neither message nor error, and success does not clear an old error.
ServiceMessageReader::LineKind ServiceMessageReader::readLine(const juce::String& line, ServiceMessage& message,
                                                              juce::String& error)
{
    if (!line.startsWith(prefix))
        return LineKind::output;

    // Callers may reuse one message, so attributes and hasSingleValue of the previous line have to
    // go.
    message = ServiceMessage();
    Cursor cursor(line.substring(juce::String(prefix).length()));
    if (!readName(cursor, message.name))
    {
        error = "no message name";
        return LineKind::malformed;
    }
    if (cursor.peek() != ' ' && cursor.peek() != ']')
    {
        error = "bad character after the message name";
        return LineKind::malformed;
    }
    cursor.skipSpaces();
    if (cursor.peek() == '\'')
    {
        message.hasSingleValue = true;
        if (!readValue(cursor, message.singleValue, error))
            return LineKind::malformed;
        cursor.skipSpaces();
    }
    else
    {
        // A name followed directly by ] skips this loop and is a valid message without attributes.
        // At the end of the line peek is null, not ], so readName fails and the loop cannot run
        // on.
        while (cursor.peek() != ']')
        {
            juce::String attribute, value;
            if (!readName(cursor, attribute))
            {
                error = "bad attribute name";
                return LineKind::malformed;
            }
            if (cursor.next() != '=')
            {
                error = "attribute " + attribute + " has no =";
                return LineKind::malformed;
            }
            if (!readValue(cursor, value, error))
                return LineKind::malformed;
            if (message.attributes.count(attribute) != 0)
            {
                error = "attribute " + attribute + " given twice";
                return LineKind::malformed;
            }
            message.attributes[attribute] = value;
            const auto after = cursor.peek();
            // skipSpaces is content with no space at all, so without this check
            // name='a'message='b' would be accepted.
            if (after != ' ' && after != ']')
            {
                error = "attributes must be separated by spaces";
                return LineKind::malformed;
            }
            cursor.skipSpaces();
        }
    }
    // The attribute loop stops only at ], so this can fail only after a single value.
    if (cursor.next() != ']')
    {
        error = "the message is not closed with ]";
        return LineKind::malformed;
    }
    cursor.skipSpaces();
    if (!cursor.atEnd())
    {
        error = "text after the message";
        return LineKind::malformed;
    }
    return LineKind::message;
}

bool ServiceMessageReader::readStream(const juce::String& text)
{
    messages.clear();
    testOutput.clear();
    error.clear();

    // suites is a stack with the innermost suite last. An empty openTest means that no test is
    // open, and failed belongs to the test started last in this flow.
    struct Flow
    {
        juce::StringArray suites;
        juce::String openTest;
        bool failed = false;
    };
    std::map<juce::String, Flow> flows;
    // Output lines carry no flow id, so they go to the test started last in whichever flow. A
    // finish in any flow clears this, and output is dropped until the next start.
    juce::String lastOpenTest;

    juce::StringArray lines;
    lines.addLines(text);
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto fail = [&](const juce::String& what)
        {
            error = "line " + juce::String(i + 1) + ": " + what + ": " + lines[i];
            return false;
        };
        ServiceMessage message;
        juce::String lineError;
        const auto kind = readLine(lines[i], message, lineError);
        if (kind == LineKind::malformed)
            return fail(lineError);
        if (kind == LineKind::output)
        {
            if (lastOpenTest.isNotEmpty())
                testOutput[lastOpenTest].add(lines[i]);
            continue;
        }
        // Stored before the pairing rules are checked, so a message that breaks one is still in
        // getMessages.
        messages.push_back(message);

        auto& flow = flows[message.get("flowId")];
        const auto& name = message.get("name");
        const auto& kindName = message.name;
        const bool aboutTests = kindName.startsWith("test");
        if (aboutTests && !message.has("name"))
            return fail(kindName + " without a name");

        if (kindName == "testSuiteStarted")
        {
            if (flow.openTest.isNotEmpty())
                return fail("a suite starts inside test " + flow.openTest);
            flow.suites.add(name);
        }
        else if (kindName == "testSuiteFinished")
        {
            if (flow.openTest.isNotEmpty())
                return fail("a suite finishes inside test " + flow.openTest);
            // The emptiness check comes first: index -1 gives an empty string, which would match a
            // suite with an empty name. With a and b open, finishing a is refused because b is
            // innermost.
            if (flow.suites.isEmpty() || flow.suites[flow.suites.size() - 1] != name)
                return fail("suite " + name + " finishes but is not the innermost open suite");
            flow.suites.remove(flow.suites.size() - 1);
        }
        else if (kindName == "testStarted")
        {
            if (flow.openTest.isNotEmpty())
                return fail("test " + name + " starts while " + flow.openTest + " is open");
            flow.openTest = name;
            flow.failed = false;
            lastOpenTest = name;
            // Indexing alone creates the entry, so a test that writes nothing still has an empty
            // list.
            testOutput[name];
        }
        else if (kindName == "testFinished")
        {
            if (flow.openTest != name)
                return fail("test " + name + " finishes but is not open");
            // containsOnly is true for an empty string, which is why the next check exists. "1.5"
            // fails here because of its dot.
            if (message.has("duration") && !message.get("duration").containsOnly("0123456789"))
                return fail("duration is not a whole number of milliseconds");
            if (message.has("duration") && message.get("duration").isEmpty())
                return fail("empty duration");
            flow.openTest.clear();
            lastOpenTest.clear();
        }
        else if (kindName == "testFailed" || kindName == "testStdOut" || kindName == "testStdErr" ||
                 kindName == "testIgnored")
        {
            if (flow.openTest != name)
                return fail(kindName + " for " + name + ", which is not the open test");
            if (kindName == "testFailed")
            {
                // A failure does not close the test; testFinished must still follow, and the next
                // testStarted resets the flag.
                if (flow.failed)
                    return fail("test " + name + " fails twice");
                flow.failed = true;
            }
        }
    }
    // Whatever is still open can be judged only after the last line, since a later line could have
    // closed it.
    for (const auto& [flowId, flow] : flows)
    {
        if (flow.openTest.isNotEmpty())
        {
            error = "test " + flow.openTest + " never finishes";
            return false;
        }
        if (!flow.suites.isEmpty())
        {
            error = "suite " + flow.suites[flow.suites.size() - 1] + " never finishes";
            return false;
        }
    }
    return true;
}
} // namespace harnesstest
