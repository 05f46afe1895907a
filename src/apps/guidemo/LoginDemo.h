#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace guidemo
{
// The editor's login step against a running web service (the stand-in: ./run.sh
// WebServiceStandIn): the sign-in form, with the account-creation wizard behind Sign up, until a
// sign-in is accepted, the user goes on as a guest or closes the form; a refused sign-in shows
// the service's answer in a warning box. How it ended is printed (never the password).
// The service's addresses and key come from the stand-in's "WebService" section file.
// Returns false, with the reason, when that file cannot be used.
bool runLoginDemo(const juce::File& serviceSection, juce::Component* centreAround, juce::String& error);

// Where the stand-in program writes its section file by default.
juce::File defaultServiceSection();
} // namespace guidemo
