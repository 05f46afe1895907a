#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

namespace common
{
// The one log writer of the editor, usable from every thread. Callers hand it a level
// (0 information, 1 warning, 2 error) and a finished text that starts with the qualified
// function name, "@", the line and ": " (the VQ_LOG_* macros compose that prefix).
// Every line goes to the standard output and, while switched on, to the debugger output;
// once the application has switched file logging on, a second form of it is appended to
// the log file. Nothing is filtered.
class Logger
{
public:
    enum Level
    {
        information = 0,
        warning = 1,
        error = 2
    };

    // The log file is cut at start-up when it is larger than this, to its last quarter.
    static constexpr juce::int64 defaultSizeCap = 20971520;

    static Logger& getInstance();

    void write(int level, const juce::String& text);

    // Secrets that travel in request addresses (a login, an enciphered password) must not be
    // kept in logs: in every line written, the value of each named query parameter (the text
    // after "name=" up to the next "&", "#", quote, angle bracket, white space or the end) is
    // replaced by "***". Names are matched exactly.
    void addRedactedParameter(const juce::String& name);
    static juce::String redactParameters(const juce::String& text, const std::vector<juce::String>& names);

    // Chooses and prepares the log file ("LogFile.txt" in the application data folder for
    // an empty path), creating it with its folders, and cuts it to its last quarter of the
    // cap when it has grown past the cap. False when the file cannot be made ready.
    bool setLogFile(const juce::File& path);
    // Appends the start banner describing the machine to the log file.
    void writeHeader();
    // Appends one line unchanged (ends of line written as CR LF); a file that cannot be
    // opened loses the line.
    void writeToFile(const juce::String& line);
    // Copies the log file to the destination through a temporary file beside it.
    bool copyLogFile(const juce::File& destination);
    // Switches file logging on and writes the banner.
    bool enableFileLogging();

    juce::File getLogFile() const;
    bool isFileLoggingEnabled() const { return fileLogging.load(); }
    void setFileLoggingEnabled(bool shouldLog) { fileLogging = shouldLog; }
    bool isDebuggerEchoOfFileLinesEnabled() const { return debuggerEchoOfFileLines.load(); }
    void setDebuggerEchoOfFileLines(bool shouldEcho) { debuggerEchoOfFileLines = shouldEcho; }
    juce::int64 getSizeCap() const { return sizeCap.load(); }
    void setSizeCap(juce::int64 bytes) { sizeCap = bytes; }

    // Receives what is sent to the debugger output instead of the platform's channel; an
    // empty function restores the platform's channel. Lets tests see the debugger stream.
    using DebuggerOutput = std::function<void(const juce::String&)>;
    void setDebuggerOutput(DebuggerOutput output);

    // ": ", "[Warning]: ", "[Error]: ", empty for any other level.
    static juce::String levelPrefix(int level);
    // The current local time as "%d/%m/%Y %H:%M:%S".
    static juce::String timeStamp();
    static juce::String formatTimeStamp(const juce::Time& time);
    // prefix + " - " + stamp + ":" + text
    static juce::String composeConsoleLine(int level, const juce::String& stamp, const juce::String& text);
    // stamp + prefix + text
    static juce::String composeFileLine(int level, const juce::String& stamp, const juce::String& text);
    // Every end of line of the text, and one more at its end, as CR LF.
    static juce::String withFileLineEnds(const juce::String& line);

    // "void common::Foo::bar(int) const" -> "common::Foo::bar"
    static juce::String qualifiedFunctionName(const char* prettyFunction);
    static juce::String origin(const char* prettyFunction, int line);

private:
    Logger() = default;

    void sendToDebugger(const juce::String& text);
    bool cutToLastQuarter(const juce::File& file, juce::int64 size);

    std::atomic<bool> fileLogging{false};
    std::atomic<bool> debuggerEchoOfFileLines{true};
    std::atomic<juce::int64> sizeCap{defaultSizeCap};
    juce::File logFile;
    std::vector<juce::String> redactedParameters; // (no juce::StringArray: it outlives JUCE's leak check)
    DebuggerOutput debuggerOutput;
    // Guards every use of the log file and the outputs, so lines from different threads
    // never interleave and a copy never sees half a line. Recursive: write calls writeToFile.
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
