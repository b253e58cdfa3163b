// The framework's VST2 client, compiled here instead of from its module with its exported
// entry points renamed: the module's own entry points (KyVst2Entry.cpp) create every
// effect through it and see the host's calls first.
//
// The client exports its entry point twice, as "VSTPluginMain" and, through an assembler
// label, as "main": the label is taken out. The one framework header with inline assembly
// (the core module's byte order) is included first, as the client itself does.
#include <juce_core/juce_core.h>

#define VSTPluginMain kyJuceVSTPluginMain
#define main_plugin kyJuceMainPlugin
#define asm(label)
#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>
#undef asm
#undef main_plugin
#undef VSTPluginMain
