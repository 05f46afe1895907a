// The editor's boxes answered through the box seam: alert results, user input of commands,
// icons, dialog buttons, the dialog frame and the dialog window.
#include "DialogTestSupport.h"

#include "common/RuntimeEnvironment.h"
#include "gui/AlertWindow.h"
#include "gui/BoxScript.h"
#include "gui/BrowserLauncher.h"
#include "gui/DialogButton.h"
#include "gui/DialogWindow.h"
#include "gui/ResourceLoader.h"
#include "gui/SarnetDialogWindowComponent.h"
#include "gui/UserInput.h"

#include <gtest/gtest.h>

namespace
{
using Status = model::Command::Status;
using guitest::dialogFolder;

// Shows the kit's alert box and waits (through the script's answer) for its result.
int showAndWait(const juce::StringArray& buttons, gui::BoxScript& script, int icon = gui::boxicon::question)
{
    // -1 means no answer yet, as the boxes here end with 0 or more. If the wait runs out, it is
    // returned and fails the caller's comparison.
    int result = -1;
    gui::boxseam::showAsync(icon, "Replace preset", "Replace the stored preset?", buttons, nullptr,
                            [&](int r) { result = r; });
    testsupport::pumpUntil([&] { return result != -1; });
    EXPECT_TRUE(script.isFinished());
    return result;
}

TEST(AlertWindow, ButtonsAndEscapeGiveJuceResults)
{
    guitest::DialogResources resources;
    // Buttons count from 1, but the last one gives 0, and so does Escape. Three buttons therefore
    // give 1, 2, 0, two give 1, 0, and a single one gives 0.
    const struct
    {
        const char* answer;
        int pressed; // -1: Escape
        int buttons;
        int expected;
    } cases[] = {
        {"first of three", 1, 3, 1}, {"second of three", 2, 3, 2}, {"last of three", 0, 3, 0},
        {"Escape, three", -1, 3, 0}, {"first of two", 1, 2, 1},    {"last of two", 0, 2, 0},
        {"the only one", 0, 1, 0},   {"Escape, one", -1, 1, 0},
    };
    const juce::StringArray all{"Replace", "Keep both", "Cancel"};
    for (const auto& c : cases)
    {
        // A new script for each case starts with empty counters and an empty list of shown boxes.
        gui::BoxScript script;
        if (c.pressed < 0)
            script.escape();
        else
            script.press(c.pressed);
        // Takes the first texts of the list: for two buttons "Replace" and "Keep both", so "Keep
        // both" is then the last one and gives 0.
        const juce::StringArray texts(all.begin(), c.buttons);
        EXPECT_EQ(showAndWait(texts, script), c.expected) << c.answer;
        EXPECT_EQ(script.getMismatchCount(), 0) << c.answer;
        // Stops the test on a wrong count, because the next line reads element 0.
        ASSERT_EQ(script.getShown().size(), 1u) << c.answer;
        const auto& shown = script.getShown()[0];
        EXPECT_EQ(shown.kind, "alert");
        EXPECT_EQ(shown.title, "Replace preset");
        EXPECT_EQ(shown.message, "Replace the stored preset?");
        EXPECT_EQ(shown.icon, gui::boxicon::question);
        EXPECT_EQ(shown.buttons, texts) << c.answer;
    }
}

TEST(AlertWindow, AResultNoButtonGivesIsAMismatchAndTheBoxStillEnds)
{
    guitest::DialogResources resources;
    gui::BoxScript script;
    // Two buttons can give just 1 and 0. The script counts the impossible 2 as a mismatch and the
    // box ends with 0, so the test does not hang.
    script.press(2);
    EXPECT_EQ(showAndWait({"OK", "Cancel"}, script), 0);
    EXPECT_EQ(script.getMismatchCount(), 1);
}

TEST(AlertWindow, AnUnscriptedBoxIsCountedAndEscaped)
{
    guitest::DialogResources resources;
    // No answer is queued, so the box counts as unexpected and is ended with the result of Escape.
    gui::BoxScript script;
    int result = -1;
    gui::boxseam::showAsync(gui::boxicon::information, "Done", "Finished.", {"OK"}, nullptr,
                            [&](int r) { result = r; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(script.getUnexpectedCount(), 1);
}

TEST(AlertWindow, ReturnClicksTheOnlyButton)
{
    guitest::DialogResources resources;
    for (const auto& buttons : {juce::StringArray{"OK"}, juce::StringArray{"Yes", "No"}})
    {
        gui::BoxScript script;
        bool returnEnded = false;
        // Two steps are queued. With one button Return ends the box and the second step is left
        // over; with two buttons Return does nothing, and the box is announced again to reach the
        // second step.
        script.then(
            [](gui::ModalBox& box)
            {
                box.getBoxComponent().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                // Still open after Return (two buttons): looked at again, then Escape.
                juce::MessageManager::callAsync(
                    [safe = juce::Component::SafePointer<juce::Component>(&box.getBoxComponent()), &box]
                    {
                        // The box may be gone when this message arrives. The safe pointer is
                        // tested first, because the captured reference cannot tell.
                        if (safe != nullptr && safe->isCurrentlyModal(false))
                            gui::boxseam::announce(box);
                    });
            });
        script.then([&](gui::ModalBox& box) { box.pressEscape(); });
        int result = -1;
        gui::boxseam::showAsync(gui::boxicon::information, "T", "M", buttons, nullptr, [&](int r) { result = r; });
        ASSERT_TRUE(testsupport::pumpUntil([&] { return result != -1; }));
        // A step left over means Escape was not needed, so Return itself ended the box.
        returnEnded = !script.isFinished();
        EXPECT_EQ(returnEnded, buttons.size() == 1) << buttons.joinIntoString(",");
        // The only button and Escape both give 0, so the result alone would not tell the two cases
        // apart.
        EXPECT_EQ(result, 0);
    }
}

TEST(AlertWindow, ModalLoopsEndThroughTheSeamToo)
{
    guitest::DialogResources resources;
    gui::BoxScript script;
    // Queued before the call, because show() returns just when the box has been answered.
    script.press(2);
    EXPECT_EQ(gui::boxseam::show(gui::boxicon::warning, "Unsaved", "Store?", {"Store", "Discard", "Cancel"}, nullptr),
              2);
}

TEST(AlertWindow, IconPictureByValue)
{
    guitest::DialogResources resources;
    const struct
    {
        int icon;
        const char* file; // empty: no picture
        int size;
    } cases[] = {{1, "question-icon.png", 84},
                 {2, "warning-icon.png", 80},
                 {3, "info-icon.png", 76},
                 {0, "", 0},
                 {4, "", 0},
                 {-1, "", 0}};
    for (const auto& c : cases)
    {
        const juce::String file(c.file);
        // Values outside 1 to 3 have no picture, and their path is empty.
        EXPECT_EQ(gui::AlertWindow::iconPath(dialogFolder, c.icon), file.isEmpty() ? "" : dialogFolder + "/" + file)
            << c.icon;
        gui::AlertWindow box(dialogFolder, "T", "M", static_cast<juce::MessageBoxIconType>(c.icon), {"OK"}, nullptr);
        // The 84 pixel picture is shown 64 wide. Without a picture the width is 0, and jmax keeps
        // the expected value from becoming -20.
        EXPECT_EQ(box.getIcon().getImageWidth(), c.size) << c.icon;
        // Shown 10 pixels inside the picture's size on every side.
        EXPECT_EQ(box.getIcon().getWidth(), juce::jmax(0, c.size - 20)) << c.icon;
        if (c.size > 0)
        {
            // Keeps the icon on the left, beside the message, which begins at x 110 in the layout
            // test below.
            EXPECT_TRUE(box.getIcon().getBounds().getCentreX() < 100 + box.getFrame().contentArea.getX());
        }
    }
}

TEST(AlertWindow, LayoutInsideTheFrame)
{
    guitest::DialogResources resources;
    gui::AlertWindow box(dialogFolder, "Title", "Message", juce::MessageBoxIconType::WarningIcon,
                         {"Yes", "No", "Cancel"}, nullptr);
    const auto& frame = box.getFrame();
    EXPECT_EQ(box.getWidth(), guitest::popupWidth);
    // The content area of 235 lies between the two pictures: 70 + 235 + 50 = 355.
    EXPECT_EQ(box.getHeight(), guitest::popupTopHeight + 235 + guitest::popupBottomHeight);
    EXPECT_EQ(box.getTitleLabel().getBounds(),
              juce::Rectangle<int>(0, guitest::popupTopHeight, guitest::popupWidth, 40));
    // The message starts 5 below the title, at y 115, and is 235 - 32 - 40 - 10 = 153 high. It
    // ends at 268, above the buttons.
    EXPECT_EQ(box.getMessageLabel().getBounds(),
              juce::Rectangle<int>(110, guitest::popupTopHeight + 45, guitest::popupWidth - 120, 235 - 32 - 40 - 10));
    // The buttons: one row above the footer, centred, 31 high, in the order of their texts.
    ASSERT_EQ(box.getButtons().size(), 3u);
    // The content ends at 70 + 235 = 305, so the centre of the buttons lies at 289.
    const int rowCentre = frame.contentArea.getBottom() - 16;
    // Holds the right edge of the last button with its margin of 10. The next one adds its own
    // margin, so neighbours are at least 20 apart.
    int previousRight = 0;
    for (const auto& button : box.getButtons())
    {
        EXPECT_EQ(button->getHeight(), 31);
        EXPECT_GE(button->getWidth(), button->getWidthForHeight(31));
        EXPECT_NEAR(button->getBounds().getCentreY(), rowCentre, 1);
        EXPECT_GE(button->getX(), previousRight + 10);
        previousRight = button->getRight() + 10;
    }
    // The outer margins count on both sides, and rounding may shift the row by one pixel.
    const int left = box.getButtons().front()->getX() - 10, right = box.getButtons().back()->getRight() + 10;
    EXPECT_NEAR(left, box.getWidth() - right, 1);
}

TEST(DialogButton, SizedFromTheTextInJucesPlainFont)
{
    gui::DialogButton ok("Ok");
    EXPECT_EQ(ok.getHeight(), 31);
    // The width is the height plus the text's width, rounded up. The font sizes fit 0.6 of the
    // height with a limit of 15: a height of 20 gives 12, while 31 would give 18.6 and is held at
    // 15.
    EXPECT_EQ(ok.getWidth(), 31 + (int) std::ceil(juce::Font(15.0f).getStringWidthFloat("Ok")));
    EXPECT_EQ(ok.getWidthForHeight(20), 20 + (int) std::ceil(juce::Font(12.0f).getStringWidthFloat("Ok")));
    // Without a text the button has no size until it is given one.
    gui::DialogButton empty;
    EXPECT_EQ(empty.getBounds(), juce::Rectangle<int>());
}

TEST(DialogButton, PressedOrToggledOnDrawsTheDownSlices)
{
    guitest::DialogResources resources;
    const struct
    {
        bool toggled, down;
        juce::Colour expected;
    } cases[] = {{false, false, juce::Colours::green},
                 {true, false, juce::Colours::red},
                 {false, true, juce::Colours::red},
                 {true, true, juce::Colours::red}};
    for (const auto& c : cases)
    {
        // Has no text, so no letter can cover the pixels looked at below.
        gui::DialogButton button("");
        button.setSize(60, 31);
        button.setToggleState(c.toggled, juce::dontSendNotification);
        juce::Image image(juce::Image::ARGB, 60, 31, true);
        juce::Graphics g(image);
        button.paintButton(g, false, c.down);
        // The end slices are 6 wide, so in 60 pixels they cover x 0 to 5 and 54 to 59. The button
        // is as high as the slices.
        for (int x : {2, 30, 57}) // left cap, stretched middle, right cap
            EXPECT_EQ(image.getPixelAt(x, 15), c.expected) << c.toggled << c.down << " at " << x;
    }
}

TEST(SarnetDialogWindowComponent, FramesTheContentHeightWithSocialAndHelpButtons)
{
    guitest::DialogResources resources;
    gui::SarnetDialogWindowComponent frame(dialogFolder, 235);
    EXPECT_EQ(frame.getFooter()->getY(), guitest::popupTopHeight + 235);
    EXPECT_EQ(frame.contentArea, juce::Rectangle<int>(0, guitest::popupTopHeight, guitest::popupWidth, 235));
    EXPECT_EQ(frame.getBounds().getBottomRight(),
              juce::Point<int>(guitest::popupWidth, guitest::popupTopHeight + 235 + guitest::popupBottomHeight));

    // One button per name, in the service's order, from the right edge of the header.
    ASSERT_EQ(frame.getSocialButtons().size(), 2);
    // The first button is at x 400 - 45 - 40 = 315 and the second at 275, which leaves 8 pixels
    // between them.
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ(frame.getSocialButtons()[n - 1]->getBounds(),
                  juce::Rectangle<int>(guitest::popupWidth - 45 - 40 * n, 40, 32, 32));

    // The help row: 32 high, centred on the footer, caption then the two buttons.
    const auto footer = frame.getFooter()->getBounds();
    // The casts give the braced list one element type.
    for (juce::Component* c :
         {(juce::Component*) frame.getHelpCaption(), (juce::Component*) frame.getKnowledgeBaseButton(),
          (juce::Component*) frame.getSupportButton()})
    {
        EXPECT_EQ(c->getHeight(), 32);
        EXPECT_EQ(c->getBounds().getCentreY(), footer.getCentreY());
    }
    EXPECT_EQ(frame.getHelpCaption()->getX(), 10);
    EXPECT_EQ(frame.getSupportButton()->getRight(), guitest::popupWidth - 10);

    gui::browser::Recorder browser;
    // triggerClick() just posts a message, so the clicks take effect in the wait below, in this
    // order.
    frame.getSocialButtons()[0]->triggerClick();
    frame.getKnowledgeBaseButton()->triggerClick();
    frame.getSupportButton()->triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return browser.getOpened().size() == 3; }));
    // "beta" was added to the service first, yet "alpha" comes first here: the buttons do not
    // follow the order of adding.
    EXPECT_EQ(browser.getOpened()[0], "https://pages.example/alpha");
    EXPECT_EQ(browser.getOpened()[1], common::RuntimeEnvironment::getInstance().getKnowledgeBaseLink());
    EXPECT_EQ(browser.getOpened()[2], common::RuntimeEnvironment::getInstance().getSupportTicketLink());
}

TEST(SarnetDialogWindowComponent, WithoutPicturesOrServiceStillGivesTheContentRoom)
{
    guitest::ScopedResources empty;
    gui::SarnetDialogWindowComponent frame(dialogFolder, 235);
    // Without pictures there is nothing to take the width from, so a fixed one is used, while the
    // content keeps its full height.
    EXPECT_TRUE(frame.getSocialButtons().isEmpty());
    EXPECT_EQ(frame.contentArea.getHeight(), 235);
    EXPECT_EQ(frame.getWidth(), gui::SarnetDialogWindowComponent::fallbackWidth);
}

class SizedContent : public juce::Component
{
public:
    // A JUCE component starts at 0 by 0, and the window takes its measure from the content, so the
    // size is set at once.
    SizedContent(int w, int h) { setSize(w, h); }
};

TEST(DialogWindow, TakesTheWiderOfContentAndPictureAndCentresTheContent)
{
    guitest::DialogResources resources;
    // The wider one wins: content of 500 beats the picture's 450, and content of 300 gets a window
    // of 450.
    const struct
    {
        int contentWidth, contentHeight, width;
    } cases[] = {{500, 600, 500}, {300, 100, guitest::progressTopWidth}};
    for (const auto& c : cases)
    {
        auto* content = new SizedContent(c.contentWidth, c.contentHeight);
        gui::DialogWindow window(dialogFolder, "Choose", content, nullptr, false);
        EXPECT_EQ(window.getWidth(), c.width);
        // For the first case 600 + 40 + 30 + 20 = 690: content, title, top picture and bottom
        // picture.
        EXPECT_EQ(window.getHeight(),
                  c.contentHeight + 40 + guitest::progressTopHeight + guitest::progressBottomHeight);
        // In the window of 500 the picture starts at (500 - 450) / 2 = 25; in one of its own width
        // it starts at 0.
        EXPECT_EQ(window.getTopImage().getBounds(),
                  juce::Rectangle<int>((c.width - guitest::progressTopWidth) / 2, 0, guitest::progressTopWidth,
                                       guitest::progressTopHeight));
        EXPECT_EQ(window.getBottomImage().getBottom(), window.getHeight());
        EXPECT_EQ(window.getTitleLabel().getBounds(), juce::Rectangle<int>(0, guitest::progressTopHeight, c.width, 40));
        EXPECT_EQ(content->getBounds().getCentreX(), c.width / 2);
        EXPECT_EQ(content->getY(), guitest::progressTopHeight + 40);
    }
}

TEST(DialogWindow, OutsideClickClosesOnlyWhenAsked)
{
    guitest::DialogResources resources;
    for (bool closes : {true, false})
    {
        gui::BoxScript script;
        bool stillOpenAfterClick = false;
        script.clickOutside().then(
            [&](gui::ModalBox& box)
            {
                // Reached only when the click left the window open: Escape ends it.
                stillOpenAfterClick = box.getBoxComponent().isCurrentlyModal(false);
                box.pressEscape();
            });
        gui::DialogWindow window(dialogFolder, "Choose", new SizedContent(100, 100), nullptr, closes);
        // The window that stays open is announced again to the script by this hand-made
        // second look, as a person would look at it again.
        if (!closes)
            juce::MessageManager::callAsync(
                [&]
                {
                    // Posted before the modal loop starts and run inside it. The window is a local
                    // of this round, so the reference holds until the loop has ended.
                    if (window.isCurrentlyModal(false))
                        gui::boxseam::announce(window);
                });
        const int result = window.runModalLoop();
        // Both the click and Escape end with 0, so the flag and the script have to show which of
        // them closed the window.
        EXPECT_EQ(result, 0) << closes;
        EXPECT_EQ(stillOpenAfterClick, !closes) << closes;
        // When the click closes the window, the Escape step is never reached and stays in the
        // script.
        EXPECT_EQ(script.isFinished(), !closes) << closes;
    }
}

// ---- user input

// Runs the input as a waiting command would: start, the script answers, then the completion.
Status answerInput(gui::UserInput& input, gui::BoxScript& script)
{
    input.start();
    // An input still open when the wait runs out gives notRun, a status no comparison here
    // expects.
    if (!testsupport::pumpUntil([&] { return !input.isOpen(); }))
        return Status::notRun;
    EXPECT_TRUE(script.isFinished());
    // The end of the box does not run the callback. It is handed out as a completion and runs when
    // called here, as a command would do it.
    auto completion = input.takeCompletion();
    return completion ? completion() : Status::notRun;
}

TEST(UserInput, MessageRunsItsOneCallbackWhateverTheResult)
{
    guitest::DialogResources resources;
    for (int answer : {0, 1, -1})
    {
        int calls = 0;
        auto input = gui::UserInput::createMessage(gui::boxicon::information, "Factory reset", "Done.", "OK",
                                                   [&]
                                                   {
                                                       ++calls;
                                                       return Status::done;
                                                   });
        // The one callback is entered twice, for the results 0 and 1, so either of them runs it.
        ASSERT_EQ(input->getCallbackCount(), 2);
        gui::BoxScript script;
        // The only button can give just 0, so the result 1 is forced by ending the modal state
        // directly.
        if (answer < 0)
            script.escape();
        else
            script.then([answer](gui::ModalBox& box) { box.getBoxComponent().exitModalState(answer); });
        EXPECT_EQ(answerInput(*input, script), Status::done) << answer;
        EXPECT_EQ(input->getResult(), answer < 0 ? 0 : answer);
        EXPECT_EQ(calls, 1) << answer;
        EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray{"OK"});
        EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::information);
    }
}

TEST(UserInput, QuestionYesRunsTheFirstNoAndEscapeTheSecond)
{
    guitest::DialogResources resources;
    // "Yes" is the first of two buttons and gives 1. "No" is the last and gives 0, the same as
    // Escape, so escaping counts as "No".
    const struct
    {
        const char* answer;
        int press; // -1: Escape
        Status expected;
    } cases[] = {{"Yes", 1, Status::done}, {"No", 0, Status::cancelled}, {"Escape", -1, Status::cancelled}};
    for (const auto& c : cases)
    {
        auto input = gui::UserInput::createQuestion(
            gui::boxicon::warning, "Factory reset", "Reset the unit?", "Yes", "No", [] { return Status::done; },
            [] { return Status::cancelled; });
        gui::BoxScript script;
        if (c.press < 0)
            script.escape();
        else
            script.press(c.press);
        EXPECT_EQ(answerInput(*input, script), c.expected) << c.answer;
        EXPECT_EQ(script.getShown()[0].buttons, (juce::StringArray{"Yes", "No"}));
    }
}

TEST(UserInput, ChoiceMapsItsThreeButtonsAndUsesTheQuestionIcon)
{
    guitest::DialogResources resources;
    for (int press : {1, 2, 0})
    {
        // Each callback leaves its own number here, which shows which of them ran.
        int chosen = -1;
        auto input = gui::UserInput::createChoice(
            "Cabinet exists", "Replace it?", "Replace", "Keep both", "Cancel",
            [&]
            {
                chosen = 1;
                return Status::done;
            },
            [&]
            {
                chosen = 2;
                return Status::done;
            },
            [&]
            {
                chosen = 3;
                return Status::cancelled;
            });
        gui::BoxScript script;
        script.press(press);
        answerInput(*input, script);
        // The first two buttons give 1 and 2 and run the callback of that number. The last gives 0
        // and runs the third.
        EXPECT_EQ(chosen, press == 0 ? 3 : press);
        EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::question);
    }
}

TEST(UserInput, AnInputDeletedWhileItsBoxIsOpenIgnoresTheAnswer)
{
    guitest::DialogResources resources;
    gui::BoxScript script;
    bool answered = false;
    script.then(
        [&](gui::ModalBox& box)
        {
            answered = true;
            box.pressEscape();
        });
    auto input = gui::UserInput::createMessage(gui::boxicon::information, "T", "M", "OK", [] { return Status::done; });
    input->start();
    // start() does not wait, so the input dies while its box is still to be answered. An answer
    // that still reached the input would touch freed memory.
    input.reset();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return answered; }));
    // Waits until the box itself is gone, so that it does not stay modal into the next test.
    EXPECT_TRUE(testsupport::pumpUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}

TEST(UserInput, AResultWithoutCallbackFailsTheCommand)
{
    auto input = gui::UserInput::createMessage(gui::boxicon::information, "T", "M", "OK", [] { return Status::done; });
    // Sets the result without a box. A message has callbacks for 0 and 1, so 5 finds none and the
    // completion reports a failure.
    input->answer(5);
    auto completion = input->takeCompletion();
    EXPECT_EQ(completion(), Status::failed);
}

TEST(ResourceLoader, TheConfigurationErrorIsTheKitsWarningBox)
{
    // An empty folder holds no resources, which makes the set-up fail and show its box.
    testsupport::TempFolder empty;
    guitest::ScopedResources keepStore;
    gui::BoxScript script;
    // Queued before the call, so the answer is ready whenever the box appears.
    script.press(0);
    EXPECT_FALSE(gui::ResourceLoader::setUpResourceStore(empty.get(), "remote"));
    // The set-up may return while its box is still open, so both the script and the modal state
    // have to be finished before the checks.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        { return script.isFinished() && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "Configuration Error");
    EXPECT_EQ(script.getShown()[0].message, "Cannot find resources");
    EXPECT_EQ(script.getShown()[0].icon, gui::boxicon::warning);
    EXPECT_EQ(script.getMismatchCount(), 0);
}
} // namespace
