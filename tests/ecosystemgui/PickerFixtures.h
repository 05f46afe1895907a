/*
 * Stands in for a unit when cabinet and microphone pickers are tested. The handler owns its
 * cabinets, microphones, instruments and sizes and hands out raw pointers into them, so it has to
 * outlive the views that use it. A test adds cabinets, makes one current, works the view and then
 * reads the public record vectors; changes of the current cabinet or microphone reach the views
 * through the subjects. The free helpers cover the rest of a picker test: answering value menus,
 * building wheel movements and saving snapshots.
 */
#pragma once

#include "GuiTestSupport.h"

#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetSize.h"
#include "ecosystem/Instrument.h"
#include "ecosystem/Microphone.h"
#include "ecosystemgui/CabinetHandler.h"
#include "gui/ValueMenu.h"

#include <map>
#include <memory>
#include <vector>

namespace pickertest
{
// A cabinet handler answering from cabinets of its own, as the unit's handler would: the
// current cabinet and one current microphone per index, stepping through the cabinet's
// microphones with wrap-around, and pictures from files of its folder. It records every
// change the views ask for.
class PickerCabinetHandler : public ecosystemgui::CabinetHandler
{
public:
    // Describes one cabinet for add(). The enum values are held as plain ints and cast there
    // without a range check.
    struct Spec
    {
        int id = 0;
        juce::String name;
        int instrument = -1; // no record for -1
        int size = -1;       // no record for -1
        int location = ecosystem::Cabinet::Unit;
        int status = ecosystem::Cabinet::Ready;
        int yOffset = 340;
        // With the height in pixels below, 304 / 76 gives 4 picture pixels per centimetre.
        int heightInCm = 76;
        int heightInPx = 304; // one screen pixel per picture pixel
    };

    PickerCabinetHandler()
    {
        // The order matters: makeCurrent() falls back to the first entry, and microphone() takes
        // positions in this list, not ids, so microphone(0) is the one with id 1.
        microphoneList.push_back(
            std::make_unique<ecosystem::Microphone>(1, "Dyn 57", "D57", ecosystem::Microphone::Type(1)));
        microphoneList.push_back(
            std::make_unique<ecosystem::Microphone>(2, "Ribbon 121", "R121", ecosystem::Microphone::Type(2)));
        microphoneList.push_back(
            std::make_unique<ecosystem::Microphone>(3, "Cond 87", "C87", ecosystem::Microphone::Type(0)));
        // The map key repeats the record's own id, which is what Spec::instrument refers to.
        instruments[0] = std::make_unique<ecosystem::Instrument>(0, "Guitar");
        instruments[1] = std::make_unique<ecosystem::Instrument>(1, "Bass");
        instruments[7] = std::make_unique<ecosystem::Instrument>(7, "Acoustic");
    }

    // Neither makes the cabinet current nor notifies anyone. The returned pointer stays valid
    // while further cabinets are added, because the vector holds unique_ptrs and growing it moves
    // those, not the cabinets.
    ecosystem::Cabinet* add(const Spec& spec)
    {
        auto cabinet = std::make_unique<ecosystem::Cabinet>();
        cabinet->id.setValue(spec.id);
        cabinet->name.setValue(spec.name);
        cabinet->location.setValue((ecosystem::Cabinet::Location) spec.location);
        cabinet->status.setValue((ecosystem::Cabinet::Status) spec.status);
        cabinet->heightInCm.setValue(spec.heightInCm);
        cabinet->heightInPx.setValue(spec.heightInPx);
        cabinet->yOffset.setValue(spec.yOffset);
        cabinet->micPosition.setValue({120.0f, 200.0f});
        cabinet->micBackPosition.setValue({130.0f, 190.0f});
        // A negative id leaves the property as the new cabinet had it. An instrument id other than
        // 0, 1 or 7 throws from instrument(), while an unknown size id gets a record made for it.
        if (spec.instrument >= 0)
            cabinet->instrument.setValue(instrument(spec.instrument));
        if (spec.size >= 0)
            cabinet->size.setValue(size(spec.size));
        // Each cabinet gets the same three microphones as non-owning pointers, in list order, so
        // stepping is alike for all of them.
        ecosystem::Cabinet::MicrophoneList microphones;
        for (auto& m : microphoneList)
            microphones.push_back(m.get());
        cabinet->microphones.setValue(microphones);
        cabinets.push_back(std::move(cabinet));
        // The local pointer is empty after the move, so the address is taken from the vector.
        return cabinets.back().get();
    }

    // Size records by id, named on first use; instruments are fixed (0 Guitar, 1 Bass,
    // 7 Acoustic).
    void nameSize(int id, const juce::String& name) { sizes[id] = std::make_unique<ecosystem::CabinetSize>(id, name); }
    // Makes the record when the id is new. A custom name belongs before the first use of the id:
    // nameSize() replaces the record, which ends the life of the one handed out earlier.
    const ecosystem::CabinetSize* size(int id)
    {
        if (sizes.count(id) == 0)
            nameSize(id, "Size " + juce::String(id));
        return sizes[id].get();
    }
    // Throws std::out_of_range for an id the constructor did not set up.
    const ecosystem::Instrument* instrument(int id) { return instruments.at(id).get(); }

    const ecosystem::Microphone* microphone(int position) const { return microphoneList[(size_t) position].get(); }

    // Makes the cabinet current (the microphones go to the first) and announces it.
    void makeCurrent(ecosystem::Cabinet* cabinet)
    {
        // Set before the notification, so that a listener asking for the current cabinet or
        // microphones gets the new ones.
        current = cabinet;
        // Clearing the cabinet with null leaves both microphones as they were.
        if (cabinet != nullptr)
            currentMicrophones[0] = currentMicrophones[1] = microphoneList.front().get();
        cabinetChanged.notify({this});
    }
    // The index is not checked here and has to be 0 or 1; setMicrophone() filters other values
    // before calling. The microphone is stored first, so listeners read the new one.
    void announceMicrophone(int index, const ecosystem::Microphone* m)
    {
        currentMicrophones[index] = m;
        microphoneChanged.notify({this, index});
    }

    // Where the pictures of kind 1 (front) and 2 (back) are read from.
    void setPictureFolder(const juce::File& folder) { pictureFolder = folder; }

    // Writes the cabinet's pictures of the size: a box of the colour (the back darker) with a
    // transparent margin of a tenth of the width on each side.
    void writePictures(const ecosystem::Cabinet& cabinet, juce::Colour colour, int width = 341, int height = 360)
    {
        for (int kind : {1, 2})
        {
            // Cleared on creation, which makes the margins transparent. At the default width of
            // 341 the margin is 34 and the box 341 - 68 = 273 pixels wide.
            juce::Image image(juce::Image::ARGB, width, height, true);
            {
                // The inner scope ends the Graphics before the image is encoded, so the drawing is
                // finished by then.
                juce::Graphics g(image);
                g.setColour(kind == 1 ? colour : colour.darker(0.5f));
                g.fillRect(width / 10, 0, width - 2 * (width / 10), height);
            }
            const auto file = pictureFile(cabinet, kind);
            file.getParentDirectory().createDirectory();
            // A FileOutputStream appends to an existing file, so an older picture has to go first.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }
    // Kind 2 gives the back picture and any other value the front. The cabinet's name becomes the
    // file name, so cabinets sharing a name share pictures.
    juce::File pictureFile(const ecosystem::Cabinet& cabinet, int kind) const
    {
        return pictureFolder.getChildFile(cabinet.getName() + (kind == 2 ? "_back.png" : "_front.png"));
    }

    ecosystem::Cabinet* getCurrentCabinet() override { return current; }
    ecosystem::Cabinet* getNextCabinet() override
    {
        // Recorded even when there is no cabinet to step to. The neighbour is just returned; it
        // becomes current when the view selects it.
        stepsAsked.push_back(+1);
        return step(+1);
    }
    ecosystem::Cabinet* getPreviousCabinet() override
    {
        stepsAsked.push_back(-1);
        return step(-1);
    }
    // Exact, case-sensitive comparison; of several cabinets with the name, the one added first
    // wins.
    ecosystem::Cabinet* getCabinetByName(const juce::String& name) override
    {
        for (auto& c : cabinets)
            if (c->getName() == name)
                return c.get();
        return nullptr;
    }
    // Records the id and leaves the current cabinet alone.
    void selectCabinetById(int id) override { selectedIds.push_back(id); }
    void selectCabinet(ecosystem::Cabinet* cabinet) override
    {
        // Picking the current cabinet again is recorded but not announced.
        selections.push_back(cabinet);
        if (cabinet != current)
            makeCurrent(cabinet);
    }
    bool hasCurrentCabinet() override { return current != nullptr; }
    bool moveCurrentCabinetTo(int location) override
    {
        // Records the request and refuses it; the cabinet keeps its location.
        moves.push_back(location);
        return false;
    }
    common::URIInfo getImageURI(const ecosystem::Cabinet& cabinet, int kind) override
    {
        // The file need not exist: the address is built from the name alone.
        return common::URIInfo(juce::URL(pictureFile(cabinet, kind)).toString(false));
    }
    // Applies no filter: the cabinets come in the order they were added.
    CabinetList getFilteredCabinets() override
    {
        CabinetList list;
        for (auto& c : cabinets)
            list.push_back(c.get());
        return list;
    }
    int getMicrophoneCount() override { return 2; }
    const ecosystem::Microphone* getMicrophone(int index) override
    {
        return index == 0 || index == 1 ? currentMicrophones[index] : nullptr;
    }
    const ecosystem::Microphone* getNextMicrophone(int index) override { return stepMicrophone(index, +1); }
    const ecosystem::Microphone* getPreviousMicrophone(int index) override { return stepMicrophone(index, -1); }
    void setMicrophone(const ecosystem::Microphone* m, int index) override
    {
        // Recorded before the index check, so a test can see a request for an index that is then
        // ignored.
        microphoneSettings.push_back({index, m});
        if (index == 0 || index == 1)
            announceMicrophone(index, m);
    }
    juce::StringArray getMicrophoneNames() override { return {}; }
    common::Subject<CabinetChangedEvent>& getCabinetChangedSubject() override { return cabinetChanged; }
    common::Subject<MicrophoneChangedEvent>& getMicrophoneChangedSubject() override { return microphoneChanged; }
    common::Subject<CabinetFilterChanged>& getCabinetFilterChangedSubject() override { return filterChanged; }

    std::vector<std::pair<int, const ecosystem::Microphone*>> microphoneSettings;
    std::vector<ecosystem::Cabinet*> selections;
    std::vector<int> selectedIds;
    std::vector<int> stepsAsked;
    std::vector<int> moves;

private:
    // A current cabinet that is null or not in the list counts as position 0. Adding n keeps the
    // remainder from going negative: with three cabinets, stepping back from 0 gives (0 - 1 + 3) %
    // 3 = 2. A single cabinet is its own neighbour.
    ecosystem::Cabinet* step(int direction)
    {
        if (cabinets.empty())
            return nullptr;
        int at = 0;
        for (int i = 0; i < (int) cabinets.size(); ++i)
            if (cabinets[(size_t) i].get() == current)
                at = i;
        const int n = (int) cabinets.size();
        return cabinets[(size_t) ((at + direction + n) % n)].get();
    }
    // Steps through the current cabinet's own list by the same rule as step(), without changing
    // the microphone in use. Gives null without a cabinet, for an index other than 0 and 1, or for
    // an empty list.
    const ecosystem::Microphone* stepMicrophone(int index, int direction)
    {
        if (current == nullptr || (index != 0 && index != 1))
            return nullptr;
        const auto& list = current->microphones.getValue();
        const int n = (int) list.size();
        if (n == 0)
            return nullptr;
        int at = 0;
        for (int i = 0; i < n; ++i)
            if (list[(size_t) i] == currentMicrophones[index])
                at = i;
        return list[(size_t) ((at + direction + n) % n)];
    }

    // Declared before the cabinets, as are the instruments and sizes, so the cabinets that refer
    // to them are destroyed first.
    std::vector<std::unique_ptr<ecosystem::Microphone>> microphoneList;
    std::map<int, std::unique_ptr<ecosystem::Instrument>> instruments;
    std::map<int, std::unique_ptr<ecosystem::CabinetSize>> sizes;
    std::vector<std::unique_ptr<ecosystem::Cabinet>> cabinets;
    ecosystem::Cabinet* current = nullptr;
    const ecosystem::Microphone* currentMicrophones[2] = {nullptr, nullptr};
    juce::File pictureFolder;
    common::Subject<CabinetChangedEvent> cabinetChanged;
    common::Subject<MicrophoneChangedEvent> microphoneChanged;
    // No method here notifies it; it lets views subscribe.
    common::Subject<CabinetFilterChanged> filterChanged;
};

// The items of a menu: id and text.
inline std::vector<std::pair<int, juce::String>> menuItems(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    // Visits the top level of the menu and does not descend into submenus.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        items.emplace_back(it.getItem().itemID, it.getItem().text);
    return items;
}

// Answers every value menu shown while it lives with the choice, and remembers the menus.
struct ScopedMenuAnswer
{
    explicit ScopedMenuAnswer(int choice)
    {
        // The installed function keeps a pointer to this object, so the object must stay where it
        // is until its destructor puts the earlier shower back. Nested answers have to end in
        // reverse order.
        previous = gui::valuemenu::setShower(
            [this, choice](const juce::PopupMenu& menu, juce::Component&)
            {
                shown.push_back(menuItems(menu));
                return choice;
            });
    }
    ~ScopedMenuAnswer() { gui::valuemenu::setShower(previous); }
    gui::valuemenu::Shower previous;
    // One entry per menu, in the order shown.
    std::vector<std::vector<std::pair<int, juce::String>>> shown;
};

inline juce::MouseWheelDetails wheelBy(float dy)
{
    // The braces zero the remaining fields, so there is no sideways or reversed movement.
    juce::MouseWheelDetails details{};
    details.deltaY = dy;
    return details;
}

// Writes the component's picture to the screenshot folder.
inline void writeSnapshot(juce::Component& component, const juce::String& name)
{
    const juce::File folder(VQ_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    // Without this the new picture would be appended to the old file.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(component.createComponentSnapshot(component.getLocalBounds()), out);
}
} // namespace pickertest
