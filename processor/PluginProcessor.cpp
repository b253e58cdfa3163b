#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "KyStateFormat.h"
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

KyzanvellAudioProcessor::KyzanvellAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The handlers, by table index, before the first parameter reaches the listener.
    routes_.assign ((size_t) KyZAN_ParamProfile::numParams, {});
    const auto route = [this] (const juce::String& id, ParamRoute r, int unit, int switches)
    {
        if (const int index = paramProfile_->paramIds_.indexOf (id); index >= 0)
        {
            routes_[(size_t) index] = { r, unit, switches };
            if (switches >= 0)
                selectorOf_[(size_t) switches] = index;
        }
    };
    for (int i = 0; i < 8; ++i)
    {
        route ("trk" + juce::String (i + 1) + "_sl", ParamRoute::solo, i, -1);
        route ("trk" + juce::String (i + 1) + "_ss", ParamRoute::trkSnapshot, i, i);
        route ("bc" + juce::String (i + 1) + "_ss", ParamRoute::bcSnapshot, i, 8 + i);
    }
    route ("msldr_rndrange", ParamRoute::randomRange, 0, -1);
    route ("g_trk_snap", ParamRoute::globalSnapshot, 0, globalSnapshotUnit);

    overflowWrites_.reserve ((size_t) KyZAN_ParamProfile::numParams);
    taker_ = std::make_unique<KyThreadWaker> ([this] { runTakeIn(); });

    engine_ = std::make_unique<KyZAN_MainEngine>();
    engine_->useInternalBpm_ = false;
    isReady_ = false;

    {
        const ScopedModelLock lock (*this);
        // The undo history is the model's own (its holder records each change): the
        // parameter state keeps its tree without one.
        apvts_ = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr);
        makeMyParamState();
    }

    for (int unit = 0; unit < numSnapshotUnits; ++unit)
        for (const int index : snapshotUnitIndexes (unit))
            routes_[(size_t) index].valueOf = unit;
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i) // what the host reads when it loads the effect
        records_[(size_t) i].heard = KyParamRecord::heardAs (0, parameter (i)->getValue());
    engine_->paramIds_ = paramIdentifiers_;
    engine_->numTrkSnapshotParams_ = numTrkSnapshotParams_;
    engine_->numBcSnapshotParams_ = numBcSnapshotParams_;
    engine_->paramRangeEnds_ = paramRangeEnds_;

    isReady_ = true;

    if (juce::PluginHostType().isCubase())
        engine_->hostIsCubase_ = true;

    loadSettingFile();

    KyHostWriteTarget::noteCreated (this);
}

KyzanvellAudioProcessor::~KyzanvellAudioProcessor()
{
    // Nothing is recorded or taken in from here on; the taking thread has ended before its
    // waker goes with the other members.
    isReady_ = false;
    taker_->stop();

    juce::MultiTimer::stopTimer (presetModifiedTimerId);

    if (! settingsSaved_)
        updateAndSaveSettingFile();

    engine_.reset();

    // The parameter state listens to the parameters: it goes while they still exist.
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
        engine_->processBlock (midiMessages, numSamples, false);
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

void KyzanvellAudioProcessor::writeState (std::vector<char>& into)
{
    juce::MemoryBlock state;
    getStateInformation (state);
    const auto* bytes = static_cast<const char*> (state.getData());
    into.assign (bytes, bytes + state.getSize());
}

void KyzanvellAudioProcessor::effectClosing()
{
    // Here the close may wait for the settings file: the framework's client then deletes
    // the processor holding the message manager's lock, which every editor needs.
    if (! std::exchange (settingsSaved_, true))
        updateAndSaveSettingFile();
}

void KyzanvellAudioProcessor::valueTaken (int index, float rangeValue)
{
    // An undo or redo marks nothing: its writes are a step of the history already.
    if (! isUndoingOrRedoing() && ! isLoadingState_ && isReady_)
        juce::MultiTimer::startTimer (presetModifiedTimerId, 300);

    runHandler (index, rangeValue);
}

void KyzanvellAudioProcessor::runHandler (int index, float rangeValue)
{
    if (index < 0 || index >= (int) routes_.size())
        return;

    const auto entry = routes_[(size_t) index];

    switch (entry.route)
    {
        case ParamRoute::solo:           soloHandler (entry.unit, rangeValue); break;
        case ParamRoute::trkSnapshot:    changeTrkSnapshot (entry.unit, snapshotNumber (rangeValue)); break;
        case ParamRoute::bcSnapshot:     changeBcSnapshot (entry.unit, snapshotNumber (rangeValue)); break;
        case ParamRoute::randomRange:    rndRange_ = rangeValue; break;
        case ParamRoute::globalSnapshot: changeGlobalTrkSnapshot (rangeValue); break;
        case ParamRoute::none:           break;
    }

    // An undo or redo that moves a snapshot selection reaches the engine in the history's
    // order, so values may land in the engine's other snapshot: realign it afterwards.
    if (isSelector (index) && isUndoingOrRedoing())
        realignEngine();
}

void KyzanvellAudioProcessor::reloadEngineFromModel()
{
    if (engine_ == nullptr)
        return;

    // Copies taken now under the model lock: nothing replaces them while the engine reads
    // them, and they hold every edit made up to now.
    storeLiveValuesInSnapshots();
    engine_->snapshotTrkTree_ = KyStateFormat::numericCopy (snapshotTrkTree_);
    engine_->snapshotBcTree_ = KyStateFormat::numericCopy (snapshotBcTree_);
    engine_->updateSnapshotState();
}

void KyzanvellAudioProcessor::timerCallback (int timerID)
{
    if (timerID != presetModifiedTimerId)
        return;

    // The preset name is model state: the timer comes back while another thread holds it.
    const ScopedModelLock lock (*this, true);
    if (! lock.isLocked())
    {
        juce::MultiTimer::startTimer (timerID, retryIntervalMs);
        return;
    }

    juce::MultiTimer::stopTimer (presetModifiedTimerId);
    const auto name = presetName_.toString();
    if (! name.containsChar ('*'))
        presetName_ = name + "*";
}

void KyzanvellAudioProcessor::loadTrkOutNoteSet (const int& set)
{
    const ScopedModelLock lock (*this);
    if (set < 0 || set >= 8)
        return;

    for (int t = 0; t < 8; ++t)
        setValueToValueTree (trkOutNoteParamIndex_[t], (float) trkOutNoteSets_[set][t] / 127.0f);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KyzanvellAudioProcessor();
}
