#pragma once

namespace juce
{
class Component;
}

namespace remote
{
class UnitSession;

// STAND-IN, to be replaced by the full user-IR handler (the views' access to the unit's two
// user-IR slots, with its send, delete and read-back commands): its final construction and the
// two operations the session and the unit window call, doing nothing more yet.
class CalvoraUserIRHandler
{
public:
    explicit CalvoraUserIRHandler(UnitSession& session);
    virtual ~CalvoraUserIRHandler();
    CalvoraUserIRHandler(const CalvoraUserIRHandler&) = delete;
    CalvoraUserIRHandler& operator=(const CalvoraUserIRHandler&) = delete;

    // The component above which the handler's boxes open (may be null).
    void setDialogParent(juce::Component* parent) { dialogParent = parent; }
    juce::Component* getDialogParent() const { return dialogParent; }
    // Puts the unit's speaker mode back to what its user IRs need; nothing yet.
    void resetSpeakerMode() {}

    UnitSession& getSession() const { return session; }

private:
    UnitSession& session;
    juce::Component* dialogParent = nullptr;
};
} // namespace remote
