/*
 * Fills four parallel tables, indexed alike, with each parameter's ID, display name, range
 * starting at 0 and default. The constructor sets each track's base index; makeMyParamProfiles,
 * which needs those bases, then writes each track's entries, the globals, each chainer's entries
 * and swing, all through setEntry so the tables stay aligned.
 */
#include "KyZAN_ParamProfile.h"

KyZAN_ParamProfile::KyZAN_ParamProfile()
{
    for (int t = 0; t < numTracks; ++t)
        trkParamBase_[t] = paramsPerTrack * t;
}

// Interval 1 steps a range 0..rangeEnd into whole values (rangeEnd 7 gives eight choices);
// interval 0 leaves it continuous.
void KyZAN_ParamProfile::setEntry (int index, const juce::String& id, const juce::String& name,
                                   float rangeEnd, float interval, float defaultValue)
{
    paramIds_.set (index, id);
    paramNames_.set (index, name);
    paramRanges_.set (index, juce::NormalisableRange<float> (0.0f, rangeEnd, interval));
    paramDefaults_.set (index, defaultValue);
}

void KyZAN_ParamProfile::makeMyParamProfiles()
{
    // Sized before any set, so entries written out of index order land at their own index.
    paramIds_.resize (numParams);
    paramNames_.resize (numParams);
    paramRanges_.resize (numParams);
    paramDefaults_.resize (numParams);

    static constexpr float masterChainerDefaults[numTracks] = { 0, 1, 2, 0, 0, 0, 0, 0 };
    static constexpr float outNoteDefaults[numTracks] = { 36, 38, 39, 42, 44, 41, 43, 45 };

    for (int t = 0; t < numTracks; ++t)
    {
        const int b = trkParamBase_[t];
        const juce::String T (t + 1);
        const juce::String trk = "trk" + T;
        const juce::String trkName = "Trk" + T;

        setEntry (b, trk + "_mc", trkName + " Master Chainer", 7, 1, masterChainerDefaults[t]);

        // Block blk takes b + 10*blk + 1 to b + 10*blk + 10: direction, size, then eight steps, so
        // the four blocks fill b+1..b+40 after the master chainer at b.
        for (int blk = 0; blk < 4; ++blk)
        {
            const juce::String stem = "t" + T + "_b" + juce::String (blk + 1);
            const juce::String name = trkName + " Blk" + juce::String (blk + 1);
            const int blockBase = b + 10 * blk;

            setEntry (blockBase + 1, stem + "_dir", name + " Dir", 2, 1, 0);
            setEntry (blockBase + 2, stem + "_siz", name + " Size", 7, 1, 3);

            for (int s = 0; s < 8; ++s)
            {
                const juce::String S (s + 1);
                // Lanes start at b+41, 24 per block: velocity, probability at +8, shift at +16;
                // e.g. block 3 step 5 gives velocity b+93, probability b+101, shift b+109, and
                // block 4 step 8 ends at b+136.
                const int laneBase = b + 41 + 24 * blk + s;
                setEntry (blockBase + 3 + s, stem + "_stp" + S, name + " Step" + S, 1, 1, 0);
                setEntry (laneBase,          stem + "_v" + S, name + " Velo" + S, 1, 0, 0.79f);
                setEntry (laneBase + 8,      stem + "_p" + S, name + " Prob" + S, 1, 0, 1);
                setEntry (laneBase + 16,     stem + "_s" + S, name + " Shift" + S, 1, 0, 0);
            }
        }

        // The track's last five entries follow the lanes at b+137..b+141.
        setEntry (b + 137, trk + "_nt", trkName + " OutNote", 127, 1, outNoteDefaults[t]);
        setEntry (b + 138, trk + "_ch", trkName + " Midi CH", 15, 1, 0);
        setEntry (b + 139, trk + "_mt", trkName + " Mute", 1, 1, 0);
        setEntry (b + 140, trk + "_sl", trkName + " Solo", 1, 1, 0);
        setEntry (b + 141, trk + "_ss", trkName + " Snapshot", 7, 1, 0);
    }

    setEntry (1136, "msldr_trk", "MSlider TrkSelect", 7, 1, 0);
    setEntry (1137, "msldr_wndw", "ChainerSeq Wndw Select", 2, 1, 0);
    setEntry (1138, "bclfo_select", "dummy", 2, 1, 0);
    setEntry (1139, "bc_sel", "BC Unit Select", 7, 1, 0);

    for (int n = 0; n < numChainers; ++n)
    {
        // Each chainer fills entries c..c+35: direction, speed, size, 32 steps at c+3..c+34,
        // snapshot at c+35.
        const int c = firstChainerIndex + paramsPerChainer * n;
        const juce::String N (n + 1);
        const juce::String bc = "bc" + N;
        const juce::String bcName = "BC" + N;

        setEntry (c,     bc + "_dir", bcName + " SeqDir", 4, 1, 0);
        setEntry (c + 1, bc + "_spd", bcName + " Speed", 3, 1, 1);
        setEntry (c + 2, bc + "_siz", bcName + " Step Size", 31, 1, 3);

        // Step defaults cycle 0, 1, 2, 3 along the 32 steps.
        for (int j = 0; j < 32; ++j)
            setEntry (c + 3 + j, bc + "_stp" + juce::String (j + 1),
                      bcName + "Step" + juce::String (j + 1), 3, 1, (float) (j % 4));

        setEntry (c + 35, bc + "_ss", bcName + " Snapshot", 7, 1, 0);
    }

    setEntry (swingAmountIndex, "swg_amt", "Swing Amount", 1, 0, 0);

    for (int t = 0; t < numTracks; ++t)
        setEntry (swingAmountIndex + 1 + t, "swg_onoff" + juce::String (t + 1),
                  "Swing OnOff " + juce::String (t + 1), 1, 1, 1);

    setEntry (globalTrackSnapshotIndex, "g_trk_snap", "Global Track Snapshot", 7, 0, 0);
    setEntry (randomRangeIndex, "msldr_rndrange", "MSlider RndRange", 1, 0, 1);
}
