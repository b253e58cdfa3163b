#include <gtest/gtest.h>
#include "VstHost.h"
#include <cmath>

using vsthost::Host;

TEST (VstModule, ReportsItsIdentity)
{
    Host host (KYZAN_VST_MODULE);
    auto* e = host.effect;

    EXPECT_EQ (host.getString (effGetEffectName), "KY-ZAN_vell");
    EXPECT_EQ (host.getString (effGetProductString), "KY-ZAN_vell");
    EXPECT_EQ (host.getString (effGetVendorString), "Tesmaro");
    EXPECT_EQ (e->uniqueID, CCONST ('K', 'w', '4', 'n'));
    EXPECT_EQ (e->version, 0x01000002);
    EXPECT_EQ (host.dispatch (effGetVendorVersion), 20);
    EXPECT_EQ (host.dispatch (effGetPlugCategory), kPlugCategSynth);
    EXPECT_TRUE (e->flags & effFlagsIsSynth);
    EXPECT_TRUE (e->flags & effFlagsHasEditor);
    EXPECT_TRUE (e->flags & effFlagsCanReplacing);
    EXPECT_TRUE (e->flags & effFlagsProgramChunks);
    EXPECT_FALSE (e->flags & effFlagsCanDoubleReplacing);
    EXPECT_EQ (e->numInputs, 0);
    EXPECT_EQ (e->numOutputs, 2);
    EXPECT_EQ (e->numPrograms, 1);
    EXPECT_NE (e->processReplacing, nullptr);

    // One stereo pair: both pins active, the left one marks the start of the pair.
    const char* const pinNames[] = { "Output L", "Output R" };
    const int pinFlags[] = { vsthost::pinIsActive | vsthost::pinIsStereo, vsthost::pinIsActive };
    for (int pin = 0; pin < 2; ++pin)
    {
        // A host hands over the SDK's pin record, which ends in 48 spare bytes that the
        // fst header leaves out; the plugin writes the short label's terminator into them.
        struct { VstPinProperties props; char spare[48]; } record {};
        EXPECT_EQ (host.dispatch (effGetOutputProperties, pin, 0, &record.props), 1);
        EXPECT_STREQ (record.props.label, pinNames[pin]);
        EXPECT_EQ (record.props.flags, pinFlags[pin]) << pinNames[pin];
    }
}

TEST (VstModule, AnswersTheTailQueryWithTheLongestTail)
{
    // The sequencer plays on without input: the tail is endless, which the client reports
    // as the largest 32-bit sample count at any rate.
    for (const double rate : { 44100.0, 192000.0 })
    {
        Host host (KYZAN_VST_MODULE);
        host.start (rate, 512);
        EXPECT_EQ (host.dispatch (vsthost::opcodeGetTailSize), 2147483647) << rate;
    }
}

TEST (VstModule, AnswersCapabilityQueries)
{
    Host host (KYZAN_VST_MODULE);
    for (const char* yes : { "receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent",
                             "receiveVstTimeInfo", "conformsToWindowRules", "supportsViewDpiScaling", "bypass" })
        EXPECT_EQ (host.canDo (yes), 1) << yes;
}

TEST (VstModule, ListsAllParametersUnautomatableWithTexts)
{
    Host host (KYZAN_VST_MODULE);
    ASSERT_EQ (host.effect->numParams, 1439);

    const std::pair<int, const char*> names[] = {
        { 0, "Trk1 Master Chainer" }, { 41, "Trk1 Blk1 Velo1" }, { 421, "Trk3 OutNote" },
        { 1137, "ChainerSeq Wndw Select" }, { 1143, "BC1Step1" }, { 1436, "Swing OnOff 8" },
        { 1438, "MSlider RndRange" },
    };
    for (const auto& [index, name] : names)
        EXPECT_EQ (host.getString (effGetParamName, index), name) << index;

    for (int i = 0; i < 1439; ++i)
    {
        EXPECT_EQ (host.dispatch (effCanBeAutomated, i), 0) << i;
        EXPECT_FALSE (host.getString (effGetParamDisplay, i).empty()) << i;
        EXPECT_FALSE (host.getString (effGetParamName, i).empty()) << i;
    }

    // The host sees normalised values: output note of track 3 defaults to 39 of 127.
    EXPECT_NEAR (host.effect->getParameter (host.effect, 421), 39.0f / 127.0f, 1e-6f);
}

TEST (VstModule, DiscardsIncomingMidiAndStaysSilent)
{
    Host host (KYZAN_VST_MODULE);
    host.start (44100.0, 512);
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTempoValid | kVstPpqPosValid;

    for (int block = 0; block < 8; ++block)
    {
        host.sendMidi ({ { 0, { 0x90, 60, 100 } }, { 100, { 0x80, 60, 0 } } });
        auto outs = host.process (512);
        for (auto& channel : outs)
            for (float sample : channel)
                ASSERT_EQ (sample, 0.0f);
    }
    EXPECT_TRUE (host.received.empty());
}

// A host that goes on processing after it suspended the effect (effMainsChanged 0) gets
// silence, and plays again once it resumes it.
TEST (VstModule, ProcessingASuspendedEffectGivesSilence)
{
    Host host (vsthost::moduleUnderTest (KYZAN_VST_MODULE));
    host.start (44100.0, 512);
    host.timeInfo.tempo = 120.0;
    host.timeInfo.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    host.effect->setParameter (host.effect, 3, 1.0f); // track 1's first step on
    for (int block = 0; block < 4; ++block)
        host.process (512);

    for (const int mains : { 0, 1 })
    {
        host.dispatch (effMainsChanged, 0, mains);
        for (int block = 0; block < 8; ++block)
            for (auto& channel : host.process (512))
                for (float sample : channel)
                    ASSERT_EQ (sample, 0.0f);
    }
}
