// The account-creation wizard on a workflow that has accepted a new address, against the
// web-service stand-in: the steps' rows, the birth years, the refusals and how they are shown,
// countries and states, the confirmation with its newsletter choice, and the validation step.
#include "AccountViewsFixture.h"

#include "ecosystem/SarnetWebServiceProvider.h"
#include "ecosystemgui/AccountCreationConfirmationComponent.h"
#include "ecosystemgui/AccountCreationDialogComponent.h"
#include "ecosystemgui/AccountDialogWindow.h"
#include "ecosystemgui/accountcreation/StepOne.h"
#include "ecosystemgui/accountcreation/StepThree.h"
#include "ecosystemgui/accountcreation/StepTwo.h"
#include "gui/BrowserLauncher.h"
#include "gui/DialogButton.h"
#include "gui/DialogWindow.h"
#include "gui/SarnetDialogWindowComponent.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using accounttest::AccountViewsFixture;
using ecosystemgui::AccountCreationConfirmationComponent;
using ecosystemgui::AccountCreationDialogComponent;
using ecosystemgui::account_creation::StepBase;
using ecosystemgui::account_creation::StepOne;
using ecosystemgui::account_creation::StepThree;
using ecosystemgui::account_creation::StepTwo;
using Workflow = ecosystem::AccountCreationWorkflow;

const juce::String newEmail = "nora.vale@example.com";
// The path handed to scriptAnswers when a refusal has to come from the server and not from the
// wizard's own checks.
const std::string customerRoute = "/modules/vqTallis/api.php?opt=cnc";
// Opaque red as the outline colour of a refused editor; the tests compare against it both ways,
// equal for a marked field and unequal for the others.
const juce::Colour red(0xffff0000);

// What a person types and chooses on step one; a day, month or year of 0 is left unchosen.
struct Identity
{
    // The defaults pass step one, so a test spoils just the field it is about. Password and
    // confirmation are separate members so that they can be made to differ.
    juce::String firstName = "Nora", lastName = "Vale", password = "harbour-7", confirmation = "harbour-7";
    int day = 14, month = 12, year = 1990;
};

// Puts an identity into step one without pressing anything; every field is overwritten, so a step
// that was refused before can be filled again with the next case.
void fill(StepOne& step, const Identity& who)
{
    step.getFirstNameEditor().setText(who.firstName);
    step.getLastNameEditor().setText(who.lastName);
    step.getPasswordEditor().setText(who.password);
    step.getConfirmPasswordEditor().setText(who.confirmation);
    // The boxes are chosen by item id, and the ids are the values themselves: day 14 is id 14,
    // December is 12, 1990 is 1990. JUCE reads id 0 as no selection, which is how a 0 in the
    // identity leaves a box unchosen.
    step.getDayBox().setSelectedId(who.day, juce::dontSendNotification);
    step.getMonthBox().setSelectedId(who.month, juce::dontSendNotification);
    step.getYearBox().setSelectedId(who.year, juce::dontSendNotification);
}

struct Address
{
    juce::String address1 = "12 Quay Street", address2 = "Flat 3", zip = "40210", city = "Zenda Town",
                 country = "Ruritania", state = "Zenda", phone = "+44 20 7946 0000";
};

// Fills step two. The country has to come before the state, because choosing a country is what
// puts the states into the state box.
void fill(StepTwo& step, const Address& where)
{
    step.getAddress1Editor().setText(where.address1);
    step.getAddress2Editor().setText(where.address2);
    step.getZipEditor().setText(where.zip);
    step.getCityEditor().setText(where.city);
    step.getPhoneEditor().setText(where.phone);
    auto& countries = step.getCountryBox();
    // The synchronous notification refills the state box before setSelectedItemIndex returns.
    // Without it the loop below would run over an empty or outdated list. A name that is not in
    // the list leaves the selection as it was.
    for (int i = 0; i < countries.getNumItems(); ++i)
        if (countries.getItemText(i) == where.country)
            countries.setSelectedItemIndex(i, juce::sendNotificationSync);
    auto& states = step.getStateBox();
    // The state is looked up by its text, as its index depends on the country: Zenda is the second
    // state of Ruritania. Nothing further has to react to it, so no notification is sent.
    for (int i = 0; i < states.getNumItems(); ++i)
        if (states.getItemText(i) == where.state)
            states.setSelectedItemIndex(i, juce::dontSendNotification);
}

// The confirmation window the box seam handed over, and its content.
AccountCreationConfirmationComponent* confirmation(gui::ModalBox& box)
{
    // Either cast may fail, on another kind of window or on other content, and both failures give
    // null, so a caller has one thing to check before it uses the result.
    auto* window = dynamic_cast<gui::DialogWindow*>(&box.getBoxComponent());
    return window != nullptr ? dynamic_cast<AccountCreationConfirmationComponent*>(window->getContent()) : nullptr;
}

// A script answer for the confirmation: the Subscribe box set, then Create or Cancel clicked.
gui::BoxScript::Action confirm(bool subscribe, bool create, std::function<void(gui::ModalBox&)> look = {})
{
    // Captures by value, because the action runs after confirm has returned and its parameters are
    // gone.
    return [=](gui::ModalBox& box)
    {
        auto* content = confirmation(box);
        // A failed ASSERT leaves this action only, without a click; the title in the message tells
        // which box came up instead.
        ASSERT_NE(nullptr, content) << "not the confirmation: " << box.describeBox().title;
        // Runs before the toggle is touched, so a look function sees the window as it opened,
        // whatever subscribe says.
        if (look)
            look(box);
        content->getSubscribeToggle().setToggleState(subscribe, juce::dontSendNotification);
        auto& button = create ? content->getCreateButton() : content->getCancelButton();
        // Calls the handler directly, so the choice is made before the action returns and not by a
        // later message.
        button.onClick();
    };
}

class AccountCreationWizardTest : public AccountViewsFixture
{
protected:
    void SetUp() override
    {
        AccountViewsFixture::SetUp();
        // The wizard opens once the address is accepted, the country list with it.
        ASSERT_TRUE(workflow.checkEmail(newEmail).ok);
        // Built here and not with the other members, because the workflow must have accepted the
        // address first. If the check above fails, the pointer stays null and wizard() must not be
        // used.
        dialog = std::make_unique<AccountCreationDialogComponent>(newEmail, &workflow);
    }

    // Clicks the step's Next button and lets the boxes it opens appear.
    void next(StepBase& step, gui::BoxScript& script, size_t boxesExpected)
    {
        // The handler runs at once, but boxes may appear later, so messages are pumped for up to
        // ten seconds. The count covers the script's whole life: a script that has already shown
        // one box meets an expectation of 1 immediately. More boxes than expected also satisfy the
        // wait, which is why tests assert the exact size themselves.
        step.getNextButton().onClick();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return script.getShown().size() >= boxesExpected; }, 10000));
        // Checked after each press, so a box the script had no step for, or one that did not fit
        // its step, fails at the press that caused it.
        EXPECT_EQ(0, script.getUnexpectedCount());
        EXPECT_EQ(0, script.getMismatchCount());
    }

    // The wizard moved on to step two.
    void passStepOne(const Identity& who = {})
    {
        fill(wizard().getStepOne(), who);
        // A script without steps: an accepted step one must not open a box, and next reports one
        // that does.
        gui::BoxScript none;
        next(wizard().getStepOne(), none, 0);
        // Ends this helper only when it fails; the calling test goes on, so its later failures may
        // just follow from this one.
        ASSERT_EQ(2, wizard().getVisibleStep());
    }

    // The order of the members matters. They are built from top to bottom, after the base
    // fixture's constructor has run, and destroyed in reverse: the wizard goes before the workflow
    // it points to, and the workflow before the service it points to.
    std::unique_ptr<ecosystem::SarnetWebService> service = ecosystem::SarnetWebServiceProvider::createFromRegistry();
    Workflow workflow{service.get()};
    std::unique_ptr<AccountCreationDialogComponent> dialog;
    // Valid once SetUp has built the wizard. Tests that need another address, workflow or message
    // text build a local wizard instead.
    AccountCreationDialogComponent& wizard() { return *dialog; }
};

// The list starts at the current year less the second argument and goes back by the third, both
// ends included, so it has one entry more than the third argument says. With 2026, 18 and 100 it
// runs from 2008 to 1908, which is 101 years.
TEST(BirthYears, RunFromTheNewestYearBackNewestFirst)
{
    // Zero and zero still give one entry, the current year itself.
    EXPECT_EQ(juce::Array<int>({2026}), StepOne::birthYears(2026, 0, 0));
    const auto years = StepOne::birthYears(2026, 18, 100);
    ASSERT_EQ(101, years.size());
    EXPECT_EQ(2008, years.getFirst());
    EXPECT_EQ(1908, years.getLast());
    for (int i = 1; i < years.size(); ++i)
        EXPECT_EQ(years[i - 1] - 1, years[i]);
    // A count below zero gives an empty list, not one that runs forward.
    EXPECT_TRUE(StepOne::birthYears(2026, 18, -1).isEmpty());

    // The whole text, apart from spaces around it, must be a whole number that fits an int.
    // Anything else reads as 0 and not as its leading digits: "12abc" is 0, not 12, and "1e3" is
    // neither 1 nor 1000. A minus sign is accepted, so callers can get negative numbers.
    const std::pair<const char*, int> numbers[] = {{"18", 18}, {" 100 ", 100}, {"-2", -2}, {"", 0},
                                                   {"abc", 0}, {"12abc", 0},   {"1e3", 0}, {"99999999999", 0}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(value, StepOne::readNumber(text)) << text;
}

// Checks that the two numbers in the message texts reach the year box by way of readNumber and
// birthYears.
TEST_F(AccountCreationWizardTest, TheYearBoxFollowsTheMessageFile)
{
    // The expected years are worked out from the clock, so the cases hold in any year.
    const int now = juce::Time::getCurrentTime().getYear();
    struct Case
    {
        const char *fromNow, *count;
        int items, newest;
    };
    // "twelve" is no number and reads as 0, so that list starts with the current year; its count
    // of 3 then gives four entries.
    const Case cases[] = {{"0", "0", 1, now}, {"18", "100", 101, now - 18}, {"twelve", "3", 4, now}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.fromNow) + " " + c.count);
        setMessage("Dialogs/UserAccount/SignUp/StepOne/YearFromNow", c.fromNow);
        setMessage("Dialogs/UserAccount/SignUp/StepOne/NumberOfYears", c.count);
        // A new wizard for each case, hiding the fixture's one, which was built in SetUp before
        // these texts were changed.
        AccountCreationDialogComponent dialog(newEmail, &workflow);
        auto& years = dialog.getStepOne().getYearBox();
        ASSERT_EQ(c.items, years.getNumItems());
        EXPECT_EQ(juce::String(c.newest), years.getItemText(0));
        EXPECT_EQ(c.newest, years.getItemId(0));
        // The id of each item is the year it shows. For 101 items from 2008 the last one is 2008 -
        // 101 + 1 = 1908.
        EXPECT_EQ(c.newest - c.items + 1, years.getItemId(c.items - 1));
    }
}

// Pins the layout in pixels as well as the starting state: step one alone is visible, and all
// three steps share the same area of the frame.
TEST_F(AccountCreationWizardTest, StepsSitInTheFramesContentAreaWithTheirRows)
{
    const auto& frame = wizard().getFrame();
    EXPECT_EQ(frame.getBounds(), wizard().getLocalBounds());
    EXPECT_EQ(AccountCreationDialogComponent::contentHeight, frame.contentArea.getHeight());
    auto& one = wizard().getStepOne();
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here.
    for (StepBase* step : {(StepBase*) &one, (StepBase*) &wizard().getStepTwo(), (StepBase*) &wizard().getStepThree()})
        EXPECT_EQ(frame.contentArea, step->getBounds());
    EXPECT_EQ(1, wizard().getVisibleStep());
    EXPECT_TRUE(one.isVisible());
    EXPECT_FALSE(wizard().getStepTwo().isVisible());
    EXPECT_FALSE(wizard().getStepThree().isVisible());
    // Every field lies inside the frame.
    EXPECT_LE(StepBase::fieldBounds(0).getRight(), one.getWidth());

    // The buttons are measured from the step's real size, with 50 pixels kept free at each side
    // and 35 from the bottom edge to the top of the button.
    const int w = one.getWidth(), h = one.getHeight();
    EXPECT_EQ(juce::Rectangle<int>(0, 0, w, 25), one.getTitleLabel().getBounds());
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/StepOne/Title"), one.getTitleLabel().getText());
    EXPECT_EQ(juce::Point<int>(50, h - 35), one.getPreviousButton().getPosition());
    EXPECT_EQ(w - 50, one.getNextButton().getRight());
    EXPECT_EQ(h - 35, one.getNextButton().getY());
    EXPECT_EQ(" < " + text("Words/Previous"), one.getPreviousButton().getButtonText());
    EXPECT_EQ(text("Words/Next") + " > ", one.getNextButton().getButtonText());

    const std::pair<juce::Component*, int> rows[] = {{&one.getEmailEditor(), 0},
                                                     {&one.getFirstNameEditor(), 1},
                                                     {&one.getLastNameEditor(), 2},
                                                     {&one.getPasswordEditor(), 3},
                                                     {&one.getConfirmPasswordEditor(), 4}};
    // Rows are 25 pixels apart and 20 high, starting at 30, so row 4 sits at 130. A caption runs
    // from 50 to 200, exactly where its field begins, and the field ends at 550.
    for (const auto& [field, row] : rows)
    {
        EXPECT_EQ(juce::Rectangle<int>(200, 30 + 25 * row, 350, 20), field->getBounds()) << row;
        EXPECT_EQ(juce::Rectangle<int>(50, 30 + 25 * row, 150, 20), StepBase::captionBounds(row));
    }
    // The birth date takes row 5, at 30 + 25 * 5 = 155. Its three boxes touch: the day ends at
    // 270, the month at 380 and the year at 490.
    EXPECT_EQ(juce::Rectangle<int>(200, 155, 70, 20), one.getDayBox().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(270, 155, 110, 20), one.getMonthBox().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(380, 155, 110, 20), one.getYearBox().getBounds());

    EXPECT_EQ(newEmail, one.getEmailEditor().getText());
    // The workflow has already accepted this address, so it is shown but cannot be changed here.
    EXPECT_FALSE(one.getEmailEditor().isEnabled());
    EXPECT_EQ(0x25cf, (int) one.getPasswordEditor().getPasswordCharacter());
    EXPECT_EQ(0x25cf, (int) one.getConfirmPasswordEditor().getPasswordCharacter());
    // Ids count from 1, so the item at index 30 has id 31. This keeps 0 free for a box with
    // nothing chosen.
    ASSERT_EQ(31, one.getDayBox().getNumItems());
    EXPECT_EQ(31, one.getDayBox().getItemId(30));
    ASSERT_EQ(12, one.getMonthBox().getNumItems());
    EXPECT_EQ(juce::String("January"), one.getMonthBox().getItemText(0));
    EXPECT_EQ(juce::String("December"), one.getMonthBox().getItemText(11));
    EXPECT_EQ(12, one.getMonthBox().getItemId(11));

    auto& three = wizard().getStepThree();
    // Step three offers no way back: the button is both hidden and disabled, though it keeps its
    // bounds, which the resend button's place is worked out from below.
    EXPECT_FALSE(three.getPreviousButton().isVisible());
    EXPECT_FALSE(three.getPreviousButton().isEnabled());
    EXPECT_EQ(juce::Rectangle<int>(50, 30, w - 100, 75), three.getMessageLabel(0).getBounds());
    EXPECT_EQ(juce::Rectangle<int>(50, 105, w - 100, 75), three.getMessageLabel(1).getBounds());
    // The resend button fills the space between the other two. Together they span from 50 to w -
    // 50; taking 120 off each end leaves 170 to w - 170.
    const auto buttons = three.getPreviousButton().getBounds().getUnion(three.getNextButton().getBounds());
    EXPECT_EQ(buttons.reduced(120, 0), three.getResendButton().getBounds());
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/StepThree/Resend"), three.getResendButton().getButtonText());
}

// Runs all cases on one wizard, which works because a refusal leaves step one showing. It also
// proves that marks do not pile up: the case after "no first name" expects no red row at all.
TEST_F(AccountCreationWizardTest, StepOneRefusalsAreShownAndKeepWhatWasTyped)
{
    const auto errors = [](const char* id) { return text(juce::String("Dialogs/UserAccount/SignUp/Errors/") + id); };
    struct Case
    {
        const char* what;
        Identity who;
        std::string serverAnswer; // empty: the stand-in's own
        juce::String message;
        std::vector<int> redRows; // rows 0 to 4 outlined red
    };
    // Each identity differs from the valid default in one respect, so the message shown can only
    // come from that.
    Identity noYear, noFirstName, otherConfirmation, shortPassword;
    noYear.year = 0;
    noFirstName.firstName = {};
    otherConfirmation.confirmation = "harbour-8";
    // Both fields get the same text; if just one were shortened, the case could be refused for the
    // mismatch instead.
    shortPassword.password = shortPassword.confirmation = "abc";
    // The last three cases send a valid identity and let the server refuse it. Its text follows
    // the birth date message after a colon. Where the text can be read as XML, entities are
    // resolved and tags dropped, so "<b>Too</b> young" becomes "Too young"; where it cannot, as
    // with "a < b & c", it is shown unchanged.
    const Case cases[] = {
        {"no birth year", noYear, {}, errors("InvalidBirthDate"), {}},
        {"no first name", noFirstName, {}, errors("EmptyField"), {1}},
        {"passwords differ", otherConfirmation, {}, errors("InvalidPasswordConfirmation"), {}},
        {"short password", shortPassword, {}, errors("InvalidPassword"), {}},
        {"server detail with an entity",
         {},
         "Refused for Vale &amp; Sons",
         errors("InvalidBirthDate") + ": Refused for Vale & Sons",
         {}},
        {"server detail with markup", {}, "<b>Too</b> young", errors("InvalidBirthDate") + ": Too young", {}},
        {"server detail that is no XML",
         {},
         "Refused: a < b & c",
         errors("InvalidBirthDate") + ": Refused: a < b & c",
         {}},
    };
    auto& step = wizard().getStepOne();
    // In row order, so that an index into this array is the row number used in redRows.
    juce::TextEditor* editors[] = {&step.getEmailEditor(), &step.getFirstNameEditor(), &step.getLastNameEditor(),
                                   &step.getPasswordEditor(), &step.getConfirmPasswordEditor()};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The answer has to be in place before Next is pressed, since that press is what sends the
        // request.
        if (!c.serverAnswer.empty())
        {
            sim::WebServiceStandIn::ScriptedAnswer answer;
            answer.text = c.serverAnswer;
            standIn->scriptAnswers(customerRoute, {answer});
        }
        fill(step, c.who);
        // A new script for each case, so that the boxes counted below belong to this case alone.
        gui::BoxScript script;
        script.press(0);
        next(step, script, 1);
        ASSERT_EQ(1u, script.getShown().size());
        const auto& box = script.getShown().front();
        EXPECT_EQ(text("Dialogs/UserAccount/SignUp/StepOne/Title"), box.title);
        EXPECT_EQ(c.message, box.message);
        EXPECT_EQ(juce::StringArray{text("Words/Ok")}, box.buttons);
        EXPECT_EQ(gui::boxicon::warning, box.icon);

        EXPECT_EQ(1, wizard().getVisibleStep());
        EXPECT_EQ(1, workflow.getStep());
        // The customer is kept only when step one is accepted, so a refusal by the server must
        // leave this null as well.
        EXPECT_EQ(nullptr, wizard().getCustomerDetails());
        EXPECT_EQ(c.who.firstName, step.getFirstNameEditor().getText());
        EXPECT_EQ(c.who.password, step.getPasswordEditor().getText());
        for (int row = 0; row < 5; ++row)
        {
            // Compared in both directions: a listed row must be red, and a row that is not listed
            // must not be.
            const bool marked = std::find(c.redRows.begin(), c.redRows.end(), row) != c.redRows.end();
            EXPECT_EQ(marked, editors[row]->findColour(juce::TextEditor::outlineColourId) == red) << row;
        }
    }
}

// Goes through a refusal first, so that there is a red mark to clear, then passes step one and
// finally comes back to it.
TEST_F(AccountCreationWizardTest, AnAcceptedStepOneKeepsTheCustomerAndShowsStepTwo)
{
    fill(wizard().getStepOne(), {});
    // Blanks the one field after a valid fill, so the refusal is about the first name and nothing
    // else.
    wizard().getStepOne().getFirstNameEditor().setText({});
    gui::BoxScript script;
    script.press(0);
    next(wizard().getStepOne(), script, 1);
    EXPECT_EQ(red, wizard().getStepOne().getFirstNameEditor().findColour(juce::TextEditor::outlineColourId));
    {
        // As the wizard's window shows it.
        ecosystemgui::AccountDialogWindow window(text("Dialogs/UserAccount/SignUp/Title"), wizard());
        // Taken while the mark is still on the field. The window ends with this block, but the
        // wizard belongs to the fixture and is used again below.
        saveSnapshot(window, "wizard-step-one-refused");
    }

    // The marking lasts until the next Next, which clears it.
    wizard().getStepOne().getFirstNameEditor().setText("Nora");
    // Fills every field again with the default identity and presses Next without expecting a box.
    passStepOne();
    EXPECT_NE(red, wizard().getStepOne().getFirstNameEditor().findColour(juce::TextEditor::outlineColourId));
    EXPECT_EQ(2, workflow.getStep());
    const auto* customer = wizard().getCustomerDetails();
    ASSERT_NE(nullptr, customer);
    EXPECT_EQ(newEmail, customer->email);
    EXPECT_EQ(juce::String("Nora"), customer->firstName);
    EXPECT_EQ(juce::String("Vale"), customer->lastName);
    // Day and year are kept as chosen; the month alone is shifted, from box id 12 to 11.
    EXPECT_EQ(14, customer->birthDay);
    EXPECT_EQ(11, customer->birthMonth); // December, counted from 0 as the service counts
    EXPECT_EQ(1990, customer->birthYear);
    EXPECT_EQ(ecosystem::Password("harbour-7"), customer->password);
    EXPECT_EQ(ecosystem::Password("harbour-7"), customer->passwordConfirmation);
    wizard().getStepTwo().getAddress1Editor().setText("12 Quay Street");

    // Previous on step two goes back to step one, and the workflow with it.
    wizard().getStepTwo().getPreviousButton().onClick();
    // The wizard and the workflow each keep a step number, and the two must move together, or the
    // page on show would no longer be the one the workflow is waiting for.
    EXPECT_EQ(1, wizard().getVisibleStep());
    EXPECT_EQ(1, workflow.getStep());
}

TEST_F(AccountCreationWizardTest, TheStateBoxFollowsTheCountry)
{
    auto& step = wizard().getStepTwo();
    auto& countries = step.getCountryBox();
    auto& states = step.getStateBox();
    ASSERT_EQ(3, countries.getNumItems());
    // Names and order come from the fixture's setCountries call; each id is the position in that
    // list plus 1.
    const std::pair<juce::String, int> items[] = {{"Erewhon", 1}, {"Ruritania", 2}, {"Utopia", 3}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items[i].first, countries.getItemText(i));
        EXPECT_EQ(items[i].second, countries.getItemId(i));
    }
    // Nothing chosen: no states to choose from.
    EXPECT_EQ(0, countries.getSelectedId());
    EXPECT_FALSE(states.isEnabled());

    // Sent synchronously, so the state box is already refilled when the next line reads it.
    countries.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_TRUE(states.isEnabled());
    ASSERT_EQ(2, states.getNumItems());
    EXPECT_EQ(juce::String("Strelsau"), states.getItemText(0));
    EXPECT_EQ(1, states.getItemId(0));
    EXPECT_EQ(juce::String("Zenda"), states.getItemText(1));
    EXPECT_EQ(2, states.getItemId(1));

    // Erewhon has no states. The box stays enabled but must be empty, with the two states of
    // Ruritania gone.
    countries.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_TRUE(states.isEnabled());
    EXPECT_EQ(0, states.getNumItems());
}

// The ids in both boxes lead back to positions in the workflow's lists, so an entry that is left
// out must still use up its number.
TEST_F(AccountCreationWizardTest, ACountryWithoutANameIsSkippedButCounted)
{
    // The unnamed entries come first on purpose: skipped without being counted, they would shift
    // every id after them.
    standIn->setCountries({{"", {}}, {"Erewhon", {}}, {"Ruritania", {"", "Zenda"}}});
    // A new workflow, because the fixture's one got its countries when it accepted the address in
    // SetUp, before this list was set.
    Workflow other(service.get());
    ASSERT_TRUE(other.checkEmail(newEmail).ok);
    // The workflow keeps all three entries; leaving out the unnamed one is done by the box.
    ASSERT_EQ(3u, other.getCountries().size());
    AccountCreationDialogComponent dialog(newEmail, &other);
    auto& countries = dialog.getStepTwo().getCountryBox();
    ASSERT_EQ(2, countries.getNumItems());
    // Erewhon is at index 1 of the workflow's list, so its id is 2 although it is the first item
    // shown.
    EXPECT_EQ(2, countries.getItemId(0));
    EXPECT_EQ(3, countries.getItemId(1));
    // Id 3 stands for index 2, Ruritania. Of its two states only Zenda has a name, and it keeps id
    // 2 in the same way.
    countries.setSelectedId(3, juce::sendNotificationSync);
    auto& states = dialog.getStepTwo().getStateBox();
    ASSERT_EQ(1, states.getNumItems());
    EXPECT_EQ(2, states.getItemId(0));
}

TEST_F(AccountCreationWizardTest, CancelInTheConfirmationKeepsStepTwo)
{
    passStepOne();
    fill(wizard().getStepTwo(), {});
    gui::BoxScript script;
    ecosystem::AccountRequest shown;
    script.then(
        confirm(true, false,
                [&](gui::ModalBox& box)
                {
                    auto* content = confirmation(box);
                    EXPECT_EQ(juce::Rectangle<int>(0, 0, 600, 450), content->getLocalBounds());
                    // Off when the window opens, although this script step asks for Subscribe:
                    // confirm sets the toggle only after this function has returned.
                    EXPECT_FALSE(content->getSubscribeToggle().getToggleState());
                    EXPECT_EQ(juce::Rectangle<int>(10, 335, 580, 20), content->getSubscribeToggle().getBounds());
                    EXPECT_EQ(juce::Rectangle<int>(50, 418, 200, 32), content->getCreateButton().getBounds());
                    EXPECT_EQ(juce::Rectangle<int>(350, 418, 200, 32), content->getCancelButton().getBounds());
                    const auto one = [](const char* id)
                    { return text(juce::String("Dialogs/UserAccount/SignUp/StepOne/") + id); };
                    const auto two = [](const char* id)
                    { return text(juce::String("Dialogs/UserAccount/SignUp/StepTwo/") + id); };
                    // The month is shown counted from 1, so December reads 12 here while the
                    // customer details hold 11.
                    EXPECT_EQ(one("Email") + ": " + newEmail + "\n" + one("FirstName") + ": Nora\n" + one("LastName") +
                                  ": Vale\n" + one("BirthDate") + ": 14/12/1990 (dd/mm/yyyy)\n",
                              content->getAccountLinesLabel().getText());
                    EXPECT_EQ(two("Address1") + ": 12 Quay Street\n" + two("Address2") + ": Flat 3\n" + two("Zip") +
                                  ": 40210\n" + two("City") + ": Zenda Town\n" + two("State") + ": Zenda\n" +
                                  two("Country") + ": Ruritania\n" + two("Phone") + ": +44 20 7946 0000\n",
                              content->getAddressLinesLabel().getText());
                    // Set for the picture, which is taken before confirm gets to the toggle.
                    content->getSubscribeToggle().setToggleState(true, juce::dontSendNotification);
                    saveSnapshot(box.getBoxComponent(), "wizard-confirmation");
                }));
    next(wizard().getStepTwo(), script, 1);
    ASSERT_EQ(1u, script.getShown().size());
    // The box is a window with content of its own and is recorded under the kind "dialog"; its
    // title is the validation text, not the title of step two.
    EXPECT_EQ(juce::String("dialog"), script.getShown().front().kind);
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/Validation/Title"), script.getShown().front().title);
    EXPECT_EQ(2, wizard().getVisibleStep());
    EXPECT_EQ(2, workflow.getStep());
    // The account details stay null, so a cancelled confirmation leaves no half-made request
    // behind in the wizard.
    EXPECT_EQ(nullptr, wizard().getAccountDetails());
    EXPECT_FALSE(standIn->findAccount(newEmail.toStdString()).has_value());
    EXPECT_EQ(juce::String("12 Quay Street"), wizard().getStepTwo().getAddress1Editor().getText());
}

TEST_F(AccountCreationWizardTest, CreateSendsTheNewsletterChoiceAndShowsStepThree)
{
    for (const bool subscribe : {true, false})
    {
        SCOPED_TRACE(subscribe ? "subscribed" : "not subscribed");
        const auto email = juce::String(subscribe ? "news." : "quiet.") + newEmail;
        Workflow flow(service.get());
        ASSERT_TRUE(flow.checkEmail(email).ok);
        AccountCreationDialogComponent dialog(email, &flow);
        fill(dialog.getStepOne(), {});
        // Pressed directly, as passStepOne works on the fixture's wizard and not on this local
        // one.
        dialog.getStepOne().getNextButton().onClick();
        ASSERT_EQ(2, dialog.getVisibleStep());
        fill(dialog.getStepTwo(), {});
        gui::BoxScript script;
        script.then(confirm(subscribe, true));
        next(dialog.getStepTwo(), script, 1);

        EXPECT_EQ(3, dialog.getVisibleStep());
        EXPECT_EQ(3, flow.getStep());
        const auto account = standIn->findAccount(email.toStdString());
        // Must stop the test when there is no account, since the lines below look inside the
        // optional.
        ASSERT_TRUE(account.has_value());
        EXPECT_EQ(subscribe, account->newsletter);
        // Creating the account does not activate it; that takes the validation which step three
        // waits for.
        EXPECT_EQ(sim::WebServiceStandIn::AccountState::notActivated, account->state);
        EXPECT_EQ(std::string("harbour-7"), account->password);
        ASSERT_NE(nullptr, dialog.getAccountDetails());
        EXPECT_EQ(subscribe, dialog.getAccountDetails()->newsletter);
        // The state is kept by name, not by its id in the box.
        EXPECT_EQ(juce::String("Zenda"), dialog.getAccountDetails()->address.state);
    }
}

// A missing phone number does not stop the confirmation from opening. The refusal comes only after
// Create, as a second box.
TEST_F(AccountCreationWizardTest, ARefusalAfterTheConfirmationStaysOnStepTwo)
{
    passStepOne();
    Address noPhone;
    noPhone.phone = {};
    fill(wizard().getStepTwo(), noPhone);
    gui::BoxScript script;
    // The script's steps answer the boxes in order: Create in the confirmation, then the first
    // button of the refusal.
    script.then(confirm(false, true)).press(0);
    next(wizard().getStepTwo(), script, 2);
    ASSERT_EQ(2u, script.getShown().size());
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/StepTwo/Title"), script.getShown()[1].title);
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/Errors/EmptyField"), script.getShown()[1].message);
    EXPECT_EQ(red, wizard().getStepTwo().getPhoneEditor().findColour(juce::TextEditor::outlineColourId));
    // Checks a field that was filled in, so that marking the whole page would not pass.
    EXPECT_NE(red, wizard().getStepTwo().getCityEditor().findColour(juce::TextEditor::outlineColourId));
    EXPECT_EQ(2, wizard().getVisibleStep());
    EXPECT_EQ(2, workflow.getStep());
    EXPECT_FALSE(standIn->findAccount(newEmail.toStdString()).has_value());
}

// Follows step three from the resend link through a refused check to a validated account, on one
// wizard.
TEST_F(AccountCreationWizardTest, StepThreeResendsTheEmailAndChecksTheValidation)
{
    passStepOne();
    fill(wizard().getStepTwo(), {});
    {
        // The block ends this script before the next one is made, so the boxes counted later are
        // those of step three alone.
        gui::BoxScript script;
        script.then(confirm(false, true));
        next(wizard().getStepTwo(), script, 1);
    }
    ASSERT_EQ(3, wizard().getVisibleStep());
    auto& step = wizard().getStepThree();

    // Records the addresses to be opened, so the test can compare them; it has to exist before the
    // button is pressed.
    gui::browser::Recorder browser;
    step.getResendButton().onClick();
    ASSERT_EQ(1, browser.getOpened().size());
    // The address is escaped as a query parameter, which turns the @ into %40:
    // "nora.vale%40example.com".
    EXPECT_EQ(base() + "/modules/emailverify/resend.php?email=" + juce::URL::addEscapeChars(newEmail, true),
              browser.getOpened()[0]);

    // Not validated yet: said so, and the wizard stays.
    gui::BoxScript script;
    script.press(0);
    next(step, script, 1);
    ASSERT_EQ(1u, script.getShown().size());
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/StepThree/Title"), script.getShown()[0].title);
    // Only the beginning is compared, as more text may follow the message.
    EXPECT_TRUE(script.getShown()[0].message.startsWith(text("Dialogs/UserAccount/SignUp/Errors/EmailNotValidated")));
    EXPECT_EQ(3, workflow.getStep());

    // Changes the account on the server side alone; the wizard learns of it by the next press of
    // Next.
    standIn->validateAccount(newEmail.toStdString());
    int finished = 0;
    // Takes the place of any earlier handler, so the end of the wizard is counted here and does
    // nothing else.
    step.onNext = [&finished] { ++finished; };
    // The script already holds the box from the first try, so the expected 1 is met at once. A
    // second box would have no step in the script and be reported by next.
    next(step, script, 1);
    EXPECT_EQ(1, finished);
    // One past the last page: the workflow is finished, and it still holds the address and
    // password checked below.
    EXPECT_EQ(4, workflow.getStep());
    EXPECT_EQ(newEmail, workflow.getEmail());
    EXPECT_EQ(ecosystem::Password("harbour-7"), workflow.getPassword());
}

// The resend address is built from the store server setting, so a setting that is no web address
// must be stopped at the button.
TEST_F(AccountCreationWizardTest, AResendAddressThatIsNotAWebPageIsLoggedNotOpened)
{
    auto settings = ecosystem::EcosystemSettings::get();
    settings.storeServer = "file:///etc";
    ecosystem::EcosystemSettings::set(settings);
    // Made after the settings were changed; the fixture's own service was created before that.
    auto other = ecosystem::SarnetWebServiceProvider::createFromRegistry();
    Workflow flow(other.get());
    // Makes sure the setting had its effect. With an http address the checks below would be about
    // something else.
    ASSERT_FALSE(flow.getResendValidationEmailURI().toString().startsWith("http"));
    AccountCreationDialogComponent dialog(newEmail, &flow);

    gui::browser::Recorder browser;
    // Both the recorder and the log capture must be in place before the click, or its effects
    // would be missed.
    testsupport::LogCapture log;
    dialog.getStepThree().getResendButton().onClick();
    EXPECT_TRUE(browser.getOpened().isEmpty());
    EXPECT_TRUE(log.text().contains("not an http or https address")) << log.text();
}
} // namespace
