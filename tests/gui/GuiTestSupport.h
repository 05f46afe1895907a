#pragma once

#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace guitest
{
// A resources folder of the test's own, made the resource store's source for the test's
// lifetime, with a registry scope in front so that services registered by the test go
// with it. The store's previous source comes back afterwards.
class ScopedResources
{
public:
    ScopedResources() : previous(common::ResourceStore::getInstance().getSourcePath())
    {
        common::ResourceStore::getInstance().setSource(folder.get().getFullPathName());
    }
    ~ScopedResources()
    {
        auto& store = common::ResourceStore::getInstance();
        if (previous.isEmpty() || !store.setSource(previous))
            store.clearSource();
    }
    ScopedResources(const ScopedResources&) = delete;
    ScopedResources& operator=(const ScopedResources&) = delete;

    juce::File file(const juce::String& path) const { return folder.file(path); }

    // Writes a PNG of the size whose every pixel is the colour function's answer.
    void addPng(const juce::String& path, int width, int height,
                const std::function<juce::Colour(int, int)>& colourAt) const
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt(x, y, colourAt(x, y));
        writePng(file(path), image);
    }
    void addPng(const juce::String& path, int width, int height, juce::Colour colour) const
    {
        addPng(path, width, height, [colour](int, int) { return colour; });
    }
    void addBytes(const juce::String& path, const juce::MemoryBlock& data) const
    {
        auto target = file(path);
        target.getParentDirectory().createDirectory();
        target.replaceWithData(data.getData(), data.getSize());
    }

    static void writePng(const juce::File& target, const juce::Image& image)
    {
        target.getParentDirectory().createDirectory();
        target.deleteFile();
        juce::FileOutputStream out(target);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

private:
    common::ScopedServiceScope scope;
    testsupport::TempFolder folder;
    juce::String previous;
};

// A mouse event on the component at the position, pressed at the down position.
inline juce::MouseEvent mouseEvent(juce::Component& component, juce::Point<float> position,
                                   juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                            now, downPosition, now, 1, dragged);
}

// An integer parameter of the range and default, at the value.
inline std::unique_ptr<model::NumericalParameter<int>> intParameter(int minimum, int maximum, int value,
                                                                    int defaultValue = 0)
{
    auto p = std::make_unique<model::NumericalParameter<int>>("value", "int", "");
    p->setRange(minimum, maximum);
    p->setDefault(defaultValue);
    p->setValue(value);
    return p;
}

// Counts the change events of a parameter and remembers the values they announced.
struct ChangeCounter : common::Observer<model::ParameterValueChangedEvent>
{
    explicit ChangeCounter(model::Parameter& p) { p.addObserver(this); }
    void observe(const model::ParameterValueChangedEvent& event) override { values.add(event.parameter->toString()); }
    int count() const { return values.size(); }
    juce::StringArray values;
};

#ifdef VQ_TEST_RESOURCES
// The repository's user messages, registered for the object's lifetime.
class ScopedMessages
{
public:
    ScopedMessages()
    {
        const juce::File file(VQ_TEST_RESOURCES "/config/usermessages.xml");
        library.initResources(common::URIInfo(juce::URL(file).toString(false)));
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &library, false);
    }

private:
    common::ScopedServiceScope scope;
    common::DefaultUserMessageLibrary library;
};
#endif

// A parameter set of integer parameters: name, minimum, maximum and value each.
struct IntSpec
{
    const char* name;
    int minimum, maximum, value;
};
inline std::unique_ptr<model::ParameterSet> intSet(const char* name, std::initializer_list<IntSpec> specs)
{
    auto set = std::make_unique<model::ParameterSet>(name, "");
    for (const auto& spec : specs)
    {
        auto p = std::make_unique<model::NumericalParameter<int>>(spec.name, "int", "");
        p->setRange(spec.minimum, spec.maximum);
        p->setValue(spec.value);
        set->addParameter(std::move(p));
    }
    return set;
}

// Counts the lines of the text that contain the fragment.
inline int countLines(const juce::String& text, const juce::String& fragment)
{
    int count = 0;
    for (const auto& line : juce::StringArray::fromLines(text))
        if (line.contains(fragment))
            ++count;
    return count;
}

// Counts the log lines in which `function` wrote this message, whatever the source line
// the logger names ("function@<line>: message").
inline int countLogLines(const juce::String& text, const juce::String& function, const juce::String& message)
{
    int count = 0;
    for (const auto& line : juce::StringArray::fromLines(text))
    {
        const auto origin = line.indexOf(function + "@");
        if (origin < 0)
            continue;
        const auto afterAt = line.substring(origin + function.length() + 1);
        const auto digits = afterAt.initialSectionContainingOnly("0123456789");
        if (digits.isNotEmpty() && afterAt.substring(digits.length()).startsWith(": " + message))
            ++count;
    }
    return count;
}

// Writes what the component draws to screenshots/remote/<name>.png under the working folder,
// for a person to look at after the run.
inline void writeSnapshot(juce::Component& component, const juce::String& name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots/remote");
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(component.createComponentSnapshot(component.getLocalBounds()), out);
}
} // namespace guitest
