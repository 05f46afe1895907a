#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// What a file-chooser dialog asks for, as its answerer sees it.
struct FileChooserRequest
{
    juce::String title;
    juce::String instructions;
    // juce::FileBrowserComponent flags (open or save mode, files and/or folders...).
    int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    juce::File initialLocation;
    // Wildcard filter: file patterns ("*.wav;*.kvu"), folder patterns ("*.*") and the text shown
    // for them.
    juce::String filePatterns;
    juce::String folderPatterns = "*";
    juce::String filterDescription;
    bool warnAboutOverwriting = false;
    juce::Colour background;
    juce::Component* parent = nullptr;

    bool selectsFolders() const { return (browserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0; }
    bool isSaveMode() const { return (browserFlags & juce::FileBrowserComponent::saveMode) != 0; }
};

// An open file chooser of the kit: the window plus what a person could do with it.
class FileChooserBox
{
public:
    virtual ~FileChooserBox() = default;

    virtual const FileChooserRequest& getRequest() const = 0;
    virtual juce::Component& getChooserComponent() = 0;
    // Confirms the chooser with these files, as a person who picked them and pressed the
    // dialog's confirm button.
    virtual void choose(const juce::Array<juce::File>& files) = 0;
    // Cancels the chooser, as the dialog's cancel button or Escape does.
    virtual void cancel() = 0;
};

// Told about every file chooser of the kit once it runs modally, on the message thread.
// Nothing is installed in the programs; tests install one to answer choosers.
class FileChooserAnswerer
{
public:
    virtual ~FileChooserAnswerer() = default;
    virtual void chooserShown(FileChooserBox& chooser) = 0;
};

// The one seam every file chooser of the kit passes through, beside the box seam.
namespace chooserseam
{
// Installs the answerer (null removes it) and returns the previous one; not owned.
FileChooserAnswerer* setAnswerer(FileChooserAnswerer* answerer);
FileChooserAnswerer* getAnswerer();

// Shows a file-chooser dialog box (the framework's, with a file browser set up from the
// request), centred at its default size, and runs it modally. Returns the chosen files, none
// when the user cancelled.
juce::Array<juce::File> runModal(const FileChooserRequest& request);
} // namespace chooserseam
} // namespace gui
