#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// The one log writer of the editor, usable from every thread. Callers hand it a level
// (0 information, 1 warning, 2 error) and a finished text that starts with the qualified
// function name, "@", the line and ": " (the VQ_LOG_* macros compose that prefix).
class Logger
{
public:
    enum Level
    {
        information = 0,
        warning = 1,
        error = 2
    };

    static constexpr juce::int64 defaultSizeCap = 20971520;

    static Logger& getInstance();

    void write(int level, const juce::String& text);

    // Chooses and prepares the log file ("LogFile.txt" in the application data folder for
    // an empty path) and cuts it to its last quarter of the cap when it has grown past it.
    bool setLogFile(const juce::File& path);
    void writeHeader();
    void writeToFile(const juce::String& line);
    bool copyLogFile(const juce::File& destination);
    // Switches file logging on and writes the banner.
    bool enableFileLogging();

    juce::File getLogFile() const { return logFile; }
    bool isFileLoggingEnabled() const { return fileLogging.load(); }
    void setFileLoggingEnabled(bool shouldLog) { fileLogging = shouldLog; }
    void setDebuggerEchoOfFileLines(bool shouldEcho) { debuggerEchoOfFileLines = shouldEcho; }
    juce::int64 getSizeCap() const { return sizeCap; }
    void setSizeCap(juce::int64 bytes) { sizeCap = bytes; }

    static juce::String levelPrefix(int level);
    static juce::String timeStamp();

    // "void common::Foo::bar(int) const" -> "common::Foo::bar"
    static juce::String qualifiedFunctionName(const char* prettyFunction);
    static juce::String origin(const char* prettyFunction, int line);

private:
    Logger() = default;

    std::atomic<bool> fileLogging{false};
    juce::File logFile;
    bool debuggerEchoOfFileLines = true;
    juce::int64 sizeCap = defaultSizeCap;
    juce::CriticalSection lock;
};

// The stand-in for the platform's debugger output channel: standard error, and only while a
// debugger is attached, so console lines are not printed twice.
void writeToDebuggerOutput(const juce::String& text);
} // namespace common

#define VQ_LOG(level, message)                                                                                         \
    ::common::Logger::getInstance().write((level), ::common::Logger::origin(__PRETTY_FUNCTION__, __LINE__) + (message))
#define VQ_LOG_INFO(message) VQ_LOG(::common::Logger::information, message)
#define VQ_LOG_WARNING(message) VQ_LOG(::common::Logger::warning, message)
#define VQ_LOG_ERROR(message) VQ_LOG(::common::Logger::error, message)
