/*
 * Registers the message types for reports that units send unasked and the converters for unit type
 * 14, after starting the USB module. It has to run before the factories are used for these types;
 * later calls return at once.
 */
#include "calvora/CalvoraModule.h"

#include "calvora/dravik/PresetIdToNameConverter.h"
#include "calvora/dravik/SerialNumberConverter.h"
#include "calvora/protocol/ErrorMessage.h"
#include "calvora/protocol/IncomingMessageFactory.h"
#include "calvora/protocol/InformationMessage.h"
#include "calvora/protocol/ParameterChangedMessage.h"
#include "calvora/protocol/PingMessage.h"
#include "calvora/protocol/PresetNameChangedMessage.h"
#include "calvora/protocol/SetupChangedMessage.h"
#include "calvora/protocol/SpeakerNameChangedMessage.h"
#include "calvora/protocol/StatusMessage.h"
#include "usb/UsbModule.h"

namespace calvora
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    // The flag is a plain bool without a lock, so calls from several threads must not overlap.
    initialized = true;
    usb::initializeModule();

    // The reports a unit sends of its own accord, by mode and byte 1.
    using protocol::IncomingMessageIdentifier;
    auto& incoming = protocol::IncomingMessageFactory::getInstance();
    incoming.registerType<protocol::InformationMessage>(IncomingMessageIdentifier(5));
    incoming.registerType<protocol::ParameterChangedMessage>(IncomingMessageIdentifier(1));
    incoming.registerType<protocol::SetupChangedMessage>(IncomingMessageIdentifier(12));
    incoming.registerType<protocol::ErrorMessage>(IncomingMessageIdentifier(9, 3, 3));
    incoming.registerType<protocol::StatusMessage>(IncomingMessageIdentifier(8));
    incoming.registerType<protocol::PingMessage>(IncomingMessageIdentifier::commandAnswer(2));
    // A speaker-path answer that arrives after its query timed out looks the same as this report,
    // which is why Calvora keeps a list of late answers.
    incoming.registerType<protocol::SpeakerNameChangedMessage>(IncomingMessageIdentifier::commandAnswer(15));
    incoming.registerType<protocol::PresetNameChangedMessage>(IncomingMessageIdentifier(3));

    // The partner unit (type 14) shows its serial numbers and preset positions its own way.
    SerialNumberConverterFactory::getInstance().registerType<dravik::SerialNumberConverter>("14");
    // Both converters are keyed by the unit type as text, not as a number.
    PresetIdToNameConverterFactory::getInstance().registerType<dravik::PresetIdToNameConverter>("14");
}
} // namespace calvora
