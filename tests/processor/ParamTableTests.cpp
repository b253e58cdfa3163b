/*
 * Checks the parameter table that KyZAN_ParamProfile::makeMyParamProfiles builds against an
 * independent rebuild of it. expectedTable works out every index's id, name, range end, step
 * interval and default from the per-track, per-block and per-chainer patterns. The first test
 * compares all 1439 entries field by field and requires unique ids and names. The second test
 * spot-checks fixed indexes and the per-track base offsets, then calls makeMyParamProfiles a
 * second time and expects the table to still hold 1439 entries, not to grow.
 */
#include <gtest/gtest.h>
#include "KyZAN_ParamProfile.h"
#include <map>
#include <set>

namespace
{
// One expected row in plain units: the range end (the start is checked to be 0), the step interval
// (0 for a continuous parameter) and the default.
struct Expected
{
    std::string id, name;
    float end, interval, def;
};

// The table rebuilt from its id and name patterns, walking each group in its own order.
std::map<int, Expected> expectedTable()
{
    std::map<int, Expected> e;
    // Master chainer default for each track: tracks 1 to 3 start on chainers 0, 1 and 2, and the
    // others start on 0.
    const float mc[] = { 0, 1, 2, 0, 0, 0, 0, 0 };
    const float nt[] = { 36, 38, 39, 42, 44, 41, 43, 45 };
    for (int T = 1; T <= 8; ++T)
    {
        // Each track takes 142 indexes. For example, track 3 starts at 284, so its out note lands
        // at 284 + 137 = 421, which matches the known index "trk3_nt".
        const int b = 142 * (T - 1);
        const auto t = std::to_string (T);
        e[b] = { "trk" + t + "_mc", "Trk" + t + " Master Chainer", 7, 1, mc[T - 1] };
        for (int B = 1; B <= 4; ++B)
        {
            const auto stem = "t" + t + "_b" + std::to_string (B);
            const auto name = "Trk" + t + " Blk" + std::to_string (B);
            // Block B's direction and size sit at b + 10(B-1) + 1 and + 2, and its eight on/off
            // steps follow, so blocks 1 to 4 fill b+1 to b+40.
            e[b + 10 * (B - 1) + 1] = { stem + "_dir", name + " Dir", 2, 1, 0 };
            e[b + 10 * (B - 1) + 2] = { stem + "_siz", name + " Size", 7, 1, 3 };
            for (int S = 1; S <= 8; ++S)
            {
                const auto s = std::to_string (S);
                e[b + 10 * (B - 1) + 2 + S] = { stem + "_stp" + s, name + " Step" + s, 1, 1, 0 };
                // Velocity, probability and shift each take eight consecutive slots, and a block's
                // three runs span 24 indexes from b+41. Track 8 block 4 shift 8 gives 994 + 57 +
                // 72 + 7 = 1130 ("t8_b4_s8").
                e[b + 41 + 24 * (B - 1) + (S - 1)] = { stem + "_v" + s, name + " Velo" + s, 1, 0, 0.79f };
                e[b + 49 + 24 * (B - 1) + (S - 1)] = { stem + "_p" + s, name + " Prob" + s, 1, 0, 1 };
                e[b + 57 + 24 * (B - 1) + (S - 1)] = { stem + "_s" + s, name + " Shift" + s, 1, 0, 0 };
            }
        }
        // Indexes 137 to 141 close each track, so track 8's selector ends the track groups at 994
        // + 141 = 1135.
        e[b + 137] = { "trk" + t + "_nt", "Trk" + t + " OutNote", 127, 1, nt[T - 1] };
        e[b + 138] = { "trk" + t + "_ch", "Trk" + t + " Midi CH", 15, 1, 0 };
        e[b + 139] = { "trk" + t + "_mt", "Trk" + t + " Mute", 1, 1, 0 };
        e[b + 140] = { "trk" + t + "_sl", "Trk" + t + " Solo", 1, 1, 0 };
        e[b + 141] = { "trk" + t + "_ss", "Trk" + t + " Snapshot", 7, 1, 0 };
    }
    e[1136] = { "msldr_trk", "MSlider TrkSelect", 7, 1, 0 };
    e[1137] = { "msldr_wndw", "ChainerSeq Wndw Select", 2, 1, 0 };
    e[1138] = { "bclfo_select", "dummy", 2, 1, 0 };
    e[1139] = { "bc_sel", "BC Unit Select", 7, 1, 0 };
    for (int N = 1; N <= 8; ++N)
    {
        // Each chainer takes 36 indexes from 1140: direction, speed, size, 32 steps and the
        // selector. Chainer 3's selector is 1140 + 72 + 35 = 1247, and chainer 8 ends at 1427.
        const int c = 1140 + 36 * (N - 1);
        const auto n = std::to_string (N);
        e[c] = { "bc" + n + "_dir", "BC" + n + " SeqDir", 4, 1, 0 };
        e[c + 1] = { "bc" + n + "_spd", "BC" + n + " Speed", 3, 1, 1 };
        e[c + 2] = { "bc" + n + "_siz", "BC" + n + " Step Size", 31, 1, 3 };
        // Chain step defaults cycle 0, 1, 2, 3 with J, so steps 1, 5, 9 and so on start at 0.
        for (int J = 1; J <= 32; ++J)
            e[c + 2 + J] = { "bc" + n + "_stp" + std::to_string (J), "BC" + n + "Step" + std::to_string (J),
                             3, 1, (float) ((J - 1) % 4) };
        e[c + 35] = { "bc" + n + "_ss", "BC" + n + " Snapshot", 7, 1, 0 };
    }
    // Swing amount and the eight per-track swing switches fill 1428 to 1436, leaving 1437 and 1438
    // as the last two entries.
    e[1428] = { "swg_amt", "Swing Amount", 1, 0, 0 };
    for (int T = 1; T <= 8; ++T)
        e[1428 + T] = { "swg_onoff" + std::to_string (T), "Swing OnOff " + std::to_string (T), 1, 1, 1 };
    e[1437] = { "g_trk_snap", "Global Track Snapshot", 7, 0, 0 };
    e[1438] = { "msldr_rndrange", "MSlider RndRange", 1, 0, 1 };
    return e;
}
} // namespace

TEST (ParamTable, EveryEntryMatchesTheIdAndNamePatterns)
{
    KyZAN_ParamProfile table;
    table.makeMyParamProfiles();
    const auto expected = expectedTable();

    // Checking the rebuild's own size first shows any index arithmetic that put two rows on one
    // key, before any comparison can hide it.
    ASSERT_EQ (expected.size(), 1439u);
    ASSERT_EQ (table.paramIds_.size(), 1439);
    ASSERT_EQ (table.paramNames_.size(), 1439);
    ASSERT_EQ (table.paramRanges_.size(), 1439);
    ASSERT_EQ (table.paramDefaults_.size(), 1439);

    std::set<std::string> ids, names;
    for (const auto& [index, entry] : expected)
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (table.paramIds_[index].toStdString(), entry.id);
        EXPECT_EQ (table.paramNames_[index].toStdString(), entry.name);
        const auto& range = table.paramRanges_.getReference (index);
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, entry.end);
        EXPECT_EQ (range.interval, entry.interval);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_EQ (table.paramDefaults_[index], entry.def);
        ids.insert (entry.id);
        names.insert (entry.name);
    }
    // Every expected id and name was matched against the table above, so a size of 1439 in these
    // sets means no two table entries share an id or a name.
    EXPECT_EQ (ids.size(), 1439u);
    EXPECT_EQ (names.size(), 1439u);
}

TEST (ParamTable, KnownIndexesAndRebuild)
{
    KyZAN_ParamProfile table;
    table.makeMyParamProfiles();

    const std::pair<int, const char*> known[] = {
        { 0, "trk1_mc" }, { 3, "t1_b1_stp1" }, { 41, "t1_b1_v1" }, { 239, "t2_b3_p1" },
        { 353, "t3_b2_v5" }, { 421, "trk3_nt" }, { 1130, "t8_b4_s8" }, { 1135, "trk8_ss" },
        { 1138, "bclfo_select" }, { 1140, "bc1_dir" }, { 1247, "bc3_ss" }, { 1426, "bc8_stp32" },
        { 1436, "swg_onoff8" }, { 1438, "msldr_rndrange" },
    };
    for (const auto& [index, id] : known)
        EXPECT_EQ (table.paramIds_[index], id) << index;

    // Track bases must be 142 apart, the same stride expectedTable uses.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (table.trkParamBase_[i], 142 * i);

    // Building the table again must replace it rather than append, so the size and the last id
    // stay as they were.
    table.makeMyParamProfiles();
    EXPECT_EQ (table.paramIds_.size(), 1439);
    EXPECT_EQ (table.paramIds_[1438], "msldr_rndrange");
}
