#pragma once

#include <JuceHeader.h>

// The process-wide default look-and-feel while editors of the plugin are open. Every
// instance of the plugin in a host process has its own editor with its own default look
// (all alike); the framework has one default for the whole process. The default is the
// look of the editor opened last among those still open, and goes back to the framework's
// own only when the last editor closes: closing one editor never changes how another one
// draws. Message thread only (editors are built and deleted there).
class KyDefaultLook
{
public:
    // Makes look the default; it stays registered until leave.
    static void enter (juce::LookAndFeel& look);

    // Unregisters look before it is destroyed. When it was the default, the look of the
    // latest editor still open takes its place, or the framework's own when none is left.
    static void leave (juce::LookAndFeel& look);

private:
    static void makeDefault (juce::LookAndFeel* look);
};
