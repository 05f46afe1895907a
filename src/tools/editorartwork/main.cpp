// editor_artwork RESOURCES_FOLDER [FONT_FOLDER]
// Draws the editor's pictures into RESOURCES_FOLDER/ui/default and copies its fonts there.
#include "EditorArtwork.h"

#include <iostream>

// Exits with 2 for a missing argument, 1 when a font cannot be read or an output step fails, and 0
// when everything was written.
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: editor_artwork RESOURCES_FOLDER [FONT_FOLDER]\n";
        return 2;
    }
    const juce::File root = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // Expects an absolute path, as juce::File is built from it directly, while the first argument
    // may be relative to the working directory.
    const juce::File fonts(argc > 2 ? juce::String(argv[2]) : juce::String("/usr/share/fonts/truetype/dejavu"));

    auto loadTypeface = [&fonts](const char* name) -> juce::Typeface::Ptr
    {
        juce::MemoryBlock data;
        const auto file = fonts.getChildFile(name);
        if (!file.loadFileAsData(data) || data.getSize() == 0)
        {
            std::cerr << "editor_artwork: cannot read " << file.getFullPathName() << "\n";
            return nullptr;
        }
        return juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    };
    artwork::Context context;
    context.regular = loadTypeface("DejaVuSans.ttf");
    context.bold = loadTypeface("DejaVuSans-Bold.ttf");
    // Checked only after both loads, so one run reports both fonts if both are missing.
    if (context.regular == nullptr || context.bold == nullptr)
        return 1;

    bool ok = artwork::copyFonts(root, fonts);
    // The call stands left of && so that drawing still runs when the font copy has failed.
    ok = artwork::drawAll(root, context) && ok;
    // Drops the typeface references before JUCE's shutdown objects are deleted on the next line.
    context = {};
    juce::DeletedAtShutdown::deleteAll(); // the glyph caches
    return ok ? 0 : 1;
}
