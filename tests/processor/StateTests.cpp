/*
 * Tests how the processor saves its state to a host chunk and loads it back, along with the
 * KyStateFormat helpers that write and read numbers and check UTF-8. A chunk is a four-byte magic,
 * a four-byte little-endian text length, the single-line XML text and a trailing zero byte.
 * chunkOf, chunkText and makeChunk build and take apart that layout, so a test can save from one
 * instance, edit the text and load it into another. makeRichState gives an instance a state that
 * touches every kind of value. ModelPicture records everything a load may change, so a refused
 * chunk can be shown to leave the model untouched. The later tests cover clamping of loaded
 * values, finding snapshot trees and nodes by name, the preset-path rule and number text that does
 * not depend on the locale.
 */
#include <gtest/gtest.h>
#include <clocale>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include "KyStateFormat.h"
#include "ModelTestHelpers.h"
#include "TestHelpers.h"

using namespace kymodel;

namespace
{
// Saves through the same call a host uses, so the returned block carries the full header and the
// trailing zero.
juce::MemoryBlock chunkOf (KyzanvellAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

juce::String chunkText (const juce::MemoryBlock& chunk)
{
    // Skips the 8 header bytes and drops the trailing zero: a chunk of 109 bytes yields its 100
    // bytes of text.
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

// Builds a chunk by hand. By default it is well formed, and each argument can damage one part of
// it: the magic, the stored length (otherwise the text's UTF-8 byte count) or the trailing zero.
juce::MemoryBlock makeChunk (const juce::String& text, juce::uint32 magic = KyStateFormat::chunkMagic,
                             std::optional<juce::uint32> storedLength = {}, bool withTrailingZero = true)
{
    juce::MemoryOutputStream out;
    // writeInt writes little-endian, the same order the fresh-instance test reads back with
    // swapIfBigEndian.
    out.writeInt ((int) magic);
    out.writeInt ((int) storedLength.value_or ((juce::uint32) text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (withTrailingZero)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// Everything a load may change, for "nothing changed" comparisons.
struct ModelPicture
{
    std::vector<float> values;
    // Stored as copies, since a load could change the model's shared tree objects in place.
    juce::ValueTree trk, bc, gtrk;
    juce::String presetName, presetPath, names;

    explicit ModelPicture (const KyzanvellAudioProcessor& p)
        : values (allValues (p)),
          trk (p.snapshotTrkTree_.createCopy()), bc (p.snapshotBcTree_.createCopy()), gtrk (p.snapshotGtrkTree_.createCopy()),
          presetName (p.presetName_.toString()), presetPath (p.currentPresetPath_)
    {
        // The names are joined with a separator, so a change in any one of them gives a different
        // string.
        for (const auto& n : p.instrumentNames_)
            names << n << "|";
    }

    void expectSameAs (const KyzanvellAudioProcessor& p) const
    {
        ModelPicture now (p);
        EXPECT_EQ (now.values, values);
        EXPECT_TRUE (now.trk.isEquivalentTo (trk));
        EXPECT_TRUE (now.bc.isEquivalentTo (bc));
        EXPECT_TRUE (now.gtrk.isEquivalentTo (gtrk));
        EXPECT_EQ (now.presetName, presetName);
        EXPECT_EQ (now.presetPath, presetPath);
        EXPECT_EQ (now.names, names);
    }
};

// Gives an instance a state that uses every kind of parameter, snapshots edited off
// their current position, names, a preset name and a solo with a track unmuted by hand.
void makeRichState (KyzanvellAudioProcessor& p)
{
    // The global track selector is set first: 3/7 picks the fourth snapshot, and the loop below
    // skips this index so the choice stands.
    p.setValueToValueTree (KyZAN_ParamProfile::globalTrackSnapshotIndex, 3.0f / 7.0f);
    juce::Random rng (1234);
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
    {
        // Skips indices 139 to 141 of each 142-wide block below 1136 (mute, solo, and the selector
        // that reads back as trk1_ss for track 1), the global selector, and the last index of each
        // 36-wide group from 1140 to 1427. These are set on purpose afterwards, so random values
        // neither switch snapshots nor solo tracks.
        const bool selectorOrSolo = (i % 142 >= 139 && i < 1136) || i == KyZAN_ParamProfile::globalTrackSnapshotIndex
                                    || (i >= 1140 && i < 1428 && (i - 1140) % 36 == 35);
        if (! selectorOrSolo)
            p.setValueToValueTree (i, legalValue (p, i, rng.nextInt (1000)));
    }

    for (int t = 0; t < 8; ++t)
    {
        // Spreads the tracks over different snapshots: (t*3)%8 gives 0, 3, 6, 1, 4, 7, 2, 5 for
        // tracks 1 to 8, so a save must store each track's live values into its own node.
        p.setValueToValueTree (p.trkSnapshotParamIndex_[t], (float) ((t * 3) % 8) / 7.0f);
        p.setValueToValueTree (p.bcSnapshotParamIndex_[t], (float) ((t * 5 + 1) % 8) / 7.0f);
        // Markup characters in the names check that the writer escapes them and the reader
        // restores them.
        p.instrumentNames_[t] = "Kit <" + juce::String (t) + "> & \"snare\"";
    }

    // Edit stored snapshots the track and chainer are not on.
    auto trkNode = p.snapshotTrkTree_.getChild (4).getChildWithName ("snap3");
    // Track 5's selector is 4/7 from the loop above, so snap3 is a stored node away from its live
    // values. The value survives only if the node itself is saved.
    trkNode.setProperty ("t5_b2_v4", (double) 0.123f, nullptr);
    auto bcNode = p.snapshotBcTree_.getChild (6).getChildWithName ("snap8");
    bcNode.setProperty ("bc7_stp9", (double) (2.0f / 3.0f), nullptr);

    // The solo comes before the hand unmute, since a solo mutes every other track. The unmute
    // after it leaves a mixed mute pattern for the round trip to keep.
    p.setValueToValueTree (140 + 142 * 1, 1.0f); // solo track 2
    p.setValueToValueTree (139 + 142 * 4, 0.0f); // and unmute track 5 by hand

    // A non-ASCII name that ends in the star used to mark an edited preset.
    p.presetName_ = juce::String (juce::CharPointer_UTF8 ("Groove \xc3\xa9t\xc3\xa9 *"));
}
} // namespace

TEST (StateChunk, FreshInstanceLayoutAndTexts)
{
    KyzanvellAudioProcessor p;
    const auto chunk = chunkOf (p);
    const auto* bytes = static_cast<const unsigned char*> (chunk.getData());

    // At least the 8 header bytes and the trailing zero must be present.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    juce::uint32 length = 0;
    std::memcpy (&length, bytes + 4, 4);
    // The stored length counts the text only; the 9 extra bytes are the header and the trailing
    // zero.
    EXPECT_EQ ((size_t) juce::ByteOrder::swapIfBigEndian (length) + 9, chunk.getSize());
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = chunkText (chunk);
    // Numbers are written as the float widened to double with 20 significant digits: 3/7 as a
    // float reads 0.42857143282890319824.
    EXPECT_TRUE (text.startsWith ("<KYZANVELL pluginVersion=\"1\" presetName=\"Preset\" lastPresetFolder=\"\" trk1_mc=\"0\" t1_b1_dir=\"0\" t1_b1_siz=\"0.42857143282890319824\""));
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_FALSE (text.contains ("<?xml"));
    EXPECT_TRUE (text.contains (" t1_b1_v1=\"0.79000002145767211914\""));
    EXPECT_TRUE (text.contains (" trk2_mc=\"0.14285714924335479736\""));
    EXPECT_TRUE (text.contains (" msldr_rndrange=\"1\" instname_trk1=\"---\""));
    EXPECT_TRUE (text.contains (" instname_trk8=\"---\"><snapshot_trk><trk1><snap1 trk1_mc=\"0\""));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // Three leading attributes (plugin version, preset name, preset folder), then one per
    // parameter in paramIds_ order, then the eight instrument names.
    ASSERT_EQ (xml->getNumAttributes(), 3 + 1439 + 8);
    for (int i = 0; i < 1439; ++i)
        ASSERT_EQ (xml->getAttributeName (3 + i), p.paramIds_[i]);
    EXPECT_EQ (xml->getAttributeName (1442), "instname_trk1");

    ASSERT_EQ (xml->getNumChildElements(), 3);
    const char* types[] = { "snapshot_trk", "snapshot_bc", "snapshot_gtrk" };
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ (xml->getChildElement (c)->getTagName(), types[c]);
    auto* trk3 = xml->getChildElement (0)->getChildElement (2);
    EXPECT_EQ (trk3->getTagName(), "trk3");
    // Each track snapshot node holds 137 values, and a stored velocity matches the live default
    // checked above.
    EXPECT_EQ (trk3->getChildElement (7)->getNumAttributes(), 137);
    EXPECT_EQ (trk3->getChildElement (7)->getStringAttribute ("t3_b4_v8"), "0.79000002145767211914");
    EXPECT_EQ (xml->getChildElement (1)->getChildElement (2)->getChildElement (0)->getStringAttribute ("bc3_stp2"),
               "0.3333333432674407959");
    EXPECT_EQ (xml->getChildElement (2)->getChildElement (0)->getStringAttribute ("trk1_ss"), "0");
}

TEST (StateChunk, SavingStoresLiveValuesIntoTheSnapshotsInUse)
{
    KyzanvellAudioProcessor p;
    // A global selector of 2/7 is snap3; track 3's selector of 4/7 is snap5.
    p.setValueToValueTree (KyZAN_ParamProfile::globalTrackSnapshotIndex, 2.0f / 7.0f);
    p.setValueToValueTree (p.trkSnapshotParamIndex_[2], 4.0f / 7.0f);
    // 284 is the first index of track 3's block (2 * 142), so 344 lies inside the 137 values its
    // snapshot node stores.
    p.setValueToValueTree (284 + 60, 0.25f); // edited after the switch
    p.setValueToValueTree (p.trkSnapshotParamIndex_[5], 6.0f / 7.0f);

    // The block is discarded; only the save's effect on the trees is checked.
    chunkOf (p);

    EXPECT_EQ (nodeValues (p, p.snapshotTrkTree_.getChild (2).getChildWithName ("snap5"), 284, 137), liveValues (p, 284, 137));
    // Track 6's selector value is stored into the global snapshot in use, snap3.
    EXPECT_FLOAT_EQ (KyParamBase::readSnapshotValue (p.snapshotGtrkTree_.getChildWithName ("snap3"), "trk6_ss"), 6.0f / 7.0f);
}

TEST (StateChunk, RoundTripBetweenTwoInstancesLosesNothing)
{
    KyzanvellAudioProcessor a;
    makeRichState (a);
    a.currentPresetPath_ = juce::File (a.presetLocation_.toString()).getChildFile ("Drums/Break.zip").getFullPathName();
    const auto chunk = chunkOf (a);

    KyzanvellAudioProcessor b;
    // An edit made before the load, so that any value left over from b's own state would show.
    b.setValueToValueTree (500, 0.5f);
    b.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_FALSE (b.isLoadingState_);
    // A load is not an undoable edit.
    EXPECT_FALSE (b.undoManager_->canUndo());
    for (int i = 0; i < KyZAN_ParamProfile::numParams; ++i)
        ASSERT_EQ (b.getNormalisedValue (i), a.getNormalisedValue (i)) << b.paramIds_[i]; // bit for bit
    EXPECT_EQ (b.presetName_.toString(), a.presetName_.toString());
    EXPECT_EQ (b.currentPresetPath_, a.currentPresetPath_);
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_EQ (b.instrumentNames_[t], a.instrumentNames_[t]);
        EXPECT_EQ (b.currentTrkSnapshot_[t], a.currentTrkSnapshot_[t]);
        EXPECT_EQ (b.currentBcSnapshot_[t], a.currentBcSnapshot_[t]);
    }
    // Index 139 + 142*4 is track 5's mute, which makeRichState cleared after the solo on track 2
    // muted it.
    EXPECT_EQ (norm (b, 139 + 142 * 4), 0.0f) << "the hand-unmuted track stays unmuted";
    EXPECT_EQ (norm (b, 139 + 142 * 3), 1.0f);

    // The engine's realignment after the load takes copies of the loaded trees.
    ASSERT_TRUE (kytest::settle (b));
    EXPECT_TRUE (sameSnapshotValues (b.engine_->snapshotTrkTree_, b.snapshotTrkTree_));
    // ValueTree == compares identity, so this checks that the engine holds its own copy rather
    // than the model's object.
    EXPECT_NE (b.engine_->snapshotTrkTree_, b.snapshotTrkTree_);
    EXPECT_TRUE (sameSnapshotValues (b.engine_->snapshotBcTree_, b.snapshotBcTree_));

    // Every snapshot recalls the same values in both instances.
    for (int s = 0; s < 8; ++s)
    {
        for (int t = 0; t < 8; ++t)
        {
            // Each pass sets every track and chainer to snapshot s in both instances, so over the
            // eight passes every stored node of both trees is recalled once.
            a.setValueToValueTree (a.trkSnapshotParamIndex_[t], (float) s / 7.0f);
            b.setValueToValueTree (b.trkSnapshotParamIndex_[t], (float) s / 7.0f);
            a.setValueToValueTree (a.bcSnapshotParamIndex_[t], (float) s / 7.0f);
            b.setValueToValueTree (b.bcSnapshotParamIndex_[t], (float) s / 7.0f);
        }
        ASSERT_EQ (allValues (b), allValues (a)) << "snapshot " << s;
    }

    // Saving the loaded state again gives the same text.
    KyzanvellAudioProcessor c;
    const auto chunkB = chunkOf (b);
    c.setStateInformation (chunkB.getData(), (int) chunkB.getSize());
    // A second save and load giving identical text shows that no value or escape drifts through a
    // cycle.
    EXPECT_EQ (chunkText (chunkOf (c)), chunkText (chunkB));
}

TEST (StateChunk, BadChunksChangeNothing)
{
    KyzanvellAudioProcessor source;
    makeRichState (source);
    const auto goodText = chunkText (chunkOf (source));

    // 200000 nested open tags with no closing ones.
    const auto deep = juce::String::repeatedString ("<a>", 200000);

    // An internal entity that refers to itself; the document must be refused rather than expanded.
    const juce::String laughs = "<?xml version=\"1.0\"?><!DOCTYPE KYZANVELL [<!ENTITY a \"&a;&a;\">]><KYZANVELL presetName=\"&a;\"/>";

    struct Case { const char* name; juce::MemoryBlock chunk; };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    // Only the header: the text and the trailing zero are missing.
    cases.push_back ({ "eight bytes", juce::MemoryBlock (makeChunk ("<KYZANVELL/>").getData(), 8) });
    cases.push_back ({ "other magic", makeChunk (goodText, 0x21324357) });
    cases.push_back ({ "length zero", makeChunk (goodText, KyStateFormat::chunkMagic, 0) });
    // 0x80000000 is negative when the length is read as a signed 32-bit int.
    cases.push_back ({ "negative length", makeChunk (goodText, KyStateFormat::chunkMagic, 0x80000000u) });
    {
        // A stored length past the data: refused whether the bytes present end with the
        // trailing 0 or hold a complete text without it.
        const auto past = (juce::uint32) goodText.getNumBytesAsUTF8() + 10;
        cases.push_back ({ "length past the data, with the trailing 0", makeChunk (goodText, KyStateFormat::chunkMagic, past) });
        cases.push_back ({ "length past the data, without the trailing 0", makeChunk (goodText, KyStateFormat::chunkMagic, past, false) });
        // past - 9 is the text length plus one, so the stored length reaches the byte where the
        // trailing zero would be, which this chunk lacks.
        cases.push_back ({ "length one past the text, without the trailing 0",
                           makeChunk (goodText, KyStateFormat::chunkMagic, past - 9, false) });
    }
    // Half the text, which leaves the XML unclosed.
    cases.push_back ({ "cut short", makeChunk (goodText.substring (0, goodText.length() / 2)) });
    cases.push_back ({ "not xml", makeChunk ("hello, host") });
    // The chunk reader requires the exact root tag; both a shorter and a longer name are refused.
    cases.push_back ({ "other tag", makeChunk (goodText.replaceFirstOccurrenceOf ("<KYZANVELL", "<KYZANVEL")) });
    cases.push_back ({ "tag one longer", makeChunk (goodText.replaceFirstOccurrenceOf ("<KYZANVELL", "<KYZANVELLX")) });
    cases.push_back ({ "deep nesting", makeChunk (deep) });
    cases.push_back ({ "entity bomb", makeChunk (laughs) });
    cases.push_back ({ "reference cut by the end", makeChunk ("<KYZANVELL presetName=\"x\">&#x") });
    cases.push_back ({ "malformed reference", makeChunk ("<KYZANVELL presetName=\"&#xtrk1;\"/>") });
    cases.push_back ({ "unknown entity", makeChunk ("<KYZANVELL presetName=\"&nbsp;\"/>") });
    {
        // The length 0x1b is 27, exactly the text after the header. sizeof - 1 drops the literal's
        // terminator, so the chunk has no trailing zero and ends on the lead byte.
        const char bytes[] = "VC2!\x1b\0\0\0<KYZANVELL presetName=\"x\" \xf0";
        cases.push_back ({ "lead byte at the end of the text", juce::MemoryBlock (bytes, sizeof (bytes) - 1) });
    }
    {
        // A stored length of 2 covers a '<' and a lead byte, with no trailing zero after them.
        const char bytes[] = { 'V', 'C', '2', '!', 2, 0, 0, 0, '<', (char) 0xf4 };
        cases.push_back ({ "lead byte at the end of the data", juce::MemoryBlock (bytes, sizeof (bytes)) });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KyzanvellAudioProcessor p;
        // Each load target gets an edit and a preset name of its own, so a partial load would
        // change something ModelPicture sees.
        p.setValueToValueTree (41, 0.5f);
        p.presetName_ = juce::String ("Kept");
        const ModelPicture before (p);

        p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());

        before.expectSameAs (p);
        // A refused chunk must also leave the loading flag cleared, since that flag blocks solo
        // changes.
        EXPECT_FALSE (p.isLoadingState_);
    }

    KyzanvellAudioProcessor p;
    const ModelPicture before (p);
    // Null data with a nonzero size, and a null element, must both leave the model as it was.
    p.setStateInformation (nullptr, 100);
    p.loadStateFromXML (nullptr);
    before.expectSameAs (p);
}

// The reader refuses what no state holds, never the markup a document may carry around or
// inside a state.
TEST (StateChunk, MarkupAroundAndInsideAStateStillLoads)
{
    struct Case { const char* text; const char* presetName; };
    // Covers an XML declaration with CRLF line ends, comments and processing instructions whose
    // text looks like closing tags, and spaces around '=' and before '>'. It also covers text and
    // CDATA inside the root, and a single-quoted value whose references include &AMP; in capitals,
    // which the expected name reads as '&'.
    const Case cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KYZANVELL presetName=\"A\"/>\r\n", "A" },
        { "<!-- a --><?pi x?>\n<KYZANVELL\r\n    presetName = \"B\"><!-- </x> --><?pi </x>?></KYZANVELL ><!-- end -->", "B" },
        { "<KYZANVELL presetName=\"C\">text &amp; more<![CDATA[</x><y>]]><snapshot_trk/></KYZANVELL>", "C" },
        { "<KYZANVELL presetName='&lt;D&#10;&#x263A;&AMP;&quot;&apos;&gt;'/>", "<D\n\xe2\x98\xba&\"'>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        KyzanvellAudioProcessor p;
        // Built from raw UTF-8, so the fourth case's bytes reach the reader unchanged.
        const auto chunk = makeChunk (juce::String::fromUTF8 (c.text));
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (p.presetName_.toString(), juce::String::fromUTF8 (c.presetName));
    }
}

TEST (StateChunk, LoadedValuesAreClampedAndPartsFollowTheirRules)
{
    struct Case
    {
        const char* name;
        const char* xml;
        int index;
        float expected;
    };
    // Index 41 is t1_b1_v1 and 141 is trk1_ss, as the attribute names in the cases show. The fresh
    // default of t1_b1_v1 is 0.79, so the first case shows that a missing attribute is read as 0
    // rather than left at its default.
    const Case cases[] = {
        { "missing velocity reads 0, not its default", "<KYZANVELL/>", 41, 0.0f },
        { "value above the range", "<KYZANVELL t1_b1_v1=\"7\"/>", 41, 1.0f },
        { "negative value", "<KYZANVELL t1_b1_v1=\"-3\"/>", 41, 0.0f },
        { "not a number", "<KYZANVELL t1_b1_v1=\"nan\"/>", 41, 0.0f },
        { "infinite", "<KYZANVELL t1_b1_v1=\"1e400\"/>", 41, 0.0f },
        { "text after the number", "<KYZANVELL t1_b1_v1=\" 0.25abc\"/>", 41, 0.25f },
        { "lower-case tag", "<kyzanvell t1_b1_v1=\"0.5\"/>", 41, 0.5f },
        { "selector value beyond 1", "<KYZANVELL trk1_ss=\"99\"/>", 141, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KyzanvellAudioProcessor p;
        auto xml = juce::parseXML (c.xml);
        ASSERT_NE (xml, nullptr);
        // Goes straight to loadStateFromXML, which accepts the lower-case root tag that the chunk
        // reader's exact match would refuse.
        p.loadStateFromXML (xml.get());
        EXPECT_FLOAT_EQ (norm (p, c.index), c.expected);
        // No case has an instname attribute, so every name falls back to "---".
        EXPECT_EQ (p.instrumentNames_[3], "---");
    }
}

TEST (StateChunk, AnEditJustBeforeALoadDoesNotMarkTheLoadedPreset)
{
    KyzanvellAudioProcessor source;
    source.presetName_ = "Loaded";
    const auto chunk = chunkOf (source);

    KyzanvellAudioProcessor p;
    p.setValueToValueTree (41, 0.3f); // starts the preset-modified timer
    // The load must keep the timer's pending tick from adding the star to the loaded name.
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Past the timer's first tick (300 ms), and on until it no longer runs, however late.
    kytest::pumpMessages (400);
    // Waits for the timer to stop, so a tick that arrives late still happens before the name is
    // checked.
    EXPECT_TRUE (kytest::pumpUntil ([&] { return ! p.juce::MultiTimer::isTimerRunning (KyzanvellAudioProcessor::presetModifiedTimerId); }, 5000));
    EXPECT_EQ (p.presetName_.toString(), "Loaded");

    p.setValueToValueTree (41, 0.6f); // an edit after the load still marks it
    // Shows that the load does not disable the timer; it only drops the pending mark.
    EXPECT_TRUE (kytest::pumpUntil ([&] { return p.presetName_.toString() == "Loaded*"; }));
}

TEST (StateChunk, TreesAndNodesAreTakenByName)
{
    KyzanvellAudioProcessor p;
    const auto bcBefore = p.snapshotBcTree_.createCopy();
    const auto gtrkBefore = p.snapshotGtrkTree_.createCopy();
    // A handle to the model's own track tree, kept to check by identity that the load fills that
    // object rather than replacing it.
    const auto trkTree = p.snapshotTrkTree_;

    // A foreign tree first, then the track tree with damaged values: the track tree is
    // written into the model's own (the same object), the others kept.
    auto xml = juce::parseXML ("<KYZANVELL trk1_ss=\"0\"><whatever><trk1><snap2 t1_b1_v1=\"0.5\"/></trk1></whatever>"
                               "<snapshot_trk><trk1><snap2 t1_b1_v1=\"abc\" t1_b1_v2=\"5\"/></trk1></snapshot_trk></KYZANVELL>");
    {
        // Held until the checks: the engine's realignment after the load waits.
        const KyParamBase::ScopedModelLock lock (p);
        p.loadStateFromXML (xml.get());

        // ValueTree == compares identity, not content.
        EXPECT_TRUE (p.snapshotTrkTree_ == trkTree);
        EXPECT_EQ (p.snapshotTrkTree_.getType().toString(), "snapshot_trk");
        EXPECT_TRUE (p.snapshotBcTree_.isEquivalentTo (bcBefore));
        EXPECT_TRUE (p.snapshotGtrkTree_.isEquivalentTo (gtrkBefore));
    }
    // The reload stores the live values (here the loaded zeros) into the snapshots in use
    // and hands the engine copies of what the model then holds.
    ASSERT_TRUE (kytest::settle (p));
    EXPECT_TRUE (sameSnapshotValues (p.engine_->snapshotTrkTree_, p.snapshotTrkTree_));
    EXPECT_TRUE (sameSnapshotValues (p.engine_->snapshotBcTree_, p.snapshotBcTree_));
    // The model holds numbers only: the damaged texts already read as 0 and 1.
    const auto snap2 = p.snapshotTrkTree_.getChild (0).getChildWithName ("snap2");
    EXPECT_TRUE (snap2.getProperty ("t1_b1_v1").isDouble());
    EXPECT_EQ ((double) snap2.getProperty ("t1_b1_v1"), 0.0);
    EXPECT_EQ ((double) snap2.getProperty ("t1_b1_v2"), 1.0);

    // Switching to the damaged snapshot reads clamped numbers; to a missing one, zeros.
    p.setValueToValueTree (141, 1.0f / 7.0f);
    // Index 41 is t1_b1_v1 and 42 is t1_b1_v2 of track 1, now on snap2, whose texts were stored as
    // 0 and 1 ("5" clamps to 1).
    EXPECT_EQ (norm (p, 41), 0.0f);
    EXPECT_EQ (norm (p, 42), 1.0f);
    p.setValueToValueTree (141, 5.0f / 7.0f);
    EXPECT_EQ (norm (p, 42), 0.0f);

    // No children: every tree stays, the engine's too.
    KyzanvellAudioProcessor q;
    // Cleared first, so any trees a resync handed to the engine would show up as valid.
    q.engine_->snapshotTrkTree_ = {};
    const auto trkBefore = q.snapshotTrkTree_.createCopy();
    auto bare = juce::parseXML ("<KYZANVELL presetName=\"Bare\"/>");
    q.loadStateFromXML (bare.get());
    // With no snapshot trees in the state, no engine resync is queued.
    EXPECT_FALSE (q.engineResyncPending_.load());
    EXPECT_EQ (q.presetName_.toString(), "Bare");
    EXPECT_TRUE (q.snapshotTrkTree_.isEquivalentTo (trkBefore));
    EXPECT_FALSE (q.engine_->snapshotTrkTree_.isValid());
}

namespace
{
// Every node of the three trees holds exactly the values of its own parameters.
std::string foreignContent (const KyzanvellAudioProcessor& p)
{
    const juce::ValueTree* trees[] = { &p.snapshotTrkTree_, &p.snapshotBcTree_, &p.snapshotGtrkTree_ };
    // Values per node: 137 for a track, 35 for a chainer and 8 in each global node.
    const int expected[] = { 137, 35, 8 };
    for (int i = 0; i < 3; ++i)
    {
        // The global tree's eight children are snapshot nodes themselves; the other trees hold one
        // unit per track or chainer, each with eight named snapshot nodes.
        const bool global = i == 2;
        if (trees[i]->getNumChildren() != 8)
            return trees[i]->getType().toString().toStdString() + " has " + std::to_string (trees[i]->getNumChildren()) + " children";
        for (int u = 0; u < 8; ++u)
        {
            const auto unit = trees[i]->getChild (u);
            for (int s = 0; s < (global ? 1 : 8); ++s)
            {
                const auto node = global ? unit : unit.getChild (s);
                // A wrong value count, or for units a node whose name does not match its position,
                // fails the check.
                if (node.getNumProperties() != expected[i] || (! global && node.getType().toString() != snapName (s)))
                    return (unit.getType().toString() + "/" + node.getType().toString() + " holds "
                            + juce::String (node.getNumProperties()) + " values").toStdString();
                for (int k = 0; k < node.getNumProperties(); ++k)
                    if (p.paramIndexOf (node.getPropertyName (k).toString()) < 0)
                        return ("foreign value " + node.getPropertyName (k).toString()).toStdString();
            }
        }
    }
    // An empty string means every node passed.
    return {};
}
} // namespace

// Trees and nodes were taken by position: a state with two track nodes in the other
// order, or a node holding 137 values under foreign names, was accepted, and after a
// switch and back the node held its track's values beside the ones it came with; the
// next save wrote a node of 274 values that the reader refused on reopen.
TEST (StateChunk, SwappedOrForeignSnapshotNodesStillSaveAStateThatLoads)
{
    KyzanvellAudioProcessor source;
    makeRichState (source);
    source.presetName_ = "Source";
    // The text of a rich state, parsed afresh for each case so every change starts from the same
    // document.
    const auto sourceText = chunkText (chunkOf (source));

    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> change;
    };
    auto swapFirstTwo = [] (juce::XmlElement* parent)
    {
        auto* first = parent->getChildElement (0);
        // Passing false keeps the removed element alive, so it can be reinserted after what was
        // the second child.
        parent->removeChildElement (first, false);
        parent->insertChildElement (first, 1);
    };
    const Case cases[] = {
        { "track nodes swapped", [&] (juce::XmlElement& x) { swapFirstTwo (x.getChildByName ("snapshot_trk")); } },
        { "snapshot nodes swapped", [&] (juce::XmlElement& x) { swapFirstTwo (x.getChildByName ("snapshot_trk")->getChildElement (0)); } },
        { "trees swapped", [&] (juce::XmlElement& x) { swapFirstTwo (&x); } },
        { "snapshot node with foreign names", [] (juce::XmlElement& x)
          {
              for (auto* snap : { x.getChildByName ("snapshot_trk")->getChildElement (0)->getChildElement (0),
                                  x.getChildByName ("snapshot_trk")->getChildElement (1)->getChildElement (1) })
              {
                  snap->removeAllAttributes();
                  // Fills the node up to the attribute limit, so the chunk reader still accepts it
                  // and the load itself must drop the foreign names.
                  for (int k = 0; k < KyStateFormat::maxNodeAttributes; ++k)
                      snap->setAttribute ("foreign" + juce::String (k), "0.5");
              }
          } },
        { "chainer node with foreign names and a node too many", [] (juce::XmlElement& x)
          {
              auto* unit = x.getChildByName ("snapshot_bc")->getChildElement (2);
              // t1_b1_v1 belongs to a track, so it is foreign in a chainer node, as is zz.
              // Renaming the eighth node to snap9 leaves snap8 missing and one node unknown.
              unit->getChildElement (0)->setAttribute ("t1_b1_v1", "0.5");
              unit->getChildElement (0)->setAttribute ("zz", "1");
              unit->getChildElement (7)->setTagName ("snap9");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto xml = juce::parseXML (sourceText);
        ASSERT_NE (xml, nullptr);
        c.change (*xml);
        const auto loaded = makeChunk (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        // The edited chunk must pass the reader, or the rest of the case would only test a
        // refusal.
        ASSERT_NE (KyStateFormat::readChunk (loaded.getData(), (int) loaded.getSize()), nullptr);

        KyzanvellAudioProcessor p;
        p.setStateInformation (loaded.getData(), (int) loaded.getSize());
        ASSERT_EQ (p.presetName_.toString(), "Source");
        // After the load, each node must hold its own parameters only.
        EXPECT_EQ (foreignContent (p), "");

        // Every track and chainer away from its snapshot and back.
        for (int t = 0; t < 8; ++t)
            for (const int selector : { p.trkSnapshotParamIndex_[t], p.bcSnapshotParamIndex_[t] })
            {
                const float was = norm (p, selector);
                // Moving a selector away and back stores the node and recalls it; a foreign value
                // kept in a node would make it grow here.
                hostSet (p, selector, was == 0.0f ? 1.0f : 0.0f);
                hostSet (p, selector, was);
            }

        const auto saved = chunkOf (p);
        EXPECT_EQ (foreignContent (p), "");
        KyzanvellAudioProcessor reopened;
        // A name the saved state does not carry, so a refused load shows in the check below.
        reopened.presetName_ = "not loaded";
        reopened.setStateInformation (saved.getData(), (int) saved.getSize());
        // The switches are edits: the name may carry the modified mark by the time of the save.
        EXPECT_TRUE (reopened.presetName_.toString().startsWith ("Source")) << "the saved state is refused";
        // Equal values show that the reopened state is the one that was saved.
        EXPECT_EQ (allValues (reopened), allValues (p));
    }

    // Swapped nodes are still found by their names: track 2's values stay track 2's.
    auto swapped = juce::parseXML (sourceText);
    swapFirstTwo (swapped->getChildByName ("snapshot_trk"));
    KyzanvellAudioProcessor p;
    p.loadStateFromXML (swapped.get());
    // The source tree is in normal order, so matching values show that the swapped trk1 and trk2
    // nodes went to the tracks their names give.
    EXPECT_TRUE (sameSnapshotValues (p.snapshotTrkTree_, source.snapshotTrkTree_));
}

TEST (StateChunk, PresetPathIsAcceptedOnlyInsideThePresetFolder)
{
    KyzanvellAudioProcessor p;
    const juce::File folder (p.presetLocation_.toString());
    // The folder path must be absolute so that the cases built from it are absolute too.
    ASSERT_TRUE (juce::File::isAbsolutePath (folder.getFullPathName()));

    struct Case { juce::String path; bool accepted; };
    // The extension check ignores case (Break.Zip, .KYPRESET) and refuses Break.txt. A folder
    // whose name only starts with the preset folder's name ('x' appended) is refused, as are
    // relative and empty paths.
    const Case cases[] = {
        { folder.getChildFile ("Break.zip").getFullPathName(), true },
        { folder.getChildFile ("Kits/Deep/Break.KYPRESET").getFullPathName(), true },
        { folder.getChildFile ("Break.Zip").getFullPathName(), true },
        { folder.getChildFile ("Break.txt").getFullPathName(), false },
        { folder.getFullPathName() + "/../Break.zip", false },
        // Only a ".." step is refused, not two dots inside a name.
        { folder.getChildFile ("Beat..v2.zip").getFullPathName(), true },
        { folder.getChildFile ("..Beat/Break...zip").getFullPathName(), true },
        { folder.getFullPathName() + "/Kits/../Break.zip", false },
        { folder.getParentDirectory().getChildFile ("Break.zip").getFullPathName(), false },
        { folder.getFullPathName() + "x/Break.zip", false },
        { "/etc/passwd", false },
        { "Break.zip", false },
        { "", false },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement xml ("KYZANVELL");
        xml.setAttribute ("lastPresetFolder", c.path);
        // Reset before each load, so a refused path must clear the value rather than leave the
        // previous one.
        p.currentPresetPath_ = "/previous.zip";
        p.loadStateFromXML (&xml);
        // Accepted paths are kept exactly as written.
        EXPECT_EQ (p.currentPresetPath_, c.accepted ? c.path : juce::String()) << c.path;
    }
}

TEST (StateFormat, NumbersIgnoreTheProcessLocale)
{
    // The text is copied at once, since the pointer setlocale returns may be overwritten by the
    // next setlocale call.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // A German locale makes the C library use a comma as the decimal point, so this checks that
    // formatNumber does not follow the locale.
    std::setlocale (LC_NUMERIC, "de_DE.UTF-8"); // no harm when the locale is missing

    struct Case { double value; const char* text; };
    // Exact values keep no trailing zeros; others are written with 20 significant digits,
    // switching to exponent form for small values, as 0.00005 shows.
    const Case cases[] = {
        { 1.0, "1" }, { 0.0, "0" }, { 0.5, "0.5" }, { (double) 0.79f, "0.79000002145767211914" },
        { 0.00005, "5.0000000000000002396e-05" }, { -0.25, "-0.25" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KyStateFormat::formatNumber (c.value), c.text);

    // Restores the locale so later tests in the process are unaffected.
    std::setlocale (LC_NUMERIC, saved.c_str());
}

TEST (StateFormat, NumbersAreReadWithoutLocaleOrOverflow)
{
    struct Case { const char* text; double value; };
    // Leading spaces and text after the number are ignored and a single sign is allowed. Text that
    // is no number, or that overflows a double like 1e400, reads as 0.
    const Case cases[] = {
        { "0.5", 0.5 }, { "  0.25abc", 0.25 }, { "+0.75", 0.75 }, { "-1", -1.0 }, { ".5", 0.5 },
        { "5e-05", 0.00005 }, { "abc", 0.0 }, { "", 0.0 }, { "+-1", 0.0 }, { "1e400", 0.0 },
        { "0.285714e984867095947", 0.0 }, { "0.79000002145767211914", (double) 0.79f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KyStateFormat::readNumber (c.text), c.value) << c.text;

    // toUnitValue clamps to 0..1 and maps not-a-number, infinities and an empty var to 0.
    EXPECT_EQ (KyStateFormat::toUnitValue (juce::String ("nan")), 0.0f);
    EXPECT_EQ (KyStateFormat::toUnitValue (juce::String ("-inf")), 0.0f);
    EXPECT_EQ (KyStateFormat::toUnitValue (7), 1.0f);
    EXPECT_EQ (KyStateFormat::toUnitValue (juce::var()), 0.0f);
}

TEST (StateFormat, OnlyWellFormedUtf8IsParsed)
{
    struct Case { const char* bytes; bool valid; };
    // Well-formed two-, three- and four-byte sequences pass. Stray, truncated or otherwise invalid
    // sequences fail, including one at the very end after the closing tag.
    const Case cases[] = {
        { "<KYZANVELL presetName=\"\xc3\xa9t\xc3\xa9\"/>", true },
        { "<KYZANVELL presetName=\"\xe2\x82\xac \xf0\x9f\x8e\xb9\"/>", true },
        { "<KYZANVELL presetName=\"\xff\xff\xff\"/>", false },
        { "<KYZANVELL presetName=\"\x80\"/>", false },
        { "<KYZANVELL presetName=\"\xc0\xaf\"/>", false },
        { "<KYZANVELL presetName=\"\xe2\x82\"/>", false },
        { "<KYZANVELL/>\xf0", false },
    };
    for (const auto& c : cases)
    {
        // strlen works here because no case holds a zero byte.
        EXPECT_EQ (KyStateFormat::isValidUtf8 (c.bytes, std::strlen (c.bytes)), c.valid) << c.bytes;
        juce::MemoryOutputStream out;
        // A well-formed chunk is built around the bytes, so readChunk's answer depends on the text
        // alone and must agree with isValidUtf8.
        out.write ("VC2!", 4);
        out.writeInt ((int) std::strlen (c.bytes));
        out.write (c.bytes, std::strlen (c.bytes));
        out.writeByte (0);
        const auto chunk = out.getMemoryBlock();
        EXPECT_EQ (KyStateFormat::readChunk (chunk.getData(), (int) chunk.getSize()) != nullptr, c.valid) << c.bytes;
    }
}
