// A fresh home folder with stored presets of the Dravik, and scripted answers to the preset
// sheet's message boxes and file choosers.
#pragma once

#include "presets/PresetPrompts.h"

#include "KivoModel/DravikProductDefinition.h"
#include "KivoProduct/PresetStore.h"
#include "common/FileNames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace presetstest
{
// Answers the boxes (OK unless told otherwise) and the choosers (from queues), and records
// every box as "title: body".
struct ScriptedPrompts : PresetPrompts
{
    bool showMessage(const juce::String& title, const juce::String& body, bool withCancel, juce::Component*) override
    {
        messages.push_back((title + ": " + body).toStdString());
        cancelShown.push_back(withCancel);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    juce::File chooseFileToLoad() override { return next(filesToLoad); }
    juce::File chooseFileToSave() override { return next(filesToSave); }

    static juce::File next(std::deque<juce::File>& queue)
    {
        if (queue.empty())
            return {};
        auto f = queue.front();
        queue.pop_front();
        return f;
    }

    std::vector<std::string> messages;
    std::vector<bool> cancelShown;
    std::deque<bool> answers;
    std::deque<juce::File> filesToLoad, filesToSave;
    Scoped scope{*this};
};

// The user's home is a temporary folder; the Dravik's presets lie below it.
struct PresetHome
{
    juce::File presetFolder() const { return PresetStore::getPresetFolder(dravikProductDefinition); }

    // A preset of that name whose mixer element carries the marker.
    bool write(const juce::String& name, const juce::String& marker = "m") const
    {
        juce::XmlElement device("device");
        device.createNewChildElement("mixer")->setAttribute("marker", marker);
        return PresetStore::writePresetFile(common::fileInFolder(presetFolder(), presetFileNameFor(name)), &device,
                                            nullptr, name, PresetStore::identityOf(dravikProductDefinition));
    }

    juce::StringArray names() const
    {
        juce::StringArray list;
        PresetStore::getPresetNames(dravikProductDefinition, list);
        return list;
    }

    testsupport::TempFolder home;
    testsupport::ScopedEnvironmentVariable homeVariable{"HOME", home.get().getFullPathName().toRawUTF8()};
    testsupport::ScopedEnvironmentVariable xdgVariable{"XDG_CONFIG_HOME", nullptr};
};

inline juce::MouseEvent mouseEvent(juce::Component& target, int clicks = 1,
                                   juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &target, &target, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                            juce::Time::getCurrentTime(), clicks, false);
}
} // namespace presetstest
