#pragma once

#include <JuceHeader.h>
#include <map>
#include <thread>
#include <vector>
#include "PluginProcessor.h"
#include "TestHelpers.h"

// What a panel test stands on: the plugin's real processor (its 1439 parameters in the real
// parameter tree, its listener chain, its undo manager), with a record of every parameter
// change and change gesture the host would see, per parameter id, whatever thread it came
// from. Panels are bound to `state`; outside changes are made the way a host makes them.
//
//   kypanel::PanelFixture fx;
//   SomePanel panel (fx.state, ...);
//   fx.resetCounts();
//   ... click with kymouse ...
//   EXPECT_EQ (fx.writes ("t1_b1_stp3"), 1);
//   EXPECT_TRUE (fx.gesturesPaired ("t1_b1_stp3"));
//   fx.setFromHost ("t1_b1_dir", 2.0f);            // message thread
//   fx.setFromHostThread ("t1_b1_dir", 1.0f);      // a thread of its own
//   EXPECT_TRUE (fx.pumpUntil ([&] { return ...; }));
namespace kypanel
{
class PanelFixture : private juce::AudioProcessorListener
{
public:
    PanelFixture() : state (*processor.apvts_) { processor.addListener (this); }
    ~PanelFixture() override { processor.removeListener (this); }

    // Value changes of a parameter (any origin: controls, host, undo, program writes).
    int writes (const juce::String& id) const
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        const auto it = records.find (id);
        return it == records.end() ? 0 : (int) it->second.values.size();
    }

    // Changes of all parameters together.
    int totalWrites() const
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        int n = 0;
        for (const auto& [id, record] : records)
            n += (int) record.values.size();
        return n;
    }

    // The values written to a parameter, in range units, in order.
    std::vector<float> writtenValues (const juce::String& id) const
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        const auto it = records.find (id);
        return it == records.end() ? std::vector<float>() : it->second.values;
    }

    int gestureBegins (const juce::String& id) const { return recordOf (id).begins; }
    int gestureEnds (const juce::String& id) const { return recordOf (id).ends; }

    // Every gesture begun on the parameter has ended, and there was at least one.
    bool gesturesPaired (const juce::String& id) const
    {
        const auto r = recordOf (id);
        return r.begins > 0 && r.begins == r.ends;
    }

    // Ids that were written, in id order.
    std::vector<juce::String> writtenIds() const
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        std::vector<juce::String> ids;
        for (const auto& [id, record] : records)
            if (! record.values.empty())
                ids.push_back (id);
        return ids;
    }

    void resetCounts()
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        records.clear();
    }

    juce::RangedAudioParameter& param (const juce::String& id) const
    {
        auto* p = state.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    // Current value in range units (e.g. 0..7 for a step count).
    float value (const juce::String& id) const
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Sets a parameter as a host or an editor control does, on the calling thread.
    void setFromHost (const juce::String& id, float rangeValue)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (rangeValue));
    }

    // The same from a thread of its own (host automation); returns when it is done.
    void setFromHostThread (const juce::String& id, float rangeValue)
    {
        std::thread host ([this, id, rangeValue] { setFromHost (id, rangeValue); });
        host.join();
    }

    static bool pumpUntil (std::function<bool()> condition, int timeoutMs = kytest::waitDeadlineMs)
    {
        return kytest::pumpUntil (std::move (condition), timeoutMs);
    }

    static void pump (int milliseconds) { kytest::pumpMessages (milliseconds); }

    KyzanvellAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state;

private:
    struct Record
    {
        std::vector<float> values;
        int begins = 0;
        int ends = 0;
    };

    Record recordOf (const juce::String& id) const
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        const auto it = records.find (id);
        return it == records.end() ? Record() : it->second;
    }

    Record& recordAt (int index)
    {
        auto* p = processor.getParameters()[index];
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        return records[ranged != nullptr ? ranged->getParameterID() : juce::String (index)];
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float normalised) override
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        const float rangeValue = ranged != nullptr ? ranged->convertFrom0to1 (normalised) : normalised;
        const juce::SpinLock::ScopedLockType lock (mutex);
        recordAt (index).values.push_back (rangeValue);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        ++recordAt (index).begins;
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const juce::SpinLock::ScopedLockType lock (mutex);
        ++recordAt (index).ends;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    mutable juce::SpinLock mutex;
    std::map<juce::String, Record> records;

    JUCE_DECLARE_NON_COPYABLE (PanelFixture)
};

// Stands in for the editor: records the component id of every button click it hears.
struct CommandRecorder : juce::Button::Listener
{
    void buttonClicked (juce::Button* button) override { ids.push_back (button->getComponentID()); }
    std::vector<juce::String> ids;
};
} // namespace kypanel
