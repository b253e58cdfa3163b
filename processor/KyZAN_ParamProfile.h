#pragma once

#include <JuceHeader.h>

// The plugin's parameter table: id, display name, range and default of each of the
// 1439 parameters. The position of an entry is the parameter index used everywhere
// (host index, write road, snapshot bases). Filled once, then only read.
class KyZAN_ParamProfile
{
public:
    static constexpr int numParams = 1439;
    static constexpr int numTracks = 8;
    static constexpr int numChainers = 8;
    static constexpr int paramsPerTrack = 142;
    static constexpr int paramsPerChainer = 36;
    static constexpr int firstViewSelectorIndex = 1136;
    static constexpr int firstChainerIndex = 1140;
    static constexpr int swingAmountIndex = 1428;
    static constexpr int globalTrackSnapshotIndex = 1437;
    static constexpr int randomRangeIndex = 1438;

    KyZAN_ParamProfile();
    ~KyZAN_ParamProfile() = default;

    // Fills (or rebuilds) the four parallel arrays with exactly 1439 entries.
    void makeMyParamProfiles();

    juce::Array<juce::String> paramIds_;
    juce::Array<juce::String> paramNames_;
    juce::Array<juce::NormalisableRange<float>> paramRanges_;
    juce::Array<float> paramDefaults_;
    int trkParamBase_[numTracks];

private:
    void setEntry (int index, const juce::String& id, const juce::String& name,
                   float rangeEnd, float interval, float defaultValue);

    JUCE_DECLARE_NON_COPYABLE (KyZAN_ParamProfile)
};
