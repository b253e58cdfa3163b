#include "PluginProcessor.h"
#include "PluginEditor.h"
#include <limits>
#include <unordered_map>

KyzanvellAudioProcessor::KyzanvellAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    engine_ = std::make_unique<KyZAN_MainEngine>();
    engine_->useInternalBpm_ = false;
    isReady_ = false;

    apvts_ = std::make_unique<juce::AudioProcessorValueTreeState> (*this, undoManager_.get());
    makeMyParamState();

    engine_->paramIds_.clear();
    for (const auto& id : paramProfile_->paramIds_)
        engine_->paramIds_.add (id);
    engine_->numTrkSnapshotParams_ = numTrkSnapshotParams_;
    engine_->numBcSnapshotParams_ = numBcSnapshotParams_;
    engine_->paramRangeEnds_ = paramRangeEnds_;

    isReady_ = true;

    if (juce::PluginHostType().isCubase())
        engine_->hostIsCubase_ = true;

    loadSettingFile();
}

KyzanvellAudioProcessor::~KyzanvellAudioProcessor()
{
    juce::MultiTimer::stopTimer (0);
    juce::MultiTimer::stopTimer (3);
    juce::HighResolutionTimer::stopTimer();

    updateAndSaveSettingFile();

    engine_.reset();

    // The parameter state refers to the undo manager and listens to the parameters:
    // take it down while both still exist.
    apvts_.reset();
}

void KyzanvellAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate_ = (float) sampleRate;

    if (engine_ != nullptr)
        engine_->prepareToPlay ((double) currentSampleRate_, maximumExpectedSamplesPerBlock);
}

void KyzanvellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    if (! playHeadHandedOver_)
    {
        playHeadHandedOver_ = true;
        if (engine_ != nullptr)
            engine_->setPlayHead (getPlayHead());
    }

    midiMessages.clear();
    buffer.clear();

    // The engine writes its events straight into the emptied host buffer: the host receives
    // exactly what the engine wrote, without a copy through a buffer of our own.
    const int numSamples = buffer.getNumSamples();

    if (numSamples > 0 && engine_ != nullptr)
    {
        const juce::ScopedLock lock (engineLock_);
        engine_->processBlock (midiMessages, numSamples, false);
    }
}

double KyzanvellAudioProcessor::getTailLengthSeconds() const
{
    // An endless tail; the largest finite double would overflow the VST2 client's
    // conversion to samples, infinity is mapped to its own maximum.
    return std::numeric_limits<double>::infinity();
}

juce::AudioProcessorEditor* KyzanvellAudioProcessor::createEditor()
{
    return new KyzanvellAudioProcessorEditor (*this);
}

bool KyzanvellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return KyProcBase::isMainOutputMonoOrStereo (layouts);
}

namespace
{
enum class ParamRoute { none, solo, trkSnapshot, bcSnapshot, randomRange, globalSnapshot };

struct RouteEntry
{
    ParamRoute route = ParamRoute::none;
    int unit = 0;
};

// The ids that select a handler, compared as whole strings, letter case included.
const std::unordered_map<juce::String, RouteEntry>& routeTable()
{
    static const auto table = []
    {
        std::unordered_map<juce::String, RouteEntry> t;
        for (int i = 0; i < 8; ++i)
        {
            const juce::String n (i + 1);
            t["trk" + n + "_sl"] = { ParamRoute::solo, i };
            t["trk" + n + "_ss"] = { ParamRoute::trkSnapshot, i };
            t["bc" + n + "_ss"] = { ParamRoute::bcSnapshot, i };
        }
        t["msldr_rndrange"] = { ParamRoute::randomRange, 0 };
        t["g_trk_snap"] = { ParamRoute::globalSnapshot, 0 };
        return t;
    }();
    return table;
}

// A snapshot number from a selector value: truncated, and never outside 0..7.
int snapshotNumber (float value)
{
    return value >= 0.0f ? (value < 7.0f ? (int) value : 7) : 0;
}
} // namespace

void KyzanvellAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (engine_ != nullptr)
        engine_->parameterChanged (parameterID, newValue);

    const auto& table = routeTable();
    const auto found = table.find (parameterID);
    const auto entry = found != table.end() ? found->second : RouteEntry {};

    switch (entry.route)
    {
        case ParamRoute::solo:           soloHandler (entry.unit, newValue); break;
        case ParamRoute::trkSnapshot:    changeTrkSnapshot (entry.unit, snapshotNumber (newValue)); break;
        case ParamRoute::bcSnapshot:     changeBcSnapshot (entry.unit, snapshotNumber (newValue)); break;
        case ParamRoute::randomRange:    rndRange_ = newValue; break;
        case ParamRoute::globalSnapshot: changeGlobalTrkSnapshot (newValue); break;
        case ParamRoute::none:           break;
    }

    // An undo or redo that moves a snapshot selection reaches the engine in the history's
    // order, so values may land in the engine's other snapshot: realign it afterwards.
    if ((entry.route == ParamRoute::trkSnapshot || entry.route == ParamRoute::bcSnapshot
         || entry.route == ParamRoute::globalSnapshot)
        && isUndoingOrRedoing())
        engineResyncPending_ = true;

    if (! isLoadingState_ && isReady_)
        juce::MultiTimer::startTimer (3, 300);

    juce::MultiTimer::startTimer (0, 60);
}

void KyzanvellAudioProcessor::timerCallback (int timerID)
{
    if (timerID == 0)
    {
        undoManager_->beginNewTransaction();
        juce::MultiTimer::stopTimer (0);

        if (engineResyncPending_.exchange (false))
        {
            storeLiveValuesInSnapshots();
            handSnapshotTreesToEngine();
        }
    }
    else if (timerID == 3)
    {
        juce::MultiTimer::stopTimer (3);
        const auto name = presetName_.toString();
        if (! name.containsChar ('*'))
            presetName_ = name + "*";
    }
}

void KyzanvellAudioProcessor::loadTrkOutNoteSet (const int& set)
{
    if (set < 0 || set >= 8)
        return;

    for (int t = 0; t < 8; ++t)
        setValueToValueTree (trkOutNoteParamIndex_[t], (float) trkOutNoteSets_[set][t] / 127.0f);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KyzanvellAudioProcessor();
}
