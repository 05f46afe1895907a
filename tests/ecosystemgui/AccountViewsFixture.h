#pragma once

#include "ecosystem/StandInFixture.h"

#include "common/DefaultSocialNetworkService.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceStore.h"
#include "common/URIInfo.h"
#include "common/UserMessageScope.h"
#include "ecosystemgui/LoginManager.h"
#include "gui/BoxScript.h"
#include "gui/DialogButton.h"
#include "gui/LoginDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace accounttest
{
const juce::String dialogFolder = "ui/default/dialogs/common";

// The stand-in with a demo account and three countries, the repository's texts and the drawn
// dialog pictures, and the last login form forgotten.
class AccountViewsFixture : public ecosystemtest::StandInFixture
{
protected:
    // The old source is read in the initialiser list, before the body replaces it; the destructor
    // needs it to restore the store.
    AccountViewsFixture() : previousSource(common::ResourceStore::getInstance().getSourcePath())
    {
        common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES);
        messages.initResources(
            common::URIInfo(juce::URL(juce::File(VQ_TEST_RESOURCES "/config/usermessages.xml")).toString(false)));
        // The registry is given a pointer to a member, so the entry is good only as long as this
        // fixture lives.
        registry.registerService<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, &messages, false);
        social.addLink("facebook", "https://pages.example/social");
        registry.registerService<common::SocialNetworkService>("common::SocialNetworkService", &social, false);

        standIn->addAccount({"ada@example.com", "s3cret-pass", sim::WebServiceStandIn::AccountState::active, {}});
        // The order matters to tests that compare item ids, and Ruritania is the only one with
        // states.
        standIn->setCountries({{"Erewhon", {}}, {"Ruritania", {"Strelsau", "Zenda"}}, {"Utopia", {}}});
        // The remembered form is static and outlives a fixture, so it is cleared here and again in
        // the destructor.
        ecosystemgui::LoginManager::forgetLastForm();
    }

    ~AccountViewsFixture() override
    {
        ecosystemgui::LoginManager::forgetLastForm();
        auto& store = common::ResourceStore::getInstance();
        // With no earlier source, or one that can no longer be set, the store is cleared, so that
        // the test resources do not stay in use.
        if (previousSource.isEmpty() || !store.setSource(previousSource))
            store.clearSource();
    }

    static juce::String text(const juce::String& key) { return common::UserMessageScope().getString(key); }

    // Replaces one text of the repository's messages for the rest of the test.
    void setMessage(const juce::String& key, const juce::String& value)
    {
        // Parsed on the first call and then kept, so several changes in one test add up. The file
        // on disk is not written.
        if (messageFile == nullptr)
            messageFile = juce::parseXML(juce::File(VQ_TEST_RESOURCES "/config/usermessages.xml"));
        ASSERT_NE(nullptr, messageFile);
        auto* element = messageFile.get();
        // Walks down one id for each part of the key. The first missing id ends the call before
        // anything is changed or reloaded.
        for (const auto& id : juce::StringArray::fromTokens(key, "/", {}))
        {
            element = element != nullptr ? element->getChildByAttribute("id", id) : nullptr;
            ASSERT_NE(nullptr, element) << key;
        }
        // The old text is a child element too; left in place, the new value would be added behind
        // it.
        element->deleteAllChildElements();
        element->addTextElement(value);
        messages.loadFromXml(*messageFile);
    }

    // Writes what the component shows into the build's screenshot folder.
    static void saveSnapshot(juce::Component& component, const juce::String& name)
    {
        const juce::File folder(VQ_SCREENSHOT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile(name + ".png");
        // JUCE's output stream appends to an existing file, so an old picture has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(component.createComponentSnapshot(component.getLocalBounds()), out);
    }

    common::DefaultUserMessageLibrary messages;
    common::DefaultSocialNetworkService social;

private:
    std::unique_ptr<juce::XmlElement> messageFile;
    juce::String previousSource;
};

// The login form inside the modal window the box seam handed to the script.
inline gui::LoginDialogComponent* loginForm(gui::ModalBox& box)
{
    // Casts to JUCE's own dialog window; any other window, or other content in it, gives null.
    auto* window = dynamic_cast<juce::DialogWindow*>(&box.getBoxComponent());
    return window != nullptr ? dynamic_cast<gui::LoginDialogComponent*>(window->getContentComponent()) : nullptr;
}

// A script step that fills the login form and clicks one of its buttons (1 Sign in, 2 Sign up,
// 3 Guest).
inline gui::BoxScript::Action fillLogin(const juce::String& email, const juce::String& password, bool remember,
                                        int button)
{
    // Captured by value, because the script runs this after fillLogin has returned.
    return [=](gui::ModalBox& box)
    {
        auto* form = loginForm(box);
        ASSERT_NE(nullptr, form) << "not the login form: " << box.describeBox().title;
        form->getEmailEditor().setText(email);
        form->getPasswordEditor().setText(password);
        form->getRememberToggle().setToggleState(remember, juce::dontSendNotification);
        // Any number other than 1 or 2 ends up at the guest button.
        auto& target = button == 1   ? form->getSignInButton()
                       : button == 2 ? form->getSignUpButton()
                                     : form->getGuestButton();
        // JUCE posts this click as a message, so the form reacts after the action has returned.
        target.triggerClick();
    };
}
} // namespace accounttest
