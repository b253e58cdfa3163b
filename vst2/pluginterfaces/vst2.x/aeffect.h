#pragma once

// The VST2 headers JUCE's VST2 client is compiled with (the module's VST2 SDK path): the
// fst headers, with values they leave unknown (0, or a placeholder no host sends) set to
// the values hosts use:
// - kVstPinIsActive (bit 0) and kVstPinIsStereo (bit 1) of an output pin's flags: without
//   them a host that pairs pins by their flags sees two mono outputs;
// - effGetTailSize (opcode 52): with the placeholder, a host's tail query never reached the
//   client's handler;
// - audioMasterUpdateDisplay (opcode 42): with the placeholder, the client's notice that the
//   state changed outside the parameters reached no host.
// The client includes this inside its namespace Vst2.

#define kVstPinIsActive kVstPinIsActive_unknownToFst
#define kVstPinIsStereo kVstPinIsStereo_unknownToFst
#define effGetTailSize effGetTailSize_unknownToFst
#define audioMasterUpdateDisplay audioMasterUpdateDisplay_unknownToFst
#include <pluginterfaces/fst/aeffect.h>
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef effGetTailSize
#undef audioMasterUpdateDisplay

constexpr int kVstPinIsActive = 1 << 0;
constexpr int kVstPinIsStereo = 1 << 1;
constexpr int effGetTailSize = 52;
constexpr auto audioMasterUpdateDisplay = static_cast<t_fstHostOpcode> (42);
