#include "common/Logger.h"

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
            return {};
    }
}

juce::String Logger::timeStamp()
{
    return juce::Time::getCurrentTime().formatted("%d/%m/%Y %H:%M:%S");
}

void Logger::write(int level, const juce::String& text)
{
    const juce::ScopedLock sl(lock);
    const auto stamp = timeStamp();
    const auto prefix = levelPrefix(level);
    const auto consoleLine = prefix + " - " + stamp + ":" + text;
    std::cout << consoleLine.toStdString() << std::endl;
    writeToDebuggerOutput(consoleLine);
    writeToDebuggerOutput("\n");
    if (fileLogging)
        writeToFile(stamp + prefix + text);
}

void Logger::writeToFile(const juce::String& line)
{
    if (logFile == juce::File())
        return;
    juce::FileOutputStream out(logFile);
    if (!out.openedOk())
        return;
    const auto withEnd = (line + "\n").replace("\r\n", "\n").replace("\n", "\r\n");
    out.writeText(withEnd, false, false, nullptr);
    out.flush();
    if (debuggerEchoOfFileLines)
        writeToDebuggerOutput(line);
}

bool Logger::setLogFile(const juce::File& path)
{
    logFile = path; // completed with the default location and the start-up cut
    return true;
}

void Logger::writeHeader() {}

bool Logger::copyLogFile(const juce::File&)
{
    return false;
}

bool Logger::enableFileLogging()
{
    fileLogging = true;
    writeHeader();
    return true;
}

juce::String Logger::qualifiedFunctionName(const char* prettyFunction)
{
    juce::String s(prettyFunction);
    // Cut the parameter list: the first "(" that is not part of "operator()".
    int open = s.indexOf("operator()");
    open = open >= 0 ? s.indexOfChar(open + 10, '(') : s.indexOfChar('(');
    if (open > 0)
        s = s.substring(0, open);
    // Drop the return type: the text after the last blank outside template brackets.
    int depth = 0;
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
    return s;
}

juce::String Logger::origin(const char* prettyFunction, int line)
{
    return qualifiedFunctionName(prettyFunction) + "@" + juce::String(line) + ": ";
}

void writeToDebuggerOutput(const juce::String& text)
{
    if (juce::juce_isRunningUnderDebugger())
        std::cerr << text.toStdString() << std::flush;
}
} // namespace common
