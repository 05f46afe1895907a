#pragma once

#include "ecosystem/CustomerAddress.h"
#include "ecosystem/CustomerInfo.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace ecosystem
{
// What the sign-up step is given: the customer part of the account and the password typed a
// second time.
struct CustomerSignUp : CustomerInfo
{
    Password passwordConfirmation;
};

// What the account creation step is given.
struct AccountRequest
{
    CustomerInfo customer;
    CustomerAddress address;
    bool newsletter = false;
};

// A country of the web service's list, with its states in the order the list gives them
// (none for a country without states).
struct Country
{
    juce::String name;
    std::vector<juce::String> states;
};

// The largest country list the web service's answer may be (bounded before it is parsed).
constexpr size_t maxCountryListBytes = 1024 * 1024;

// The country list from the web service's answer: every child of the root that has both a
// "countryName" and a "countryHasStates" attribute is a country; when "countryHasStates" read
// as a decimal number (its leading digits) is not 0, each child of it with a "state" attribute
// adds that state. A second country of the same name is ignored. An answer that is larger than
// maxCountryListBytes or does not parse gives an empty list.
std::map<juce::String, Country> readCountryList(const juce::MemoryBlock& answer);
} // namespace ecosystem
