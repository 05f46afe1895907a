#pragma once

#include <juce_core/juce_core.h>

// The partner's product feed, "products.json": for every product its components and the latest
// release of each (version, the device's USB release number once installed, the release file's
// address and MD5 checksum). Every call fetches the feed anew and blocks until the transfers are
// complete or have failed; nothing is kept between calls, so calls from several threads are
// independent. Failures are never shown to the user here: each result has a value for "none".

// The feed's address. It is a setting: the environment variable OSTRID_PRODUCT_FEED when set,
// otherwise the maker's server; the program (or a test) may set another one.
juce::String getProductFeedAddress();
void setProductFeedAddress(const juce::String& address);

// How long a feed read or a release download waits for the server to connect or to go on
// sending: a setting, 10 s unless set otherwise (0 or less restores that).
int getProductFeedTimeoutMs();
void setProductFeedTimeoutMs(int milliseconds);

// The folder that downloaded release files are stored in: the system's temporary folder
// followed by "Ostrid/Kivo/Update".
juce::File getReleaseDownloadFolder();

// The "latest_release" object of the first component named componentName (compared in lower
// case) of the product named productName in lower case; void when there is none or the feed
// cannot be read.
juce::var findLatestRelease(const juce::String& productName, const juce::String& componentName);

// The latest release's "version" text, empty when there is none.
juce::String getLatestReleaseVersion(const juce::String& productName, const juce::String& componentName);

// The latest release's "device_release_number": 0 when the release lacks it, 0xFFFF when there
// is no release or the number does not fit 16 bits.
juce::uint16 getLatestReleaseDeviceNumber(const juce::String& productName, const juce::String& componentName);

// The same read from a release found before, so that one check reads the feed once.
juce::String getReleaseVersion(const juce::var& release);
juce::uint16 getReleaseDeviceNumber(const juce::var& release);
juce::String downloadRelease(const juce::var& release);

// Downloads the latest release's file into the download folder under the last segment of its
// address and returns the file's full path. The received bytes and the file written must both
// match the release's MD5 checksum; on any failure nothing is left under that name and the
// result is empty.
juce::String downloadLatestRelease(const juce::String& productName, const juce::String& componentName);
