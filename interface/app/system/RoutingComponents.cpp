/*
 * Shows the routing of output pairs and lets the user change it. A click on a toggle passes from
 * its row through a callback to the pair's strip, which writes the choice to the routing model.
 * The display follows the other way: the model calls routingChanged, and the strip then updates
 * its row mode, labels and toggles. A change of row mode also reports a new height to the tab,
 * which animates the strip's flex item to it. The tab lines up its headers with the first strip's
 * columns, so strips must be laid out before headers.
 */
#include "system/RoutingComponents.h"

#include "KivoModel/SystemModel.h"
#include "views/EmbeddedData.h"
#include "views/GenericDialogueWindow.h"
#include "views/KivoModernLookAndFeel.h"

#include <optional>

namespace
{
// A full-width strip leaves 400 pixels for the toggles: 550 less the mode column's 80, the row's
// inset of 10 on both sides and the label's 50.
constexpr int stripWidth = 550;
constexpr int headerHeight = 60;
constexpr int routingRowHeight = 40;
constexpr int modeColumnWidth = 80;
constexpr int labelButtonWidth = 50;
constexpr int animationMs = 500;

// A picture drawn fitted and centred into the component's bounds.
class PictureComponent : public juce::Component
{
public:
    PictureComponent(const juce::String& name, std::unique_ptr<juce::Drawable> d) : drawable(std::move(d))
    {
        setName(name);
        // Clicks pass through to whatever lies beneath the picture.
        setInterceptsMouseClicks(false, false);
    }
    void paint(juce::Graphics& g) override
    {
        // A null drawable is allowed and paints nothing; createHeadphoneDrawable returns one when
        // its image is not valid.
        if (drawable != nullptr)
            drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

private:
    std::unique_ptr<juce::Drawable> drawable;
};
} // namespace

bool confirmLoudRouting()
{
    GenericDialogueWindow dialogue(
        "This could be loud!",
        "MONO mode defaults to 'DAW THRU'.\n\n'DAW THRU' routes the output from your computer directly to the "
        "outputs without any volume control.\n\nThis could be loud!",
        1, 1);
    dialogue.showCancel = true;
    // Blocks until the user answers; a result other than 0 counts as consent.
    return dialogue.runModal(nullptr) != 0;
}

// ---------------------------------------------------------------------------------------------

MonoRoutingComponent::MonoRoutingComponent(int number, const std::vector<RoutingSourceEntry>& list,
                                           SourceCallback callback)
    : outputNumber(number), sources(list),
      labelButton("Output Label",
                  juce::LookAndFeel::getDefaultLookAndFeel().findColour(KivoModernLookAndFeel::buttonOffColourId), 0),
      sourceCallback(std::move(callback))
{
    setName("Mono Routing Component");
    labelButton.setButtonText(juce::String(outputNumber));
    labelButton.setEnabled(false);
    addAndMakeVisible(labelButton);
    // Toggle i belongs to sources[i] throughout this class. The list is held by reference, so it
    // must outlive the row and keep its order and size.
    for (auto& entry : sources)
    {
        auto toggle = std::make_unique<juce::ToggleButton>();
        // Source names may contain line breaks for the headers; the component name gets spaces
        // instead.
        toggle->setName(entry.name.replace("\n", " ") + " Toggle");
        // A click leaves the toggle as it was. The light moves only through showSelectedSource, so
        // a declined question needs no undoing.
        toggle->setClickingTogglesState(false);
        toggle->addListener(this);
        addAndMakeVisible(*toggle);
        toggles.push_back(std::move(toggle));
    }
}

MonoRoutingComponent::~MonoRoutingComponent() = default;

void MonoRoutingComponent::setOutputLabel(const juce::String& text)
{
    labelButton.setButtonText(text);
}

void MonoRoutingComponent::showSelectedSource(KivoTypes::RoutingSource source)
{
    // Without notification, because a notified change would come back as a click and write to the
    // model again.
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->setToggleState(sources[i].source == source, juce::dontSendNotification);
}

void MonoRoutingComponent::setShowAllSources(bool showAll)
{
    if (showAll == allSourcesShown)
        return;
    allSourcesShown = showAll;
    // Only visibility changes, not bounds, so the columns stay under their headers. All toggles
    // start visible, which matches the initial value of allSourcesShown.
    for (size_t i = 0; i < toggles.size(); ++i)
        toggles[i]->setVisible(showAll || sources[i].splittable);
    // The connecting lines are drawn by this component and depend on which toggles are visible.
    repaint();
}

void MonoRoutingComponent::resized()
{
    auto area = getLocalBounds();
    labelButton.setBounds(area.removeFromLeft(labelButtonWidth));
    togglesX = area.getX();
    // Whole pixels only: six sources in 400 pixels get 66 each and 4 remain unused at the right.
    // The tab reads this width for its headers. An empty list would otherwise divide by zero.
    toggleWidth = toggles.empty() ? 0 : area.getWidth() / (int) toggles.size();
    for (auto& toggle : toggles)
        toggle->setBounds(area.removeFromLeft(toggleWidth));
}

void MonoRoutingComponent::paint(juce::Graphics& g)
{
    // The line colour is looked up once: every row of the program draws with the same look.
    static std::optional<juce::Colour> lineColour;
    if (!lineColour)
        lineColour = findColour(KivoModernLookAndFeel::outlineColourId);
    g.setColour(*lineColour);
    const float h = (float) getHeight();
    float x = (float) togglesX;
    for (auto& toggle : toggles)
    {
        // A hidden toggle does not advance x, so the next line runs across its empty column.
        if (!toggle->isVisible())
            continue;
        const float cx = (float) toggle->getBounds().getCentreX();
        // Each toggle is taken to fill a square as wide as the row is high, with a gap of 5 on
        // both sides. In a row 20 high with toggles from x 50 and 66 wide, the first centre is 83:
        // the line runs from 55 to 68 and the next one starts at 98.
        g.drawLine(x + 5.0f, 10.0f, cx - h / 2.0f - 5.0f, 10.0f, 2.0f);
        x = cx + h / 2.0f;
    }
}

void MonoRoutingComponent::buttonClicked(juce::Button* button)
{
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        if (toggles[i].get() != button)
            continue;
        const auto source = sources[i].source;
        // Checked before the question below, so the user is never asked about a choice that goes
        // nowhere.
        if (!sourceCallback)
            return;
        // Direct sources need the user's consent first; a refusal leaves the model untouched.
        if (source.type == KivoTypes::RoutingSource::direct && !confirmLoudRouting())
            return;
        sourceCallback(outputNumber, source);
        return;
    }
}

// ---------------------------------------------------------------------------------------------

StereoRoutingComponent::StereoRoutingComponent(RoutingModel& m, int left, int right, HeightCallback callback)
    : model(m), leftOutputNumber(left), rightOutputNumber(right),
      leftRow(left, m.getDefinition()->getSources(), [this](int n, KivoTypes::RoutingSource s) { sourceChosen(n, s); }),
      rightRow(right, m.getDefinition()->getSources(),
               [this](int n, KivoTypes::RoutingSource s) { sourceChosen(n, s); }),
      heightCallback(std::move(callback))
{
    setName("Stereo Routing Component");
    // Category 1 pairs get the picture and no mode button, so a strip has one of the two and the
    // other pointer stays null. The model's definition must exist, as it is used here and by both
    // rows.
    if (model.getDefinition()->getOutputCategory(model.getLeftOutput()) == 1)
    {
        headphonePicture = std::make_unique<PictureComponent>("Headphone Picture", createHeadphoneDrawable());
        addAndMakeVisible(*headphonePicture);
    }
    else
    {
        modeButton = std::make_unique<IlluminatedButton>("Mode Button", 0);
        modeButton->setButtonText("STEREO");
        modeButton->setClickingTogglesState(false);
        modeButton->addListener(static_cast<ModifierKeyButton::Listener*>(this));
        addAndMakeVisible(*modeButton);
    }
    // The right row is seen only while the outputs are routed separately, so its filter is set
    // once and routingChanged leaves it alone.
    rightRow.setShowAllSources(false);
    addAndMakeVisible(leftRow);
    addAndMakeVisible(rightRow);
    // Registered last because routingChanged uses both rows and the mode button.
    model.addListener(this);
}

StereoRoutingComponent::~StereoRoutingComponent()
{
    // The model must outlive the strip, which is reached here through a reference.
    model.removeListener(this);
}

std::unique_ptr<juce::Drawable> StereoRoutingComponent::createHeadphoneDrawable()
{
    // Drawn by the build's artwork generator (60 x 47), shown smaller in the mode column.
    const auto picture = EmbeddedData::loadImage("Headphone.png");
    if (!picture.isValid())
        return nullptr;
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage(picture);
    return drawable;
}

void StereoRoutingComponent::resized()
{
    auto area = getLocalBounds();
    auto modeColumn = area.removeFromLeft(modeColumnWidth);
    if (headphonePicture != nullptr)
    {
        // The column is cut to the first row's height, so the picture stays beside that row when
        // the strip grows to two.
        headphonePicture->setBounds(
            juce::Rectangle<int>(25, 25).withCentre(modeColumn.withHeight(routingRowHeight).getCentre()));
        connectorStartX = (float) headphonePicture->getRight();
    }
    else if (modeButton != nullptr)
    {
        modeButton->setBounds(modeColumn.withHeight(routingRowHeight).reduced(10));
        connectorStartX = (float) modeButton->getRight();
    }
    // The rows start 10 pixels into the area, at x 90; the connector ends 5 pixels short of that,
    // at 85.
    rowsX = (float) area.getX() + 5.0f;
    // The second row keeps its place below a one-row strip, where the strip's growth reveals it.
    leftRow.setBounds(area.withHeight(routingRowHeight).reduced(10));
    rightRow.setBounds(area.withY(routingRowHeight).withHeight(routingRowHeight).reduced(10));
    // Follows the actual height rather than the mode, so the row appears as soon as the strip
    // grows past 40 and stays until it has shrunk back.
    rightRow.setVisible(getHeight() > routingRowHeight);
}

void StereoRoutingComponent::paint(juce::Graphics& g)
{
    g.setColour(findColour(KivoModernLookAndFeel::outlineColourId));
    g.drawLine(connectorStartX + 5.0f, 20.0f, rowsX, 20.0f, 2.0f);

    // The bar joins the two output labels and grows with the strip. At a height of 80 it is 40
    // long and runs from y 20, the first label's centre, to y 60, the second's. Children paint
    // over it, so the labels cover its ends.
    const float barLength = (float) getHeight() - (float) routingRowHeight;
    if (barLength > 0.0f)
    {
        const float centreX = (float) leftRow.getX() + (float) leftRow.getLabelButton().getBounds().getCentreX();
        const float top = (float) leftRow.getY() + (float) leftRow.getLabelButton().getBounds().getCentreY();
        g.setColour(findColour(KivoModernLookAndFeel::buttonOnColourId));
        g.fillRect(centreX - 5.0f, top, 10.0f, barLength);
    }
}

void StereoRoutingComponent::routingChanged(RoutingModel*)
{
    const bool stereo = model.getMode() == RoutingModel::stereoMode;
    setRowMode(stereo ? oneRow : twoRows);
    // In stereo both outputs change together, so the left row offers the full list; otherwise it
    // is limited to splittable sources like the right row.
    leftRow.setShowAllSources(stereo);
    leftRow.showSelectedSource(model.getLeftSource());
    rightRow.showSelectedSource(model.getRightSource());
}

void StereoRoutingComponent::setRowMode(int mode)
{
    // The mode starts as notYetReported, so the first report always gets past this check and gives
    // the strip its height, which is 0 until then.
    if (mode == rowMode)
        return;
    rowMode = mode;
    if (mode == twoRows)
    {
        height = 2.0f * routingRowHeight;
        leftRow.setOutputLabel(juce::String(leftOutputNumber));
        if (modeButton != nullptr)
            modeButton->setButtonText("MONO");
    }
    else
    {
        height = (float) routingRowHeight;
        leftRow.setOutputLabel(juce::String(leftOutputNumber) + " + " + juce::String(rightOutputNumber));
        if (modeButton != nullptr)
            modeButton->setButtonText("STEREO");
    }
    // The height is stored before the owner hears of it, so getStripHeight already agrees with the
    // value passed.
    if (heightCallback)
        heightCallback(this, height);
    repaint();
}

void StereoRoutingComponent::modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&)
{
    const auto left = model.getLeftSource();
    if (model.getMode() == RoutingModel::splitMode)
    {
        // Going back to stereo, the left output's source is used for the pair and the right
        // output's is dropped.
        model.setStereoSource(left.type, left.index);
        return;
    }
    // A splittable source is kept on both outputs. A source that cannot feed one output alone is
    // replaced by the direct one, after the user agrees; on refusal the pair stays in stereo.
    if (model.getDefinition()->findSource(left).splittable)
        model.setSplitSources(left.type, left.index, left.type, left.index);
    else if (confirmLoudRouting())
        model.setSplitSources(KivoTypes::RoutingSource::direct, 0, KivoTypes::RoutingSource::direct, 0);
}

void StereoRoutingComponent::sourceChosen(int outputNumber, KivoTypes::RoutingSource source)
{
    if (model.getMode() == RoutingModel::stereoMode)
    {
        // The single row stands for both outputs, so the output number does not matter here.
        model.setStereoSource(source.type, source.index);
        return;
    }
    // The model takes both sources at once, so the untouched side is written back as it was. For
    // the pair 3 and 4, a click in row 4 replaces only the right source.
    auto left = model.getLeftSource();
    auto right = model.getRightSource();
    (outputNumber == leftOutputNumber ? left : right) = source;
    model.setSplitSources(left.type, left.index, right.type, right.index);
}

// ---------------------------------------------------------------------------------------------

OutputRoutingComponent::OutputRoutingComponent(SystemModel& system, std::vector<int> categories,
                                               std::vector<int> filter)
    : flexBox(juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap, juce::FlexBox::AlignContent::stretch,
              juce::FlexBox::AlignItems::flexStart, juce::FlexBox::JustifyContent::flexStart)
{
    setName("Output Routing Component");
    const auto heightCallback = [this](StereoRoutingComponent* strip, float height)
    { stripHeightChanged(strip, height); };

    int pairNumber = 0;
    // One routing model per pair: three models give channels 0, 2 and 4.
    for (int channel = 0; channel < 2 * system.getNumRoutingModels(); channel += 2)
    {
        auto* routing = system.getRoutingForOutput(channel);
        if (routing == nullptr || routing->getDefinition() == nullptr)
            continue;
        const int category = routing->getDefinition()->getOutputCategory(routing->getLeftOutput());
        for (int k : categories)
        {
            if (k != category)
                continue;
            // With the filter {0, 4} the first and third matching pairs get a strip and the second
            // gets none. A number listed twice gives two strips on the same model.
            const int copies = filter.empty() ? 1 : (int) std::count(filter.begin(), filter.end(), pairNumber);
            for (int i = 0; i < copies; ++i)
            {
                auto strip =
                    std::make_unique<StereoRoutingComponent>(*routing, channel + 1, channel + 2, heightCallback);
                // Items and strips must be added in step, because stripHeightChanged uses a
                // strip's index to find its item. The item refers to the strip without owning it.
                flexBox.items.add(
                    juce::FlexItem(*strip).withMinWidth((float) stripWidth).withMinHeight(strip->getStripHeight()));
                addAndMakeVisible(*strip);
                strips.push_back(std::move(strip));
            }
            // Counts pairs that were filtered out too, so the filter's numbers refer to positions
            // among the matching pairs.
            pairNumber += 2;
        }
    }

    // The first model's sources name the columns for the whole tab, so the strips are expected to
    // share that list.
    if (system.getNumRoutingModels() > 0 && system.getRoutingModel(0)->getDefinition() != nullptr)
    {
        for (auto& entry : system.getRoutingModel(0)->getDefinition()->getSources())
        {
            auto label = std::make_unique<juce::Label>(entry.name + " Component", entry.name);
            label->setJustificationType(juce::Justification::centred);
            addAndMakeVisible(*label);
            headers.push_back(std::move(label));
        }
    }
    flexBox.performLayout();
}

OutputRoutingComponent::~OutputRoutingComponent()
{
    // The strips listen to the routing models: they go first, before the animation's box.
    flexBox.items.clear();
    strips.clear();
}

float OutputRoutingComponent::getStripWidth() const
{
    // Narrower only where the tab is narrower than a strip: the last column's room shrinks.
    return getWidth() > 0 ? (float) std::min(stripWidth, getWidth()) : (float) stripWidth;
}

void OutputRoutingComponent::resized()
{
    // A running animation was handed its width by stripHeightChanged, so the items are left alone
    // until it ends.
    if (!animator.isAnimating())
        for (auto& item : flexBox.items)
            item.minWidth = getStripWidth();
    flexBox.bounds = getLocalBounds().withTrimmedTop(headerHeight);
    // Must come before the headers are placed: laying out the strips sizes their rows, which is
    // when the toggle positions read below are computed.
    flexBox.performLayout();

    bool multiLine = false;
    for (auto& header : headers)
        multiLine = multiLine || header->getText().containsChar('\n');
    // One header with a line break gives all of them the full 60 pixels; otherwise they use only
    // the lower 30, next to the strips.
    const int offset = multiLine ? 0 : 30;
    auto headerRow = getLocalBounds().withTrimmedTop(offset).withHeight(headerHeight - offset);
    int columnWidth = 0;
    if (!strips.empty())
    {
        auto& row = strips.front()->getRow(0);
        // 90 is the mode column's 80 plus the row's inset of 10. With the toggles at 50 inside the
        // row, the first header starts at 140, exactly above the first toggle.
        headerRow.removeFromLeft(90 + row.getTogglesX());
        columnWidth = row.getToggleWidth();
    }
    // Without strips the column width is still 0, so the headers get no width.
    for (auto& header : headers)
        header->setBounds(headerRow.removeFromLeft(columnWidth));
}

void OutputRoutingComponent::stripHeightChanged(StereoRoutingComponent* strip, float height)
{
    for (size_t i = 0; i < strips.size(); ++i)
    {
        // A strip that reports before it has joined the list matches nothing and is not animated;
        // the constructor reads its height when it creates the item.
        if (strips[i].get() != strip)
            continue;
        animator.animateFlexItem(flexBox, (int) i, getStripWidth(), height, animationMs, 0.0, 0.0);
        flexBox.performLayout();
        return;
    }
}
