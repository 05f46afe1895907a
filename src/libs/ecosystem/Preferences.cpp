#include "ecosystem/Preferences.h"

#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/TextConversions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace ecosystem
{
namespace
{
std::unique_ptr<Preferences>& instance()
{
    static std::unique_ptr<Preferences> preferences;
    return preferences;
}

// The property set writes "\n" after its root's opening tag and after each property; the
// file has "\r\n" there. Values keep their own characters.
juce::String withFileLineEnds(const juce::String& text)
{
    return text.replace("<properties>\n", "<properties>\r\n").replace("</property>\n", "</property>\r\n");
}

// Writes the bytes into a new file that only its owner may read and write.
bool writePrivateFile(const juce::File& file, const juce::String& text, juce::String& error)
{
    const auto path = file.getFullPathName().toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const char* bytes = text.toRawUTF8();
    size_t remaining = text.getNumBytesAsUTF8();
    while (ok && remaining > 0)
    {
        const auto written = ::write(fd, bytes, remaining);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        if (ok)
        {
            bytes += written;
            remaining -= static_cast<size_t>(written);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        error = std::strerror(errno);
    return ::close(fd) == 0 && ok;
}
} // namespace

Preferences& Preferences::getInstance()
{
    auto& preferences = instance();
    if (preferences == nullptr)
        preferences.reset(new Preferences());
    return *preferences;
}

void Preferences::deleteInstance()
{
    instance().reset();
}

Preferences::Preferences()
{
    properties.addProperty("rememberMe", &rememberMe);
    rememberMe.setType("bool");
    properties.addProperty("rememberedLogin", &rememberedLogin);
    rememberedLogin.setType("vq::String");
    properties.addProperty("rememberedPassword", &rememberedPassword);
    rememberedPassword.setType("Password");
    properties.addProperty("userIRsFolder", &userIRsFolder);
    userIRsFolder.setType("vq::String");

    // Defaults and the file's values are set before anyone listens: reading writes nothing.
    rememberMe.setValue(false);
    userIRsFolder.setValue({});
    load();
    properties.addObserver(this);
}

Preferences::~Preferences() = default;

juce::File Preferences::getFile()
{
    const auto folder = common::RuntimeEnvironment::getInstance().getApplicationDataDirectory();
    return folder == juce::File() ? juce::File() : folder.getChildFile(fileName);
}

void Preferences::load()
{
    const auto file = getFile();
    if (!file.existsAsFile())
        return;
    // Far larger than any preferences file; anything bigger is not ours.
    if (file.getSize() > 1024 * 1024)
    {
        VQ_LOG_ERROR("Ignored " + file.getFullPathName() + ": too large");
        return;
    }
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    const auto text = common::fromUtf8Bytes(bytes.getData(), bytes.getSize());
    if (text.isEmpty())
        return;
    if (!properties.fromXmlText(text))
        VQ_LOG_ERROR("Cannot read " + file.getFullPathName());
}

bool Preferences::save()
{
    const auto file = getFile();
    if (file == juce::File())
    {
        VQ_LOG_ERROR("Preferences not saved: no application data folder");
        return false;
    }
    juce::TemporaryFile temporary(file);
    juce::String error;
    if (!writePrivateFile(temporary.getFile(), withFileLineEnds(properties.toXmlText()), error))
    {
        VQ_LOG_ERROR("Cannot write " + temporary.getFile().getFullPathName() + ": " + error);
        return false;
    }
    // Replacing tries five times, 100 ms apart; the temporary file goes with the object.
    if (!temporary.overwriteTargetFileWithTemporary())
    {
        VQ_LOG_ERROR("Cannot replace " + file.getFullPathName());
        return false;
    }
    return true;
}

void Preferences::observe(const common::PropertyChangeEvent&)
{
    save();
}
} // namespace ecosystem
