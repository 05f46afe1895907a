// Firmware part files and package files as a user picks them. The first byte chooses the form
// of the rest: a part file's header read from memory and from a file, a ".vqf" archive, the raw
// bytes of a ".vqfc" file, or an archive put through the package codec as a ".vqfc" file (so
// the fuzzer reaches the archive reading behind the codec). Every read keeps its temporaries in
// one folder, which must be empty again once the read is over.
#include "FuzzInput.h"

#include "calvora/FirmwareFile.h"
#include "calvora/FirmwarePackage.h"
#include "common/ResourceCipher.h"

#include <cstring>

namespace
{
// The folder of this process's inputs and of the reads' temporaries; removed at exit.
struct Folders : fuzz::ScratchFolder
{
    Folders() : ScratchFolder("fuzz_firmware_package_"), reads(base.getChildFile("reads"))
    {
        reads.createDirectory();
        calvora::FirmwarePackage::setTemporaryRoot(reads);
    }

    juce::File reads;
};

Folders& folders()
{
    static Folders instance;
    return instance;
}

void checkNothingLeft()
{
    if (folders().reads.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                              "*") != 0)
        __builtin_trap(); // a read left a temporary behind
}

void loadPackage(const juce::File& file, const void* bytes, std::size_t size)
{
    if (!file.replaceWithData(bytes, size) && size != 0)
        return;
    if (size == 0)
        file.create();
    calvora::FirmwarePackage package(file);
    const auto result = package.load();
    if (result.wasOk() != package.isValid())
        __builtin_trap();
    if (result.wasOk() && package.getParts().empty())
        __builtin_trap(); // a package holds at least its main part
    if (result.failed() && result.getErrorMessage().isEmpty())
        __builtin_trap(); // a failure says why
    for (const auto& part : package.getParts())
        if (part.image.getSize() > static_cast<size_t>(calvora::FirmwarePackage::maxPartSize))
            __builtin_trap();
    checkNothingLeft();
    file.deleteFile();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const int mode = input.byte() % 4;
    const auto* rest = input.rest();
    const auto restSize = input.restSize();
    auto& where = folders();

    if (mode == 0)
    {
        // An exactly-sized copy, so a read past the end is caught.
        const auto image = fuzz::block(rest, restSize);
        calvora::FirmwareFile fromMemory(image.getData(), image.getSize());
        if (fromMemory.isValid() != (restSize >= static_cast<std::size_t>(calvora::FirmwareFile::headerSize)))
            __builtin_trap();
        const auto part = where.base.getChildFile("part.kvf");
        part.replaceWithData(image.getData(), image.getSize());
        calvora::FirmwareFile fromFile(part);
        if (fromFile.isValid() != fromMemory.isValid())
            __builtin_trap(); // the same bytes read the same way from memory and from a file
        if (fromFile.isValid() &&
            (fromFile.getUnitType() != fromMemory.getUnitType() || fromFile.getPartKind() != fromMemory.getPartKind() ||
             fromFile.getFirmwareVersion() != fromMemory.getFirmwareVersion() ||
             fromFile.getBuildTime() != fromMemory.getBuildTime()))
            __builtin_trap();
        part.deleteFile();
        return 0;
    }
    if (mode == 1)
    {
        loadPackage(where.base.getChildFile("input.vqf"), rest, restSize);
        return 0;
    }
    if (mode == 2)
    {
        loadPackage(where.base.getChildFile("input.vqfc"), rest, restSize);
        return 0;
    }

    juce::MemoryBlock body = fuzz::block(rest, restSize);
    common::ResourceCipher(0).apply(body);
    juce::MemoryBlock encoded(calvora::FirmwarePackage::encodedSignature,
                              sizeof(calvora::FirmwarePackage::encodedSignature));
    encoded.append(&calvora::FirmwarePackage::encodedVersion, 1);
    encoded.append(body.getData(), body.getSize());
    loadPackage(where.base.getChildFile("encoded.vqfc"), encoded.getData(), encoded.getSize());
    return 0;
}
