// resource_packer <resources folder> <output file>
// Packs every file below the resources folder into the enciphered resource file that an
// installed editor reads instead of the folder (normally named "resource.dat" and placed
// beside the executable).

#include "common/ResourcePacker.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: resource_packer <resources folder> <output file>\n";
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto folder = cwd.getChildFile(juce::String::fromUTF8(argv[1]));
    const auto output = cwd.getChildFile(juce::String::fromUTF8(argv[2]));

    juce::String error;
    if (!common::ResourcePacker::pack(folder, output, error))
    {
        std::cerr << "resource_packer: " << error << "\n";
        return 1;
    }
    return 0;
}
