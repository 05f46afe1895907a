/*
 * Runs a file chooser modally and lets an installed answerer reply in place of a person. The
 * answerer is one process-wide pointer, read when the dialog opens and again when the posted
 * notification arrives. An answer is stored in the chooser and ends the modal loop, after which
 * run returns it instead of the browser's selection.
 */
#include "gui/FileChooserSeam.h"

namespace gui
{
namespace chooserseam
{
namespace
{
// Returns a reference to the pointer, so that setAnswerer can assign through it.
FileChooserAnswerer*& installed()
{
    static FileChooserAnswerer* answerer = nullptr;
    return answerer;
}

class DialogChooser : public FileChooserBox
{
public:
    explicit DialogChooser(const FileChooserRequest& r)
        : request(r), filter(r.filePatterns, r.folderPatterns, r.filterDescription),
          browser(r.browserFlags, r.initialLocation, &filter, nullptr),
          dialog(r.title, r.instructions, browser, r.warnAboutOverwriting, r.background, r.parent)
    {
    }

    const FileChooserRequest& getRequest() const override { return request; }
    juce::Component& getChooserComponent() override { return dialog; }

    void choose(const juce::Array<juce::File>& files) override
    {
        // The answer must be stored before the modal state ends, since run reads it as soon as the
        // loop returns.
        answered = files;
        answeredByScript = true;
        dialog.exitModalState(1);
    }

    void cancel() override
    {
        answered.clear();
        answeredByScript = true;
        dialog.exitModalState(0);
    }

    juce::Array<juce::File> run()
    {
        dialog.centreWithDefaultSize(request.parent);
        dialog.setVisible(true);
        dialog.enterModalState(true);
        juce::Component::SafePointer<juce::Component> safe(&dialog);
        // Posted rather than called, so that the answerer acts once the loop below is handling
        // messages. The dialog is a member of the chooser, so the safe pointer going null also
        // tells that the captured object is gone.
        if (installed() != nullptr)
            juce::MessageManager::callAsync(
                [this, safe]
                {
                    // The chooser may have closed or the answerer gone in between.
                    if (safe != nullptr && safe->isCurrentlyModal(false) && installed() != nullptr)
                        installed()->chooserShown(*this);
                });
        const int result = dialog.runModalLoop();
        dialog.setVisible(false);
        if (answeredByScript)
            return answered;
        juce::Array<juce::File> chosen;
        // Zero means cancelled, and whatever is still selected in the browser is then ignored.
        if (result != 0)
            for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
                chosen.add(browser.getSelectedFile(i));
        return chosen;
    }

private:
    // The order of these members matters: the browser takes the filter's address and the dialog
    // refers to the browser, so each is built before its user and destroyed after it.
    FileChooserRequest request;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox dialog;
    juce::Array<juce::File> answered;
    bool answeredByScript = false;
};
} // namespace

FileChooserAnswerer* setAnswerer(FileChooserAnswerer* answerer)
{
    // The old answerer is handed back so that a caller can restore it later.
    auto* previous = installed();
    installed() = answerer;
    return previous;
}

FileChooserAnswerer* getAnswerer()
{
    return installed();
}

juce::Array<juce::File> runModal(const FileChooserRequest& request)
{
    DialogChooser chooser(request);
    return chooser.run();
}
} // namespace chooserseam
} // namespace gui
