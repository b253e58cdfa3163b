/*
 * Tests the processor's parameter model and what it answers a host. Checks that every table entry
 * is registered as a non-automatable parameter at its default, and that the snapshot trees have
 * their shape with normalised default values. Follows setValueToValueTree through the parameter
 * listeners and the undo manager. Checks the fixed host answers, which bus layouts are accepted,
 * that processBlock leaves silence and no MIDI, and that destroying a processor right after an
 * edit leaves no running threads behind. RecordingListener and snapValue are local helpers for
 * these checks.
 */
#include <gtest/gtest.h>
#include "PluginProcessor.h"
#include "TestHelpers.h"

namespace
{
// Stores each parameter callback as (id, value) in arrival order, so a test can count writes and
// see whether they happened synchronously.
struct RecordingListener : juce::AudioProcessorValueTreeState::Listener
{
    std::vector<std::pair<juce::String, float>> calls;
    void parameterChanged (const juce::String& id, float value) override { calls.emplace_back (id, value); }
};

// unit names a child such as "trk2" or "bcunit3"; snap is 1-based, so 5 reads the node "snap5".
double snapValue (const juce::ValueTree& tree, const juce::String& unit, int snap, const juce::String& id)
{
    return (double) tree.getChildWithName (unit).getChildWithName ("snap" + juce::String (snap)).getProperty (id);
}
} // namespace

TEST (ParameterModel, RegistersEveryTableEntryAsAHostParameter)
{
    KyzanvellAudioProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 1439);
    ASSERT_EQ (p.paramIds_.size(), 1439);

    for (int i = 0; i < params.size(); ++i)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->paramID, p.paramProfile_->paramIds_[i]) << i;
        EXPECT_EQ (param->getName (64), p.paramProfile_->paramNames_[i]) << i;
        EXPECT_EQ (param->getLabel(), p.paramProfile_->paramNames_[i]) << i;
        EXPECT_FALSE (param->isAutomatable()) << i;
        EXPECT_FALSE (param->isMetaParameter()) << i;
        EXPECT_FALSE (param->isDiscrete()) << i;
        EXPECT_EQ (p.paramIds_[i], param->paramID);
        // The normalised value converted back to the plain range must equal the table default, for
        // example 0.79 for a velocity whose range ends at 1.
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (param->getValue()), p.paramProfile_->paramDefaults_[i]) << i;
    }
    EXPECT_EQ (p.apvts_->state.getType().toString(), "KYZANVELL");
    EXPECT_TRUE (p.isReady_);
}

TEST (ParameterModel, SnapshotTreesHaveTheirShapeAndDefaults)
{
    KyzanvellAudioProcessor p;

    ASSERT_EQ (p.snapshotTrkTree_.getType().toString(), "snapshot_trk");
    ASSERT_EQ (p.snapshotTrkTree_.getNumChildren(), 8);
    for (int t = 0; t < 8; ++t)
    {
        auto trk = p.snapshotTrkTree_.getChild (t);
        EXPECT_EQ (trk.getType().toString(), "trk" + juce::String (t + 1));
        ASSERT_EQ (trk.getNumChildren(), 8);
        for (int s = 0; s < 8; ++s)
        {
            EXPECT_EQ (trk.getChild (s).getType().toString(), "snap" + juce::String (s + 1));
            // A track snapshot stores only the track's first 137 indexes (0 to 136). The note,
            // channel, mute, solo and selector at 137 to 141 are not per snapshot.
            ASSERT_EQ (trk.getChild (s).getNumProperties(), 137);
            // Properties follow table order.
            EXPECT_EQ (trk.getChild (s).getPropertyName (0).toString(), p.paramIds_[142 * t]);
            EXPECT_EQ (trk.getChild (s).getPropertyName (136).toString(), p.paramIds_[142 * t + 136]);
        }
    }

    EXPECT_EQ (snapValue (p.snapshotTrkTree_, "trk2", 5, "t2_b1_v3"), (double) 0.79f);
    EXPECT_EQ (snapValue (p.snapshotTrkTree_, "trk2", 5, "t2_b1_p3"), 1.0);
    // Snapshot values are normalised: trk2_mc's default of 1 over a range of 7 is stored as 1/7,
    // and bc3_stp2's default of 1 over a range of 3 as 1/3.
    EXPECT_EQ (snapValue (p.snapshotTrkTree_, "trk2", 5, "trk2_mc"), (double) (1.0f / 7.0f));

    ASSERT_EQ (p.snapshotBcTree_.getType().toString(), "snapshot_bc");
    ASSERT_EQ (p.snapshotBcTree_.getNumChildren(), 8);
    auto bc3 = p.snapshotBcTree_.getChild (2);
    EXPECT_EQ (bc3.getType().toString(), "bcunit3");
    // 35 properties are the chainer's direction, speed, size and 32 steps. Its selector at c + 35
    // is not stored in its own snapshots.
    EXPECT_EQ (bc3.getChild (0).getNumProperties(), 35);
    EXPECT_EQ (snapValue (p.snapshotBcTree_, "bcunit3", 1, "bc3_stp2"), (double) (1.0f / 3.0f));

    ASSERT_EQ (p.snapshotGtrkTree_.getType().toString(), "snapshot_gtrk");
    ASSERT_EQ (p.snapshotGtrkTree_.getNumChildren(), 8);
    for (int s = 0; s < 8; ++s)
    {
        auto snap = p.snapshotGtrkTree_.getChild (s);
        EXPECT_EQ (snap.getType().toString(), "snap" + juce::String (s + 1));
        // Each global snapshot holds one selector value per track, all starting at 0.
        ASSERT_EQ (snap.getNumProperties(), 8);
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ ((double) snap.getProperty ("trk" + juce::String (t + 1) + "_ss"), 0.0);
    }
}

TEST (ParameterModel, SetValueToValueTreeWritesThroughTheListenerChain)
{
    KyzanvellAudioProcessor p;
    RecordingListener listener;
    p.apvts_->addParameterListener ("t1_b1_v1", &listener);
    p.apvts_->addParameterListener ("trk1_nt", &listener);

    // Index 41 is t1_b1_v1. The listener must already have fired when the call returns, with the
    // normalised value 0.5.
    p.setValueToValueTree (41, 0.5f);
    ASSERT_EQ (listener.calls.size(), 1u); // done before the call returned
    EXPECT_EQ (listener.calls[0].first, "t1_b1_v1");
    EXPECT_FLOAT_EQ (listener.calls[0].second, 0.5f);
    EXPECT_FLOAT_EQ (p.apvts_->getRawParameterValue ("t1_b1_v1")->load(), 0.5f);

    p.setValueToValueTree (137, 1.0f);
    // Index 137 is trk1_nt: normalised 1.0 becomes the plain value 127 at the top of its 0 to 127
    // range.
    EXPECT_FLOAT_EQ (p.apvts_->getRawParameterValue ("trk1_nt")->load(), 127.0f);
    ASSERT_EQ (listener.calls.size(), 2u);

    // The same value again writes nothing and records no undo step.
    p.undoManager_->clearUndoHistory();
    // A write equal to the current value must neither notify nor add to the cleared undo history.
    p.setValueToValueTree (137, 1.0f);
    EXPECT_EQ (listener.calls.size(), 2u);
    EXPECT_FALSE (p.undoManager_->canUndo());

    // Indexes outside the table are ignored.
    p.setValueToValueTree (-1, 1.0f);
    // -1 and 1439 lie just outside the 0 to 1438 table and must be dropped without a callback.
    p.setValueToValueTree (1439, 1.0f);
    EXPECT_EQ (listener.calls.size(), 2u);

    // A real write is undoable.
    p.setValueToValueTree (41, 0.25f);
    EXPECT_TRUE (p.undoManager_->canUndo());
    // Undo returns t1_b1_v1 from 0.25 to the 0.5 written earlier, so the write was recorded as an
    // undoable change.
    p.undoManager_->undo();
    EXPECT_FLOAT_EQ (p.apvts_->getRawParameterValue ("t1_b1_v1")->load(), 0.5f);

    p.apvts_->removeParameterListener ("t1_b1_v1", &listener);
    p.apvts_->removeParameterListener ("trk1_nt", &listener);
}

TEST (HostFacingProcessor, AnswersTheHost)
{
    KyzanvellAudioProcessor p;
    EXPECT_EQ (p.getName(), "KY-ZAN_vell");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    // With a single program, asking for program 3 leaves the current program at 0, and any other
    // index has an empty name.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (5).isEmpty());
    EXPECT_TRUE (std::isinf (p.getTailLengthSeconds()));
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (HostFacingProcessor, BusLayoutsNeedAMonoOrStereoMainOutput)
{
    using Set = juce::AudioChannelSet;
    // hasOut false means the layout has no output bus at all. The disabled-output row with hasOut
    // true adds a disabled main bus instead. The input never decides the result, while the output
    // must be mono or stereo.
    struct Case { Set in, out; bool hasOut, supported; };
    const Case cases[] = {
        { Set::disabled(), Set::stereo(), true, true },
        { Set::disabled(), Set::mono(), true, true },
        { Set::stereo(), Set::stereo(), true, true },
        { Set::create5point1(), Set::mono(), true, true },
        { Set::disabled(), Set::create5point1(), true, false },
        { Set::disabled(), Set::disabled(), true, false },
        { Set::stereo(), Set::disabled(), false, false },
    };

    KyzanvellAudioProcessor p;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // A disabled input is left out of the layout rather than added as a disabled bus.
        if (! c.in.isDisabled())
            layout.inputBuses.add (c.in);
        if (c.hasOut)
            layout.outputBuses.add (c.out);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (HostFacingProcessor, DiscardsIncomingMidiAndOutputsSilence)
{
    KyzanvellAudioProcessor p;
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.currentSampleRate_, 44100.0f);

    // The zero-length pass puts both events at sample 0, since there is no last sample to place
    // the note-off on.
    for (const int numSamples : { 512, 0 })
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, 0.5f);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), numSamples > 0 ? numSamples - 1 : 0);

        p.processBlock (buffer, midi);

        // Incoming MIDI is cleared and the preset 0.5 samples are overwritten with zeros in every
        // channel.
        EXPECT_TRUE (midi.isEmpty()) << numSamples;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, numSamples), 0.0f);
    }
    EXPECT_TRUE (p.playHeadHandedOver_);
}

TEST (HostFacingProcessor, DestructionRightAfterAChangeIsClean)
{
    juce::MemoryBlock chunk;
    {
        KyzanvellAudioProcessor source;
        source.setValueToValueTree (41, 0.5f);
        source.getStateInformation (chunk);
        // Pumping here lets the framework's shared timer thread start before the baseline count,
        // so it is not counted as a leftover later.
        kytest::pumpMessages (20); // the framework's shared timer thread starts here
    }
    const int threadsBefore = kytest::threadCount();

    for (int i = 0; i < 3; ++i)
    {
        auto p = std::make_unique<KyzanvellAudioProcessor>();
        p->setStateInformation (chunk.getData(), (int) chunk.getSize());
        // The value differs on each pass (0, 0.1, 0.2) from the loaded 0.5, so every pass makes a
        // real change and starts the timers.
        p->setValueToValueTree (41, 0.1f * (float) i);
        // The teardown meets the preset-name timer before its first tick and the engine's
        // realignment possibly before it ran.
        ASSERT_TRUE (p->juce::MultiTimer::isTimerRunning (KyzanvellAudioProcessor::presetModifiedTimerId));
        // Destroys the processor while the preset-modified timer is still running.
        p.reset();
    }

    // Past every first tick (the longest is 300 ms): a late callback into a freed instance
    // would run inside this test (the sanitizer pass reports it), and no thread is left.
    kytest::pumpMessages (400);
    // Threads may take a while to finish, so the count is polled for up to 2000 ms before it must
    // be back at the baseline.
    EXPECT_TRUE (kytest::pumpUntil ([&] { return kytest::threadCount() <= threadsBefore; }, 2000))
        << kytest::threadCount() << " threads, " << threadsBefore << " before";
}
