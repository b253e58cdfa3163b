#pragma once

// State texts that a reader must refuse whole, made from a state this program wrote. Plain
// C++ only: the VST2 harness, which links no JUCE, uses them too.

#include <string>
#include <vector>

namespace kytest
{
struct StateTextCase
{
    std::string what;
    std::string text;
    std::string why; // what the reader's refusal says
};

// The state's preset name set to "Hostile": a load that lets any of these texts through
// shows in the name, whatever else it changes.
inline std::string markedState (const std::string& state)
{
    const std::string attribute = "presetName=\"";
    const auto start = state.find (attribute) + attribute.size();
    return state.substr (0, start) + "Hostile" + state.substr (state.find ('"', start));
}

// Faults seen from hosts, preset files and pastes. state: one state element as this
// program writes it, on one line.
inline std::vector<StateTextCase> hostileStateTexts (const std::string& state)
{
    const auto good = markedState (state);
    const auto rootTagEnd = good.find ('>') + 1;
    const auto insertAt = [&good] (size_t at, const std::string& what) { return good.substr (0, at) + what + good.substr (at); };
    const auto replaceFirst = [&good] (const std::string& from, const std::string& to)
    {
        auto text = good;
        return text.replace (text.find (from), from.size(), to);
    };
    const auto repeat = [] (const std::string& unit, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    const auto manyAttributes = [] (int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += " extra" + std::to_string (i) + "=\"0\"";
        return text;
    };

    // Cut inside the root's start tag, just after the closing quote of an attribute.
    const auto cutAt = good.find ('"', good.find ("t1_b1_v1=\"") + 10) + 1;
    const auto firstSnap = good.find ("<snap1 ");
    const auto firstSnapEnd = good.find ("/>", firstSnap);

    return {
        { "nesting hidden from a depth count in comments", insertAt (rootTagEnd, repeat ("<a><!--</a>-->", 30000)), "nest deeper" },
        { "nesting hidden in processing instructions", insertAt (rootTagEnd, repeat ("<a><?x </a>?>", 30000)), "nest deeper" },
        { "nesting hidden in CDATA sections", insertAt (rootTagEnd, repeat ("<a><![CDATA[</a>]]>", 30000)), "nest deeper" },
        { "cut after an attribute of the root", good.substr (0, cutAt), "ends inside <KYZANVELL>" },
        { "cut after an attribute of the root and a blank", good.substr (0, cutAt + 1), "ends inside <KYZANVELL>" },
        { "a closing tag that does not match", replaceFirst ("</snapshot_bc>", "</snapshot_bx>"), "</snapshot_bx> does not match <snapshot_bc>" },
        { "a root closed by another tag", replaceFirst ("</KYZANVELL>", "</OTHER>"), "</OTHER> does not match <KYZANVELL>" },
        { "far more attributes on the root", insertAt (good.find (' '), manyAttributes (2000)), "more attributes" },
        { "far more attributes on a snapshot", insertAt (firstSnap + 6, manyAttributes (200)), "more attributes" },
        // A file name of surrogate bytes, as the framework writes it into the state.
        { "a preset path holding a surrogate's reference",
          insertAt (good.find (' '), " lastPresetFolder=\"/presets/Beat &#55296;.zip\""), "malformed character reference" },
        { "a preset name holding a surrogate's bytes", replaceFirst ("presetName=\"Hostile", "presetName=\"Hostile \xed\xa0\x80"),
          "not UTF-8" },
        { "a preset name holding an overlong form", replaceFirst ("presetName=\"Hostile", "presetName=\"Hostile \xe0\x80\xaf"),
          "not UTF-8" },
        // A node that took its track's values beside its own: twice a snapshot's values.
        { "a snapshot node holding its values twice",
          insertAt (firstSnap + 6, [&] {
              auto values = good.substr (firstSnap + 6, firstSnapEnd - firstSnap - 6);
              for (size_t at = values.find (" t"); at != std::string::npos; at = values.find (" t", at + 2))
                  values.replace (at + 1, 1, "x");
              return values;
          }()), "more attributes" },
        { "far more snapshots under a track", insertAt (good.find ("<trk1>") + 6, repeat ("<snap9/>", 40)), "more children" },
        { "nested deeper than a state",
          good.substr (0, firstSnapEnd) + "><x/></snap1>" + good.substr (firstSnapEnd + 2), "nest deeper" },
        { "text after a processing instruction inside an element (the framework's parser loops on it)",
          insertAt (rootTagEnd, "<?x?> text"), "text after a processing instruction" },
        { "larger than any state", replaceFirst ("presetName=\"Hostile", "presetName=\"Hostile" + std::string (5000000, 'x')),
          "larger than any state" },
    };
}
} // namespace kytest
