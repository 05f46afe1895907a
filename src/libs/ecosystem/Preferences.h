#pragma once

#include "common/PropertyImpl.h"
#include "common/PropertySet.h"
#include "ecosystem/Password.h"

namespace ecosystem
{
// The user's remembered login and a folder of user impulse responses, kept in
// "preferences.xml" in the application's data folder. Every change of a preference writes
// the whole file again: through a temporary file beside it that is renamed into place,
// readable by the user alone, since it holds the remembered login. One instance per process,
// on the message thread.
class Preferences : public common::Observer<common::PropertyChangeEvent>
{
public:
    static constexpr const char* fileName = "preferences.xml";

    // The instance, created (and its file read) on first use.
    static Preferences& getInstance();
    // Deletes the instance; the next getInstance makes a new one from the file.
    static void deleteInstance();

    ~Preferences() override;

    // Reads the file; the defaults stand when it is missing, empty, a folder or not XML.
    void load();
    // Writes the file; false (logged) when it could not be written or put in place.
    bool save();

    static juce::File getFile();

    void observe(const common::PropertyChangeEvent& event) override;

    common::PropertySet properties;
    common::PropertyImpl<bool> rememberMe;
    common::PropertyImpl<juce::String> rememberedLogin;
    common::PropertyImpl<Password> rememberedPassword;
    common::PropertyImpl<juce::String> userIRsFolder;

private:
    Preferences();
};
} // namespace ecosystem
