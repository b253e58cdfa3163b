/*
 * Checks the processor's snapshot copy and paste for tracks and for chainers. Side hides which
 * arrays and trees are used, so the same cases run on both sides. Each case puts a source on a
 * copied snapshot, gives its live values and its stored node different seeds, and selects the
 * target. It may then move or refill the source before pasting. The expected values come either
 * from the source's live values or from its stored node. The test then checks both the target and
 * the source node, checks that nothing outside the target's block changed, and checks that one
 * undo restores the live values.
 */
#include <gtest/gtest.h>
#include <functional>
#include "ModelTestHelpers.h"

using namespace kymodel;

namespace
{
struct Side
{
    bool isTrack;

    // The first parameter index of the unit's block of snapshot values. The block covers base to
    // base + count () - 1.
    int base (const KyzanvellAudioProcessor& p, int unit) const
    {
        return isTrack ? p.trkSnapshotBaseIndex_[unit] : p.bcSnapshotBaseIndex_[unit];
    }
    int count() const { return isTrack ? 137 : 35; }
    // The index of the parameter that chooses which snapshot the unit is on.
    int selector (const KyzanvellAudioProcessor& p, int unit) const
    {
        return isTrack ? p.trkSnapshotParamIndex_[unit] : p.bcSnapshotParamIndex_[unit];
    }
    juce::ValueTree node (const KyzanvellAudioProcessor& p, int unit, int snapshot) const
    {
        // A stored snapshot is the child named snapName (snapshot) under the unit's child in the
        // side's tree.
        return (isTrack ? p.snapshotTrkTree_ : p.snapshotBcTree_).getChild (unit).getChildWithName (snapName (snapshot));
    }
    void select (KyzanvellAudioProcessor& p, int unit, int snapshot) const
    {
        // Snapshots 0 to 7 map onto the selector's normalised range, so snapshot 5 is 5/7, about
        // 0.714.
        p.setValueToValueTree (selector (p, unit), (float) snapshot / 7.0f);
    }
    void fillLive (KyzanvellAudioProcessor& p, int unit, int seed) const
    {
        // Every value in the unit's block gets a legal value, with seed added to its position to
        // pick it.
        for (int k = 0; k < count(); ++k)
            p.setValueToValueTree (base (p, unit) + k, legalValue (p, base (p, unit) + k, k + seed));
    }
    void paste (KyzanvellAudioProcessor& p, int copyUnit, int copySnap, int pasteUnit, int pasteSnap) const
    {
        if (isTrack)
        {
            // Each comma expression sets both fields of the copy or paste before the handler runs.
            p.copyTrkIndex_ = copyUnit, p.copyTrkSnapshot_ = copySnap;
            p.pasteTrkIndex_ = pasteUnit, p.pasteTrkSnapshot_ = pasteSnap;
            p.handleCopyPasteTrkSnapshot();
            // After the handler the paste request is cleared to -1, but the copy index is kept, so
            // one copy can be pasted again.
            EXPECT_EQ (p.pasteTrkIndex_, -1);
            EXPECT_EQ (p.pasteTrkSnapshot_, -1);
            EXPECT_EQ (p.copyTrkIndex_, copyUnit);
        }
        else
        {
            p.copyBcIndex_ = copyUnit, p.copyBcSnapshot_ = copySnap;
            p.pasteBcIndex_ = pasteUnit, p.pasteBcSnapshot_ = pasteSnap;
            p.handleCopyPasteBcSnapshot();
            EXPECT_EQ (p.pasteBcIndex_, -1);
            EXPECT_EQ (p.pasteBcSnapshot_, -1);
            EXPECT_EQ (p.copyBcIndex_, copyUnit);
        }
    }
};

// Where a case's expected values come from. nothing is for a case with no copy, marked by -1.
enum class Source { sourceLive, storedCopy, nothing };
} // namespace

TEST (SnapshotCopyPaste, PastesTheCopiedSnapshot)
{
    struct Case
    {
        const char* name;
        Side side;
        int copyUnit, copySnap, pasteUnit, pasteSnap;
        std::function<void (KyzanvellAudioProcessor&, const Side&)> arrange; // after the copy, before the paste
        Source source;
    };

    // In "same track after a switch", track 0 copies snapshot 1 and then moves to 5. Because the
    // source is no longer on snapshot 1, the paste must use the stored node, not the live values.
    const Case cases[] = {
        { "other track, source still on the copied snapshot", { true }, 0, 2, 1, 4,
          [] (auto&, auto&) {}, Source::sourceLive },
        { "same track after a switch", { true }, 0, 1, 0, 5,
          [] (auto& p, auto& s) { s.select (p, 0, 5); }, Source::storedCopy },
        { "same track and snapshot: back to the stored values", { true }, 3, 2, 3, 2,
          [] (auto& p, auto& s) { s.fillLive (p, 3, 40); }, Source::storedCopy },
        { "other track after the source moved away", { true }, 0, 2, 6, 0,
          [] (auto& p, auto& s) { s.select (p, 0, 3); s.fillLive (p, 0, 50); }, Source::storedCopy },
        { "chainers", { false }, 0, 0, 2, 7, [] (auto&, auto&) {}, Source::sourceLive },
        { "chainer after the source moved away", { false }, 5, 2, 1, 0,
          [] (auto& p, auto& s) { s.select (p, 5, 6); }, Source::storedCopy },
        { "no copy recorded", { true }, -1, -1, 2, 0, [] (auto&, auto&) {}, Source::nothing },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KyzanvellAudioProcessor p;
        const auto& side = c.side;

        // Source on the copied snapshot with values of its own, the copied node holding
        // different ones; target on the pasted snapshot.
        if (c.copyUnit >= 0)
        {
            side.select (p, c.copyUnit, c.copySnap);
            // The live values use seed 3 and the node uses seed 20, so the expectation shows which
            // of the two the paste read.
            side.fillLive (p, c.copyUnit, 3);
            auto node = side.node (p, c.copyUnit, c.copySnap);
            for (int k = 0; k < side.count(); ++k)
                node.setProperty (p.paramIdentifiers_[(size_t) (side.base (p, c.copyUnit) + k)],
                                  (double) legalValue (p, side.base (p, c.copyUnit) + k, k + 20), nullptr);
        }
        // On the same unit this selection replaces the copy's selection, so the source leaves the
        // copied snapshot unless both snapshots are the same.
        side.select (p, c.pasteUnit, c.pasteSnap);
        if (c.arrange)
            c.arrange (p, side);
        // The setup is closed into its own undo step, so the undo at the end can be compared with
        // the values before the paste.
        closeUndoStep (p);

        const int sourceBase = c.copyUnit >= 0 ? side.base (p, c.copyUnit) : 0;
        const int targetBase = side.base (p, c.pasteUnit);
        std::vector<float> expected;
        if (c.source == Source::sourceLive)
            expected = liveValues (p, sourceBase, side.count());
        else if (c.source == Source::storedCopy)
            expected = nodeValues (p, side.node (p, c.copyUnit, c.copySnap), sourceBase, side.count());
        // Kept so the test can check that pasting elsewhere leaves the copied node unchanged.
        const auto storedCopyBefore = c.copyUnit >= 0 ? nodeValues (p, side.node (p, c.copyUnit, c.copySnap), sourceBase, side.count())
                                                      : std::vector<float>();
        const auto before = allValues (p);
        const auto targetNodeBefore = nodeValues (p, side.node (p, c.pasteUnit, c.pasteSnap), targetBase, side.count());

        side.paste (p, c.copyUnit, c.copySnap, c.pasteUnit, c.pasteSnap);

        if (c.source == Source::nothing)
        {
            // With no copy recorded, neither the live values nor the target node change.
            EXPECT_EQ (allValues (p), before);
            EXPECT_EQ (nodeValues (p, side.node (p, c.pasteUnit, c.pasteSnap), targetBase, side.count()), targetNodeBefore);
            continue;
        }

        EXPECT_EQ (liveValues (p, targetBase, side.count()), expected) << "target live values";
        EXPECT_EQ (nodeValues (p, side.node (p, c.pasteUnit, c.pasteSnap), targetBase, side.count()), expected) << "target node";
        if (c.source == Source::sourceLive)
        {
            // Pasting from the live values also writes them into the copied node.
            EXPECT_EQ (nodeValues (p, side.node (p, c.copyUnit, c.copySnap), sourceBase, side.count()), expected) << "copied node";
        }
        else if (c.copyUnit != c.pasteUnit || c.copySnap != c.pasteSnap)
        {
            EXPECT_EQ (nodeValues (p, side.node (p, c.copyUnit, c.copySnap), sourceBase, side.count()), storedCopyBefore)
                << "the copied node keeps its values";
        }

        // Outside the target's snapshot values nothing changed (selectors, notes, mutes...).
        const auto after = allValues (p);
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
            if (i < targetBase || i >= targetBase + side.count())
            {
                ASSERT_EQ (after[(size_t) i], before[(size_t) i]) << "index " << i;
            }

        // A paste is one undo step for the live values; the nodes keep the pasted values.
        closeUndoStep (p);
        p.undoManager_->undo();
        EXPECT_EQ (allValues (p), before);
        EXPECT_EQ (nodeValues (p, side.node (p, c.pasteUnit, c.pasteSnap), targetBase, side.count()), expected);
    }
}

// liveValues (p, 0, 137) reads track 0's block, so this test relies on track 0's base being 0.
TEST (SnapshotCopyPaste, OneCopyPastesTwice)
{
    KyzanvellAudioProcessor p;
    const Side side { true };
    side.fillLive (p, 0, 9);
    const auto source = liveValues (p, 0, 137);
    // Track 4 is left on snapshot 3 so the second paste hits its current snapshot, while track 1
    // stays on snapshot 0.
    side.select (p, 4, 3);

    // The first paste leaves the copy in place, so the second paste uses the same source.
    side.paste (p, 0, 0, 1, 0);
    side.paste (p, 0, 0, 4, 3);

    EXPECT_EQ (liveValues (p, side.base (p, 1), 137), source);
    EXPECT_EQ (liveValues (p, side.base (p, 4), 137), source);
}
