#pragma once

#include <juce_core/juce_core.h>

namespace ecosystem
{
// The postal address of a new account.
struct CustomerAddress
{
    juce::String address1;
    juce::String address2;
    juce::String city;
    juce::String postcode;
    juce::String state;
    juce::String country;
    juce::String phone;
};
} // namespace ecosystem
