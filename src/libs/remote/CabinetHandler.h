#pragma once

namespace juce
{
class Component;
}
namespace ecosystem
{
class DefaultCabinetLibrary;
}

namespace remote
{
class UnitSession;

// STAND-IN, to be replaced by the full cabinet handler (the views' access to the unit's
// current cabinet and microphones, with its selection commands): its final construction and
// the two operations the session and the unit window call, doing nothing more yet.
class CabinetHandler
{
public:
    CabinetHandler(UnitSession& session, ecosystem::DefaultCabinetLibrary& library);
    virtual ~CabinetHandler();
    CabinetHandler(const CabinetHandler&) = delete;
    CabinetHandler& operator=(const CabinetHandler&) = delete;

    // The component above which the handler's boxes open (may be null).
    void setDialogParent(juce::Component* parent) { dialogParent = parent; }
    juce::Component* getDialogParent() const { return dialogParent; }
    // Puts the unit's speaker mode back to what its cabinet needs; nothing yet.
    void resetSpeakerMode() {}

    UnitSession& getSession() const { return session; }
    ecosystem::DefaultCabinetLibrary& getLibrary() const { return library; }

private:
    UnitSession& session;
    ecosystem::DefaultCabinetLibrary& library;
    juce::Component* dialogParent = nullptr;
};
} // namespace remote
