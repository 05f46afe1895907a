// The user-IR page of a unit window on a strict simulated unit with user-IR banks: its size from
// the room, where the front panel and the two slot panels go with "FlightCasePosition" unset or
// "right" in any case, the room greyed by the user-IR reverb's switch, and what it leaves out of
// a model that lacks sets or parameters.
#include "ModePageFixture.h"
#include "UserIRComponent.h"

#include "ecosystemgui/UserIRCabinet.h"
#include "remote/panels/FlightCases.h"
#include "remote/panels/RoomComponent.h"

namespace
{
using modepagetest::ModePageFixture;
using vq::UserIRComponent;

class UserIRPage : public ModePageFixture
{
};
} // namespace

TEST_F(UserIRPage, TakesTheRoomsSizeAndPlacesTheFrontPanelByTheFeature)
{
    plug(7);
    const struct
    {
        const char* feature;
        bool right;
    } cases[] = {{"", false}, {"left", false}, {"rightmost", false}, {"right", true}, {"RIGHT", true}, {"Right", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.feature);
        setFlightCasePosition(c.feature);
        UserIRComponent page(*session, navigation());
        ASSERT_NE(page.getRoom(), nullptr);
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 2412, 1357));
        EXPECT_EQ(page.getRoom()->getBounds(), page.getLocalBounds());
        EXPECT_EQ(page.getNavigationBar()->getBounds(), juce::Rectangle<int>(0, 0, 2412, 48));

        auto* flightCase = page.getFlightCase();
        ASSERT_NE(flightCase, nullptr);
        const auto shown = modepagetest::shownBounds(page, *flightCase);
        const int caseWidth = shown.getWidth();
        EXPECT_EQ(shown.getY(), 48);
        EXPECT_EQ(shown.getBottom(), 1357);
        EXPECT_EQ(shown.getX(), c.right ? 2412 - caseWidth + 236 : 0);
        const auto content = page.getContent()->getBounds();
        EXPECT_EQ(content, c.right ? juce::Rectangle<int>(0, 0, 2412 - caseWidth, 1357)
                                   : juce::Rectangle<int>(caseWidth, 0, 2412 - caseWidth, 1357));
        bool takesClicks = true, childrenTakeClicks = false;
        page.getContent()->getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
        EXPECT_FALSE(takesClicks);
        EXPECT_TRUE(childrenTakeClicks);

        // The slot panels: centred at (B + A / 2, 800) and (3A / 2 + 2B, 800) of the content,
        // A a panel's width, B a third of what the two leave.
        const int a = ecosystemgui::UserIRCabinet::width, b = (content.getWidth() - 2 * a) / 3;
        ASSERT_NE(page.getCabinet(0), nullptr);
        ASSERT_NE(page.getCabinet(1), nullptr);
        EXPECT_EQ(page.getCabinet(0)->getParentComponent(), page.getContent());
        EXPECT_EQ(page.getCabinet(0)->getBounds().getCentre(), juce::Point<int>(b + a / 2, 800));
        EXPECT_EQ(page.getCabinet(1)->getBounds().getCentre(), juce::Point<int>(3 * a / 2 + 2 * b, 800));
        EXPECT_EQ(page.getCabinet(0)->getSlot(), 0);
        EXPECT_EQ(page.getCabinet(1)->getSlot(), 1);
        // The bar stays clickable over a front panel that reaches up to it.
        EXPECT_EQ(page.getIndexOfChildComponent(page.getNavigationBar()), page.getNumChildComponents() - 1);
    }
}

TEST_F(UserIRPage, TheRoomIsTheUserIRReverbsAndTurnsGreyWhileThatReverbIsOff)
{
    plug(7);
    auto& room = param("user-ir/reverb/room");
    auto& reverb = param("user-ir/reverb/on-off");
    reverb.setValue(1);
    room.setValue(4);
    UserIRComponent page(*session, navigation());
    auto* picture = page.getRoom();
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->getOverlay().isVisible());
    const auto hall = picture->getImage().getPixelAt(1615, 700);

    // The switch on the page's own front panel.
    reverb.setValue(0);
    EXPECT_TRUE(picture->getOverlay().isVisible());
    const auto grey = picture->getOverlay().getImage().getPixelAt(1615, 700);
    EXPECT_EQ(grey.getRed(), grey.getGreen());
    EXPECT_EQ(grey.getGreen(), grey.getBlue());

    // The unit's own knob: another room, shown grey.
    ASSERT_TRUE(rig->turnOnUnit("user-ir/reverb/room", 7));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return room.getValue() == 7; }));
    EXPECT_NE(picture->getImage().getPixelAt(1615, 700), hall);
    EXPECT_TRUE(picture->getOverlay().isVisible());
    EXPECT_NE(picture->getOverlay().getImage().getPixelAt(1615, 700), grey);

    ASSERT_TRUE(rig->turnOnUnit("user-ir/reverb/on-off", 1));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reverb.getValue() == 1; }));
    EXPECT_FALSE(picture->getOverlay().isVisible());
}

TEST_F(UserIRPage, WhatTheModelLacksIsLeftOutAndLogged)
{
    plug(7);
    // A model with the user-IR reverb's room but no switch, and only the first slot.
    calvoramodel::Model bare(rig->getModel()->getCalvora(), 0);
    auto root = std::make_unique<model::ParameterSet>("calvora", "calvora");
    auto userIR = std::make_unique<model::ParameterSet>("user-ir", "");
    auto reverb = std::make_unique<model::ParameterSet>("reverb", "reverb");
    reverb->addParameter(std::make_unique<model::NumericalParameter<int>>("room", "int", ""));
    auto slots = std::make_unique<model::ParameterSet>("user-ir", "");
    slots->addParameterSet(std::make_unique<model::ParameterSet>("user-ir-1", "user-ir-1"));
    userIR->addParameterSet(std::move(reverb));
    userIR->addParameterSet(std::move(slots));
    root->addParameterSet(std::move(userIR));
    bare.setParameterSet(std::move(root));
    remote::UnitSession bareSession(bare);

    testsupport::LogCapture log;
    std::unique_ptr<UserIRComponent> page;
    page = std::make_unique<UserIRComponent>(bareSession, navigation());
    const auto text = log.text();
    EXPECT_TRUE(text.contains("user-ir/reverb/on-off")) << text;
    EXPECT_TRUE(text.contains("user-ir/user-ir/user-ir-2")) << text;
    EXPECT_EQ(page->getRoom(), nullptr);
    EXPECT_NE(page->getCabinet(0), nullptr);
    EXPECT_EQ(page->getCabinet(1), nullptr);
    // Without the room the page keeps the size of a mode page.
    EXPECT_EQ(page->getBounds(), juce::Rectangle<int>(0, 0, 2412, 1357));
    EXPECT_NE(page->getFlightCase(), nullptr);
}
