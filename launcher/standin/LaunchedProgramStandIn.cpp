// A stand-in for the program the launcher starts: it says how it was started and, when
// LAUNCHER_STANDIN_RECORD names a file, appends its arguments there as one JSON array per line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace
{

std::string jsonText(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    std::string line = "[";
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? "," : "") + jsonText(argv[i]);
    line += "]";
    std::printf("LaunchedProgramStandIn started with arguments %s\n", line.c_str());
    std::fflush(stdout);
    if (const char* record = std::getenv("LAUNCHER_STANDIN_RECORD"))
    {
        FILE* file = std::fopen(record, "a");
        if (file == nullptr)
            return 1;
        ::flock(fileno(file), LOCK_EX); // started programs may run side by side
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
    return 0;
}
