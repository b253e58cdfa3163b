// The command dispatch as one table: each row a precondition, the command a control reports
// by its component id, and the parameter changes or calls it must cause; every row is also
// checked for its number of undo steps and, where it writes, that one undo takes all back.

#include "CommandTestHelpers.h"
#include <cmath>
#include <set>

using namespace kycmd;

namespace
{
using Check = std::function<void (CommandSession&, const std::vector<float>& before)>;

// One table case. given prepares the session before counting starts, command reports controls, and
// expect compares against the values from before the command. undoSteps is the exact step count,
// or -1 for a random command that may write nothing.
struct Row
{
    const char* name;
    std::function<void (CommandSession&)> given;
    std::function<void (CommandSession&)> command;
    Check expect;
    int undoSteps;
};

// Exactly these parameters changed, to these values; all others kept theirs.
Check changesExactly (std::map<juce::String, float> expected)
{
    // Captures expected by value so the check outlives this call. Listed ids must land within 1e-6
    // of their target, and every other id must equal its old value exactly.
    return [expected] (CommandSession& s, const std::vector<float>& before)
    {
        const auto after = s.values();
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        {
            const auto id = s.processor.paramIds_[i];
            const auto it = expected.find (id);
            if (it != expected.end())
                EXPECT_NEAR (after[(size_t) i], it->second, 1.0e-6f) << id;
            else
                EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << id << " changed";
        }
    };
}

// Only parameters among these may have changed (random results).
Check changesWithin (std::set<juce::String> allowed)
{
    // Only ids outside allowed are checked. Allowed ones may change or not, since a random draw
    // can repeat a value.
    return [allowed] (CommandSession& s, const std::vector<float>& before)
    {
        const auto after = s.values();
        for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        {
            if (allowed.count (s.processor.paramIds_[i]) == 0)
            {
                EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << s.processor.paramIds_[i] << " changed";
            }
        }
    };
}

Check nothingChanges()
{
    // An empty map requires every parameter to keep its value.
    return changesExactly ({});
}

Check both (Check a, Check b)
{
    return [a, b] (CommandSession& s, const std::vector<float>& before) { a (s, before); b (s, before); };
}

juce::String gate (int t, int b, int s)
{
    // gate (1, 3, 2) gives "t1_b3_stp2", the gate of step 2 in block 3 of track 1.
    return "t" + juce::String (t) + "_b" + juce::String (b) + "_stp" + juce::String (s);
}

juce::String lane (const char* kind, int t, int b, int s)
{
    // lane ("v", 1, 1, 4) gives "t1_b1_v4"; kind picks the lane, as the rows use v, p and s.
    return "t" + juce::String (t) + "_b" + juce::String (b) + "_" + kind + juce::String (s);
}

// Maps a step count of 1 to 8 onto 0 to 1: stepCount (1) is 0, stepCount (4) is 3/7 and stepCount
// (8) is 1.
float stepCount (int n) { return (float) (n - 1) / 7.0f; }

void allGatesOn (CommandSession& s, int track)
{
    for (int b = 1; b <= 4; ++b)
        for (int st = 1; st <= 8; ++st)
            s.set (gate (track, b, st), 1.0f);
}

// Track 2 with step counts 8, 3, 1 and 5 and every gate on.
void track2Counts8315 (CommandSession& s)
{
    // Counts 8, 3, 1 and 5 for blocks 1 to 4, including the one-step edge; track2GatesInCount must
    // list the same counts.
    const int counts[] = { 8, 3, 1, 5 };
    for (int b = 1; b <= 4; ++b)
        s.set ("t2_b" + juce::String (b) + "_siz", stepCount (counts[b - 1]));
    allGatesOn (s, 2);
}

// Gates inside each block's count on track 2, 8 + 3 + 1 + 5 = 17 in all, each mapped to value.
// Gates beyond a count are left out, so changesExactly requires them to stay on.
std::map<juce::String, float> track2GatesInCount (float value)
{
    std::map<juce::String, float> m;
    const int counts[] = { 8, 3, 1, 5 };
    for (int b = 1; b <= 4; ++b)
        for (int st = 1; st <= counts[b - 1]; ++st)
            m[gate (2, b, st)] = value;
    return m;
}

std::set<juce::String> keysOf (const std::map<juce::String, float>& m)
{
    std::set<juce::String> keys;
    for (const auto& [k, v] : m)
        keys.insert (k);
    return keys;
}

// Track 1 on snapshot 3 with a velocity of its own; track 2 on snapshot 6.
void trackSnapshots3And6 (CommandSession& s)
{
    // 2/7 and 5/7 select snapshot indices 2 and 5, which the copy and paste rows expect in
    // copyTrkSnapshot_ and pasteTrkSnapshot_.
    s.set ("trk1_ss", 2.0f / 7.0f);
    s.set ("trk2_ss", 5.0f / 7.0f);
    s.set ("t1_b1_v1", 0.3f);
    s.set ("t1_b2_stp4", 1.0f);
}

void chainerSnapshots2And5 (CommandSession& s)
{
    // 1/7 and 4/7 select chainer snapshots 1 and 4. bc1's step and size values are what the paste
    // row expects to land on bc2.
    s.set ("bc1_ss", 1.0f / 7.0f);
    s.set ("bc2_ss", 4.0f / 7.0f);
    s.set ("bc1_stp1", 2.0f / 3.0f);
    s.set ("bc1_siz", 11.0f / 31.0f);
}

// Block 1 of track 1 with four steps, velocities 0.1 to 0.4 and probabilities 0.5.
void track1Block1FourSteps (CommandSession& s)
{
    s.set ("t1_b1_siz", stepCount (4));
    for (int st = 1; st <= 4; ++st)
    {
        // Velocities 0.1, 0.2, 0.3 and 0.4 make a rotation visible: one step left gives 0.2, 0.3,
        // 0.4 and 0.1.
        s.set (lane ("v", 1, 1, st), 0.1f * (float) st);
        s.set (lane ("p", 1, 1, st), 0.5f);
    }
}

// Each row runs as its own test in the DispatchTable suite below, named from its name field.
const Row rows[] = {
    // Gates over the step count.
    { "clear block 3 of four steps", [] (CommandSession& s) { allGatesOn (s, 1); s.set ("t1_b3_siz", stepCount (4)); },
      [] (CommandSession& s) { s.click ("rst_trk1_blk3"); },
      changesExactly ({ { gate (1, 3, 1), 0.0f }, { gate (1, 3, 2), 0.0f }, { gate (1, 3, 3), 0.0f }, { gate (1, 3, 4), 0.0f } }), 1 },
    { "clear a whole track with counts 8 3 1 5", track2Counts8315, [] (CommandSession& s) { s.click ("rst_trk2_blk5"); },
      changesExactly (track2GatesInCount (0.0f)), 1 },
    { "random of a whole track touches only gates within the counts", track2Counts8315,
      [] (CommandSession& s) { s.click ("rnd_trk2_blk5"); }, changesWithin (keysOf (track2GatesInCount (0.0f))), -1 },
    { "random of block 2 of two steps", [] (CommandSession& s) { s.set ("t1_b2_siz", stepCount (2)); },
      [] (CommandSession& s) { s.click ("rnd_trk1_blk2"); }, changesWithin ({ gate (1, 2, 1), gate (1, 2, 2) }), -1 },

    // Snapshot copy and paste.
    { "track copy records the pair only", trackSnapshots3And6, [] (CommandSession& s) { s.click ("copy_trk1"); },
      both (nothingChanges(), [] (CommandSession& s, const std::vector<float>&)
      {
          // Copy only records the source, track index 0 and the snapshot it is on, and leaves no
          // paste pending.
          EXPECT_EQ (s.processor.copyTrkIndex_, 0);
          EXPECT_EQ (s.processor.copyTrkSnapshot_, 2);
          EXPECT_EQ (s.processor.pasteTrkIndex_, -1);
      }), 0 },
    { "track paste before any copy records the target only", trackSnapshots3And6,
      [] (CommandSession& s) { s.click ("paste_trk2"); },
      both (nothingChanges(), [] (CommandSession& s, const std::vector<float>&)
      {
          // A paste with nothing copied records target track index 1 and its snapshot 5, and
          // writes no parameter.
          EXPECT_EQ (s.processor.pasteTrkIndex_, 1);
          EXPECT_EQ (s.processor.pasteTrkSnapshot_, 5);
      }), 0 },
    { "track copy then paste onto another track", trackSnapshots3And6,
      [] (CommandSession& s) { s.click ("copy_trk1"); s.click ("paste_trk2"); },
      both (changesExactly ({ { "t2_b1_v1", 0.3f }, { "t2_b2_stp4", 1.0f }, { "trk2_mc", 0.0f } }), [] (CommandSession& s, const std::vector<float>&)
      {
          // After a completed paste both paste fields are back at -1 while the copy source stays.
          // trk2_mc is expected at 0 beside the copied values.
          EXPECT_EQ (s.processor.copyTrkIndex_, 0);
          EXPECT_EQ (s.processor.copyTrkSnapshot_, 2);
          EXPECT_EQ (s.processor.pasteTrkIndex_, -1);
          EXPECT_EQ (s.processor.pasteTrkSnapshot_, -1);
      }), 1 },
    { "chainer copy then paste onto another chainer", chainerSnapshots2And5,
      [] (CommandSession& s) { s.click ("copy_bc1"); s.click ("paste_bc2"); },
      both (changesExactly ({ { "bc2_stp1", 2.0f / 3.0f }, { "bc2_siz", 11.0f / 31.0f } }), [] (CommandSession& s, const std::vector<float>&)
      {
          // As for tracks: the chainer copy source stays recorded after the paste, with no target
          // left pending.
          EXPECT_EQ (s.processor.copyBcIndex_, 0);
          EXPECT_EQ (s.processor.copyBcSnapshot_, 1);
          EXPECT_EQ (s.processor.pasteBcIndex_, -1);
      }), 1 },

    // Rotate and nudge of one block, on the lane on view.
    { "rotate block 1 left over its four steps", track1Block1FourSteps,
      [] (CommandSession& s) { s.click ("msldrCtrl_trk1_blk1_0"); },
      changesExactly ({ { lane ("v", 1, 1, 1), 0.2f }, { lane ("v", 1, 1, 2), 0.3f }, { lane ("v", 1, 1, 3), 0.4f },
                        { lane ("v", 1, 1, 4), 0.1f } }), 1 },
    { "nudge the probability lane up", [] (CommandSession& s) { track1Block1FourSteps (s); s.set ("msldr_wndw", 0.5f); },
      [] (CommandSession& s) { s.click ("msldrCtrl_trk1_blk1_2"); },
      changesExactly ({ { lane ("p", 1, 1, 1), 0.51f }, { lane ("p", 1, 1, 2), 0.51f }, { lane ("p", 1, 1, 3), 0.51f },
                        { lane ("p", 1, 1, 4), 0.51f } }), 1 },
    { "multi-slider clicks are dropped while a shift runs", track1Block1FourSteps,
      [] (CommandSession& s)
      {
          // Set directly around the click to stand for a shift in progress, and reset right after
          // so only the click sees it.
          s.processor.isShifting_ = true;
          s.click ("msldrCtrl_trk1_blk1_0");
          s.processor.isShifting_ = false;
      },
      nothingChanges(), 0 },

    // Set-all and the editor's random and clear: the shown track and lane only.
    { "set-all on the shown track's shift lane",
      [] (CommandSession& s) { s.set ("msldr_trk", 1.0f / 7.0f); s.set ("msldr_wndw", 1.0f); s.set ("t2_b1_siz", stepCount (2)); },
      [] (CommandSession& s) { s.slide ("setall", 0.25); },
      [] (CommandSession& s, const std::vector<float>& before)
      {
          std::map<juce::String, float> m;
          for (int b = 1; b <= 4; ++b)
          {
              // Turns the stored size back into a count: stepCount (2) is 1/7, times 7 rounds to
              // 1, plus 1 gives 2. Blocks whose size the row did not set are read the same way.
              const int count = (int) std::lround (s.value ("t2_b" + juce::String (b) + "_siz") * 7.0f) + 1;
              for (int st = 1; st <= count; ++st)
                  m[lane ("s", 2, b, st)] = 0.25f;
          }
          changesExactly (m) (s, before);
      }, 1 },
    { "clear of the shown track's velocity lane",
      [] (CommandSession& s)
      {
          // 2/7 shows track 3. Steps 4 to 8 of block 4 lie beyond its count of 3, and track 1's
          // step is on another track, so both must keep 0.2 while the three counted steps go to
          // 0.79.
          s.set ("msldr_trk", 2.0f / 7.0f);
          s.set ("t3_b4_siz", stepCount (3));
          for (int st = 1; st <= 8; ++st)
              s.set (lane ("v", 3, 4, st), 0.2f);
          s.set (lane ("v", 1, 4, 1), 0.2f);
      },
      [] (CommandSession& s) { s.click ("rst_allmslider"); },
      changesExactly ({ { lane ("v", 3, 4, 1), 0.79f }, { lane ("v", 3, 4, 2), 0.79f }, { lane ("v", 3, 4, 3), 0.79f } }), 1 },
    { "random of the shown track's probability lane",
      [] (CommandSession& s) { s.set ("msldr_trk", 2.0f / 7.0f); s.set ("msldr_wndw", 0.5f); },
      [] (CommandSession& s) { s.click ("rnd_allmslider"); },
      [] (CommandSession& s, const std::vector<float>& before)
      {
          // All 32 steps of track 3's probability lane, since the block counts are left as they
          // were.
          std::set<juce::String> allowed;
          for (int b = 1; b <= 4; ++b)
              for (int st = 1; st <= 8; ++st)
                  allowed.insert (lane ("p", 3, b, st));
          changesWithin (allowed) (s, before);
      }, -1 },

    // The master chainer popup.
    { "master chainer popup: choosing 7", [] (CommandSession& s) { s.dialogs.popupAnswers.push_back (100000025 + 6); },
      [] (CommandSession& s) { s.click ("setalltrkmasterchainer"); },
      [] (CommandSession& s, const std::vector<float>& before)
      {
          // Entry id 100000025 + 6 is the chainer named 7, stored as 6/7 in bc_sel and in every
          // track's _mc parameter.
          std::map<juce::String, float> m { { "bc_sel", 6.0f / 7.0f } };
          for (int t = 1; t <= 8; ++t)
              m["trk" + juce::String (t) + "_mc"] = 6.0f / 7.0f;
          changesExactly (m) (s, before);
      }, 1 },
    { "master chainer popup dismissed", {}, [] (CommandSession& s) { s.click ("setalltrkmasterchainer"); },
      nothingChanges(), 0 },

    // Note sets: the note menu applies one, a note combo edits one.
    { "note menu: Set2", [] (CommandSession& s)
      {
          for (int t = 0; t < 8; ++t)
              s.processor.trkOutNoteSets_[1][t] = 60 + t;
          // 100000018 is 100000016 + 2, the Set2 entry. Set2 is row 1 of trkOutNoteSets_, so notes
          // 60 to 67 become trk1_nt to trk8_nt as note / 127.
          s.dialogs.popupAnswers.push_back (100000018);
      },
      [] (CommandSession& s) { s.click ("trkoutnotemenu"); },
      [] (CommandSession& s, const std::vector<float>& before)
      {
          std::map<juce::String, float> m;
          for (int t = 0; t < 8; ++t)
              m["trk" + juce::String (t + 1) + "_nt"] = (float) (60 + t) / 127.0f;
          changesExactly (m) (s, before);
      }, 1 },
    { "note combo stores the chosen note", [] (CommandSession& s) { s.processor.trkOutNoteSets_[1][1] = 50; },
      [] (CommandSession& s) { s.choose ("trkoutnote_set2_trk3", 65); },
      both (nothingChanges(), [] (CommandSession& s, const std::vector<float>&)
      {
          // Combo id 65 is note 64, stored for set 2, track 3, that is [1][2]; the neighbouring
          // track keeps 50.
          EXPECT_EQ (s.processor.trkOutNoteSets_[1][2], 64);
          EXPECT_EQ (s.processor.trkOutNoteSets_[1][1], 50);
      }), 0 },
    { "note combo without a selection stores nothing", [] (CommandSession& s) { s.processor.trkOutNoteSets_[7][7] = 43; },
      [] (CommandSession& s) { s.choose ("trkoutnote_set8_trk8", 0); },
      both (nothingChanges(), [] (CommandSession& s, const std::vector<float>&)
      {
          EXPECT_EQ (s.processor.trkOutNoteSets_[7][7], 43);
      }), 0 },

    // Instrument names are no parameter edit.
    { "renaming track 3's instrument", {}, [] (CommandSession& s) { s.rename ("trk3_instlabel", "Bass"); },
      both (nothingChanges(), [] (CommandSession& s, const std::vector<float>&)
      {
          // Only index 2 takes the new name; track 2's name is expected to still read "---".
          EXPECT_EQ (s.processor.instrumentNames_[2], "Bass");
          EXPECT_EQ (s.processor.instrumentNames_[1], "---");
      }), 0 },

    // Unknown ids, and commands with nothing to act on.
    { "unknown ids and commands with nothing to act on do nothing",
      [] (CommandSession& s) { allGatesOn (s, 1); s.processor.trkOutNoteSets_[0][0] = 36; },
      [] (CommandSession& s)
      {
          // Ids with an out-of-range track, block or lane, index 0, wrong case, or a known id
          // reported by the wrong kind of control; none is expected to act.
          for (const char* id : { "", "bogus", "rnd_trk9_blk1", "rst_trk1_blk6", "msldrCtrl_trk1_blk5_0",
                                  "msldrCtrl_trk1_blk1_6", "copy_trk0", "Copy_trk1", "setall", "trk1_instlabel",
                                  "trkoutnote_set1_trk1", "closewindow" })
              s.click (id);
          s.slide ("setal", 0.5);
          s.slide ("rnd_allmslider", 0.5);
          s.choose ("trkoutnote_set9_trk1", 10);
          s.rename ("trk9_instlabel", "x");
          s.rename ("setall", "x");
      },
      both (nothingChanges(), [] (CommandSession& s, const std::vector<float>&)
      {
          // No popup may open either, so none of these reports reached a menu command.
          EXPECT_TRUE (s.dialogs.popups.empty());
          EXPECT_EQ (s.processor.trkOutNoteSets_[0][0], 36);
      }), 0 },
    { "undo and redo with an empty history", {}, [] (CommandSession& s) { s.click ("undo"); s.click ("redo"); },
      nothingChanges(), 0 },
};

// Gives the row's name in gtest's output when a parameter fails.
void PrintTo (const Row& row, std::ostream* os)
{
    *os << row.name;
}

class DispatchTable : public ::testing::TestWithParam<Row>
{
};
} // namespace

// For each row: prepare, clear the history, run the command, check values, then check the undo
// step count and that one undo reverses everything.
TEST_P (DispatchTable, CommandHasItsEffectAsOneUndoStep)
{
    const auto& row = GetParam();
    CommandSession s;
    if (row.given)
        row.given (s);
    // Drops the undo steps given made, so undoSteps counts only what the command adds.
    s.startCounting();

    const auto before = s.values();
    row.command (s);
    row.expect (s, before);

    // A random command may draw the values a block already had and write nothing.
    if (row.undoSteps >= 0)
        EXPECT_EQ (s.undoSteps(), row.undoSteps);
    else
        EXPECT_LE (s.undoSteps(), 1);

    // One undo takes the whole command back.
    if (s.undoSteps() == 1)
    {
        // Undo is sent as a click, so this also exercises the dispatcher's undo route.
        s.click ("undo");
        // Exact equality: the undo must restore the very values, not near ones.
        EXPECT_EQ (s.values(), before);
    }
}

INSTANTIATE_TEST_SUITE_P (Commands, DispatchTable, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<Row>& rowInfo)
                          {
                              // gtest parameter names accept only letters, digits and underscores,
                              // so every other character of the row name becomes '_'.
                              std::string name;
                              for (const char* c = rowInfo.param.name; *c != 0; ++c)
                                  name += std::isalnum ((unsigned char) *c) ? *c : '_';
                              return name;
                          });
