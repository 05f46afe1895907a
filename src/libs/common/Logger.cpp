/*
 * Writes log messages to a console stream, optionally to the debugger and to a file. A message
 * enters through write, which masks the values of registered parameters, stamps the line and hands
 * it to each enabled output. File lines go through writeToFile, which the header uses directly as
 * well. One re-entrant lock guards the shared state, so methods that hold it can call others that
 * take it again. For file output, choose the file with setLogFile before enableFileLogging, or the
 * header has no file to go to.
 */
#include "common/Logger.h"

#include "common/DiagnosticsSettings.h"
#include "common/RuntimeEnvironment.h"

#include <algorithm>
#include <iostream>

namespace common
{
Logger& Logger::getInstance()
{
    static auto* logger = new Logger(); // used until the very end of the process
    return *logger;
}

juce::String Logger::levelPrefix(int level)
{
    switch (level)
    {
        case information:
            return ": ";
        case warning:
            return "[Warning]: ";
        case error:
            return "[Error]: ";
        default:
            // An unknown level adds nothing, so in a file line the text follows the stamp
            // directly.
            return {};
    }
}

juce::String Logger::formatTimeStamp(const juce::Time& time)
{
    return time.formatted("%d/%m/%Y %H:%M:%S");
}

juce::String Logger::timeStamp()
{
    return formatTimeStamp(juce::Time::getCurrentTime());
}

juce::String Logger::composeConsoleLine(int level, const juce::String& stamp, const juce::String& text)
{
    // At error level the console shows "[Error]:  - STAMP:text", while the file line reads
    // "STAMP[Error]: text".
    return levelPrefix(level) + " - " + stamp + ":" + text;
}

juce::String Logger::composeFileLine(int level, const juce::String& stamp, const juce::String& text)
{
    return stamp + levelPrefix(level) + text;
}

juce::String Logger::withFileLineEnds(const juce::String& line)
{
    // A CR LF already in the text stays one line end.
    return (line + "\n").replace("\r\n", "\n").replace("\n", "\r\n");
}

void Logger::setDebuggerOutput(DebuggerOutput output)
{
    // The callback is also run under this lock, so it cannot be swapped while a line is being
    // sent.
    const juce::ScopedLock sl(lock);
    debuggerOutput = std::move(output);
}

void Logger::sendToDebugger(const juce::String& text)
{
    // An empty callback selects the default output, which prints only while a debugger is
    // attached.
    if (debuggerOutput)
        debuggerOutput(text);
    else
        writeToDebuggerOutput(text);
}

void Logger::addRedactedParameter(const juce::String& name)
{
    const juce::ScopedLock sl(lock);
    // An empty name would make the search key a bare "=", and a duplicate would only repeat the
    // same pass.
    if (name.isNotEmpty() &&
        std::find(redactedParameters.begin(), redactedParameters.end(), name) == redactedParameters.end())
        redactedParameters.push_back(name);
}

// Masks the value after each "name=" and keeps the rest: with the name "login", "login=ann&x=1"
// becomes "login=***&x=1". The match is case-sensitive, and the names are handled one after
// another on the same text.
juce::String Logger::redactParameters(const juce::String& text, const std::vector<juce::String>& names)
{
    // The value ends at a URL separator, a quote, an angle bracket or white space, so a URL quoted
    // inside a longer message keeps the text around it.
    auto isValueEnd = [](juce::juce_wchar c)
    {
        return c == '&' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' ||
               juce::CharacterFunctions::isWhitespace(c);
    };

    juce::String result = text;
    for (const auto& name : names)
    {
        const auto key = name + "=";
        int from = 0;
        for (;;)
        {
            const int at = result.indexOf(from, key);
            if (at < 0)
                break;
            const int valueStart = at + key.length();
            // "xlogin=" is another parameter: the name must start the text or follow a separator.
            if (at > 0 && juce::CharacterFunctions::isLetterOrDigit(result[at - 1]))
            {
                from = valueStart;
                continue;
            }
            int valueEnd = valueStart;
            while (valueEnd < result.length() && !isValueEnd(result[valueEnd]))
                ++valueEnd;
            // An empty value gets the asterisks too, so the log does not show whether there was
            // one.
            result = result.substring(0, valueStart) + "***" + result.substring(valueEnd);
            // Goes on behind the three asterisks just inserted.
            from = valueStart + 3;
        }
    }
    return result;
}

void Logger::write(int level, const juce::String& message)
{
    const juce::ScopedLock sl(lock);
    // Masked before any line is composed, so the console, the debugger and the file all get the
    // same masked text.
    const auto text = redactedParameters.empty() ? message : redactParameters(message, redactedParameters);
    // Taken once, so the console and file lines of one message carry the same time.
    const auto stamp = timeStamp();
    const auto consoleLine = composeConsoleLine(level, stamp, text);
    auto& diagnostics = DiagnosticsSettings::getInstance();
    diagnostics.getConsoleStream() << consoleLine.toStdString() << std::endl;
    if (diagnostics.isDebuggerOutputEnabled())
    {
        sendToDebugger(consoleLine);
        sendToDebugger("\n");
    }
    if (fileLogging)
        writeToFile(composeFileLine(level, stamp, text));
}

juce::File Logger::getLogFile() const
{
    const juce::ScopedLock sl(lock);
    return logFile;
}

void Logger::writeToFile(const juce::String& line)
{
    const juce::ScopedLock sl(lock);
    if (logFile != juce::File())
    {
        // Opened and closed per line, so a crash loses at most the line being written.
        juce::FileOutputStream out(logFile);
        if (out.openedOk())
        {
            out.writeText(withFileLineEnds(line), false, false, nullptr);
            out.flush();
        }
    }
    // Does not depend on the file: the line is echoed even when no log file is set or it could not
    // be opened.
    if (debuggerEchoOfFileLines)
        sendToDebugger(line);
}

bool Logger::setLogFile(const juce::File& path)
{
    const juce::ScopedLock sl(lock);
    try
    {
        auto file = path;
        // An empty path selects the default file in the application data folder.
        if (file == juce::File())
        {
            const auto folder = RuntimeEnvironment::getInstance().getApplicationDataDirectory();
            if (folder == juce::File())
                return false; // logged by the runtime environment
            file = folder.getChildFile("LogFile.txt");
        }
        // Set before the checks below, so later lines still go to this path if it becomes writable
        // after a false result.
        logFile = file;

        if (!file.existsAsFile())
            file.create(); // makes the missing folders too
        // Without a file every line would be lost while the caller believes it is logging.
        if (!file.existsAsFile())
            return false;

        const auto size = file.getSize();
        // The result is ignored on purpose of logging on: a failed cut leaves the long log in use.
        if (size > sizeCap.load())
            cutToLastQuarter(file, size);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool Logger::cutToLastQuarter(const juce::File& file, juce::int64 size)
{
    // With a cap of 1000 bytes and a log of 1200, keep is 250 and reading starts at 950. The cut
    // goes by bytes, so the kept part can begin in the middle of a line.
    const auto keep = sizeCap.load() / 4;
    juce::MemoryBlock tail;
    {
        // The inner scope closes this stream before the log is replaced, as Windows can refuse to
        // replace a file that is still open.
        juce::FileInputStream in(file);
        if (!in.openedOk() || !in.setPosition(size - keep))
            return false;
        in.readIntoMemoryBlock(tail, keep);
    }

    // The kept part is written beside the log and renamed over it, so an interrupted cut
    // leaves the old log whole instead of half of it.
    juce::TemporaryFile temporary(file);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !out.write(tail.getData(), tail.getSize()))
            return false;
        // Buffered data may fail only when it reaches the disk, so the status is checked after the
        // flush and before the old log is replaced.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

void Logger::writeHeader()
{
    // Held over all the lines, so messages from other threads cannot land inside the header.
    const juce::ScopedLock sl(lock);
    writeToFile("\n\n" + juce::String::repeatedString("*", 38));
    writeToFile(RuntimeEnvironment::getInstance().getDisplayName());
    writeToFile("Log started: " + timeStamp());
    writeToFile("Operating System: " + juce::SystemStats::getOperatingSystemName());
    writeToFile(juce::SystemStats::isOperatingSystem64Bit() ? "64 bit" : "32 bit");
    writeToFile("Display language: " + juce::SystemStats::getDisplayLanguage());
    writeToFile("Num CPUs: " + juce::String(juce::SystemStats::getNumCpus()));
    writeToFile("Num physical CPUs: " + juce::String(juce::SystemStats::getNumPhysicalCpus()));
    writeToFile("\n");
}

bool Logger::copyLogFile(const juce::File& destination)
{
    const juce::ScopedLock sl(lock);
    // Tested before the existence check, so naming the log itself gives true even when no file is
    // on disk.
    if (destination == logFile)
        return true;
    if (logFile == juce::File() || !logFile.existsAsFile())
        return false;
    if (destination.isDirectory())
        return false;

    // The copy is complete before it takes the destination's place: a failure leaves an
    // existing destination as it was.
    juce::TemporaryFile temporary(destination);
    if (!logFile.copyFileTo(temporary.getFile()))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

bool Logger::enableFileLogging()
{
    // Returns true whether or not the header reached a file; the result of setLogFile tells if
    // there is one.
    fileLogging = true;
    writeHeader();
    return true;
}

// Reduces the compiler's function signature to its qualified name: "bool
// common::FtpHandler::open(const URIInfo&)" becomes "common::FtpHandler::open".
juce::String Logger::qualifiedFunctionName(const char* prettyFunction)
{
    juce::String s(prettyFunction);
    // Cut the parameter list: the first "(" that is not part of "operator()".
    int open = s.indexOf("operator()");
    // Skips the 10 characters of "operator()" so that its own brackets are not taken for the
    // parameter list.
    open = open >= 0 ? s.indexOfChar(open + 10, '(') : s.indexOfChar('(');
    if (open > 0)
        s = s.substring(0, open);
    // Drop the return type: the text after the last blank outside template brackets.
    int depth = 0;
    // Runs backwards, so ">" opens a bracket level and "<" closes it. In "void A<int, long>::f"
    // the blank after the comma is at depth 1 and is passed over, leaving "A<int, long>::f".
    for (int i = s.length(); --i >= 0;)
    {
        const auto c = s[i];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
            return s.substring(i + 1);
    }
    // Reached when there is no return type, as with a constructor.
    return s;
}

juce::String Logger::origin(const char* prettyFunction, int line)
{
    // Gives a prefix such as "common::FtpHandler::open@42: ".
    return qualifiedFunctionName(prettyFunction) + "@" + juce::String(line) + ": ";
}

void writeToDebuggerOutput(const juce::String& text)
{
    if (juce::juce_isRunningUnderDebugger())
        std::cerr << text.toStdString() << std::flush;
}
} // namespace common
