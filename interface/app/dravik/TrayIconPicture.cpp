// Draws the tray icon's picture, a white "D" on a transparent square, at build time:
//   dravik_trayicon OUT_PNG
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: dravik_trayicon OUT_PNG\n";
        return 2;
    }
    // Fonts and the message thread's events are shut down with the program, not leaked at exit.
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    juce::Image image(juce::Image::ARGB, 32, 32, true);
    {
        juce::Graphics g(image);
        juce::Path d;
        d.startNewSubPath(8.0f, 5.0f);
        d.lineTo(15.0f, 5.0f);
        d.cubicTo(30.0f, 5.0f, 30.0f, 27.0f, 15.0f, 27.0f);
        d.lineTo(8.0f, 27.0f);
        d.closeSubPath();
        g.setColour(juce::Colours::white);
        g.strokePath(d, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    const juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
