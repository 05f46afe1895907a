/*
 * Builds a dialog frame: a header picture with social network buttons, room for content of a given
 * height, and a footer picture with a help caption and two link buttons. The constructor works in
 * a fixed order: pictures and social buttons first, then the frame's size, then the footer row,
 * and last the content area left between the pictures. Links are looked up when a button is
 * clicked, not when it is made.
 */
#include "gui/SarnetDialogWindowComponent.h"

#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "common/SocialNetworkService.h"
#include "common/UserMessageScope.h"
#include "gui/BackgroundImage.h"
#include "gui/BrowserLauncher.h"
#include "gui/Button.h"
#include "gui/DialogButton.h"
#include "gui/Theme.h"

namespace gui
{
SarnetDialogWindowComponent::SarnetDialogWindowComponent(const juce::String& resourceFolder, int contentHeight)
    : CompositeComponent(resourceFolder)
{
    // Clicks on the frame's bare area pass through to what lies behind; the buttons still get
    // theirs.
    setInterceptsMouseClicks(false, true);

    header = addChild<BackgroundImage>(0, 0, getResourcePath("popup_top.png"));
    header->setInterceptsMouseClicks(false, false);
    footer = addChild<BackgroundImage>(0, header->getHeight() + contentHeight, getResourcePath("popup_bottom.png"));

    auto* service =
        common::ServiceRegistry::getInstance().getService<common::SocialNetworkService>("common::SocialNetworkService");
    // Registered by the application during start-up; without it the header has no buttons.
    const auto links = service != nullptr ? service->getLinks() : std::map<juce::String, juce::String>();
    int n = 0;
    for (const auto& [name, link] : links)
    {
        ++n;
        auto* button = createChild<Button>(getResourcePath(name + ".png"), false);
        // The buttons run leftwards in the order of their names: with a header 500 wide the first
        // sits at x 415 and the second at 375.
        button->setTopLeftPosition(header->getRight() - 45 - 40 * n, 40);
        button->setTooltip(name);
        button->onClick = [networkName = name]
        {
            if (auto* links = common::ServiceRegistry::getInstance().getService<common::SocialNetworkService>(
                    "common::SocialNetworkService"))
                browser::open(links->getLink(networkName));
        };
        socialButtons.add(button);
    }

    // Done before the footer row exists, so the row cannot affect the frame's size.
    resizeToFitChildren();
    // Without its pictures (the resources are missing: the very case of the configuration
    // error box) the frame still gives its content a readable width and the caller's height.
    if (header->getWidth() == 0)
        setSize(juce::jmax(getWidth(), fallbackWidth), juce::jmax(getHeight(), contentHeight));
    // The row below is sized and centred by the footer's bounds, so a missing picture still needs
    // a width and a position.
    if (footer->getWidth() == 0)
        footer->setBounds(0, header->getHeight() + contentHeight, getWidth(), 0);

    const common::UserMessageScope messages("Dialogs/Common");
    helpCaption = createChild<juce::Label>(juce::String(), messages.getString("Help"));
    helpCaption->setFont(Theme::getInstance().getFont());
    helpCaption->setColour(juce::Label::textColourId,
                           Theme::getInstance().getLookAndFeel().findColour(juce::Label::textColourId));
    helpCaption->setJustificationType(juce::Justification::centred);
    knowledgeBaseButton = createChild<DialogButton>(messages.getString("SarnetKB"));
    knowledgeBaseButton->onClick = []
    { browser::open(common::RuntimeEnvironment::getInstance().getKnowledgeBaseLink()); };
    supportButton = createChild<DialogButton>(messages.getString("SarnetSupport"));
    supportButton->onClick = [] { browser::open(common::RuntimeEnvironment::getInstance().getSupportTicketLink()); };

    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    // Widths are shared 1:3:2 after the two gaps: a footer 640 wide gives a row of 620, and the
    // 600 left become 100, 300 and 200.
    grid.templateColumns = {Track(juce::Grid::Fr(1)), Track(juce::Grid::Fr(3)), Track(juce::Grid::Fr(2))};
    grid.autoRows = Track(juce::Grid::Fr(1));
    grid.autoColumns = Track(juce::Grid::Fr(1));
    grid.columnGap = juce::Grid::Px(10);
    grid.rowGap = juce::Grid::Px(20);
    grid.justifyItems = juce::Grid::JustifyItems::stretch;
    grid.alignItems = juce::Grid::AlignItems::stretch;
    grid.justifyContent = juce::Grid::JustifyContent::stretch;
    grid.alignContent = juce::Grid::AlignContent::stretch;
    grid.autoFlow = juce::Grid::AutoFlow::row;
    grid.items = {juce::GridItem(*helpCaption), juce::GridItem(*knowledgeBaseButton), juce::GridItem(*supportButton)};
    const auto row =
        juce::Rectangle<int>(juce::jmax(0, footer->getWidth() - 20), 32).withCentre(footer->getBounds().getCentre());
    grid.performLayout(row);

    // Taken after the size is final: a frame 310 high with a header of 60 and a footer of 50
    // leaves 200, starting at y 60.
    contentArea = getLocalBounds().withTrimmedTop(header->getHeight()).withTrimmedBottom(footer->getHeight());
}

SarnetDialogWindowComponent::~SarnetDialogWindowComponent() = default;
} // namespace gui
