// What the host holds of the plugin's parameters, in-process: the host's own writes and the
// values the processor tells it in its calls (takeTold), against what getParameter answers.
// Each case puts a host write, a holder's write or a call at one fixed point of the road.
#include <gtest/gtest.h>
#include "ModelTestHelpers.h"
#include "TestHelpers.h"

#include <map>
#include <thread>

using namespace kymodel;
using Notice = KyHostWriteTarget::Notice;

namespace
{
constexpr int t1Velocity1 = 41, t1Velocity2 = 42, t1Velocity3 = 43; // "t1_b1_v1".. (default 0.79)

std::vector<KyHostWriteTarget::Told> takeTold (KyzanvellAudioProcessor& p, int room = 4096)
{
    std::vector<KyHostWriteTarget::Told> told ((size_t) room);
    told.resize ((size_t) p.takeTold (told.data(), room));
    return told;
}

float toldValueOf (const std::vector<KyHostWriteTarget::Told>& told, int index)
{
    for (const auto& t : told)
        if (t.index == index && t.notice == Notice::value)
            return t.value;
    return -1.0f;
}

float savedValue (KyzanvellAudioProcessor& p, int index)
{
    return (float) p.getXmlStateForSaveingPreset().getDoubleAttribute (p.paramIds_[index]);
}
} // namespace

// The plugin's change of a value is decided and handed to the entry; before the host receives
// it, the host writes the parameter itself (or restores a state). The host then holds the
// value told, older than its own: the next call tells it what the plugin holds. A write of the
// value told needs no other report.
TEST (HostReports, AHostWriteBetweenAValuesDecisionAndItsDeliveryIsAnsweredAtTheNextCall)
{
    enum class Between { otherValue, sameValue, restore };
    const std::pair<const char*, Between> cases[] = {
        { "the host writes another value", Between::otherValue },
        { "the host writes the value told", Between::sameValue },
        { "the host restores a state with another value", Between::restore },
    };
    juce::MemoryBlock state;
    {
        KyzanvellAudioProcessor source;
        source.setValueToValueTree (t1Velocity1, 0.25f);
        source.getStateInformation (state);
    }

    for (const auto& [what, between] : cases)
    {
        SCOPED_TRACE (what);
        KyzanvellAudioProcessor p;
        HostView host (p);

        p.setValueToValueTree (t1Velocity1, 0.5f);
        const auto told = takeTold (p);
        ASSERT_EQ (toldValueOf (told, t1Velocity1), 0.5f);

        if (between == Between::otherValue)
            host.write (t1Velocity1, 0.25f);
        else if (between == Between::sameValue)
            host.write (t1Velocity1, 0.5f);
        else
            p.setStateInformation (state.getData(), (int) state.getSize());
        host.deliver (told);
        ASSERT_TRUE (kytest::settle (p));

        const auto next = host.call();
        EXPECT_EQ (host.misses(), "");
        EXPECT_EQ (toldValueOf (next, t1Velocity1), between == Between::sameValue ? -1.0f : 0.25f);
        EXPECT_EQ (host.call().size(), 0u) << "told more than once";
    }
}

// The holder writes a value the parameter already shows over a host write still waiting (the
// host holds its own value, the plugin the holder's): the host is told the holder's value.
TEST (HostReports, AHoldersWriteOverAWaitingHostWriteIsToldThoughTheParameterShowsItsValue)
{
    KyzanvellAudioProcessor p;
    HostView host (p);
    {
        const KyParamBase::ScopedModelLock lock (p);
        std::thread ([&] { host.write (t1Velocity1, 0.25f); }).join();
        ASSERT_NEAR (norm (p, t1Velocity1), 0.79f, 1.0e-6f) << "the host's write is not taken in yet";
        p.setValueToValueTree (t1Velocity1, 0.79f);
    }
    ASSERT_TRUE (kytest::settle (p));

    host.call();
    EXPECT_EQ (host.misses(), "");
    EXPECT_NEAR (norm (p, t1Velocity1), 0.79f, 1.0e-6f);
}

// More notices than one call holds: what does not fit waits for the next calls, nothing is
// lost, and each parameter's gestures alternate from a begin with its value inside the last
// one begun. One parameter holds more gestures than a whole call.
TEST (HostReports, NoticesBeyondACallsRoomWaitForTheNextCalls)
{
    const std::pair<int, int> marked[] = { { t1Velocity1, 5001 }, { t1Velocity2, 3 }, { t1Velocity3, 2 }, { 44, 1 } };
    for (const int room : { 4096, 7 })
    {
        SCOPED_TRACE ("room " + std::to_string (room));
        KyzanvellAudioProcessor p;
        for (const auto& [index, gestures] : marked)
        {
            p.setValueToValueTree (index, 0.125f);
            for (int k = 0; k < gestures; ++k)
                p.markForHost (index, k % 2 == 0 ? Notice::gestureBegin : Notice::gestureEnd);
        }

        std::map<int, std::vector<Notice>> heard;
        std::map<int, bool> valueInsideAGesture;
        int calls = 0;
        for (auto told = takeTold (p, room); ! told.empty() && calls < 10000; told = takeTold (p, room), ++calls)
        {
            EXPECT_LE ((int) told.size(), room);
            for (const auto& t : told)
            {
                auto& notices = heard[t.index];
                if (t.notice == Notice::value)
                    valueInsideAGesture[t.index] = ! notices.empty() && notices.back() != Notice::gestureEnd;
                notices.push_back (t.notice);
            }
        }

        for (const auto& [index, gestures] : marked)
        {
            const auto& notices = heard[index];
            int begins = 0, ends = 0, values = 0;
            bool open = false, alternate = true;
            for (const auto notice : notices)
            {
                if (notice == Notice::value)
                {
                    ++values;
                    continue;
                }
                alternate = alternate && (notice == Notice::gestureBegin) != open;
                open = notice == Notice::gestureBegin;
                ++(open ? begins : ends);
            }
            EXPECT_EQ (begins + ends, gestures) << p.paramIds_[index];
            EXPECT_TRUE (alternate) << p.paramIds_[index];
            EXPECT_EQ (values, 1) << p.paramIds_[index];
            EXPECT_TRUE (valueInsideAGesture[index]) << p.paramIds_[index];
        }
    }
}

// However many writes came before, a write of a parameter untouched since is taken, read back,
// saved and told like any other: by the host, through the parameter, by the holder, and past
// a full queue.
TEST (HostRoad, AWriteIsTakenReadBackSavedAndToldHoweverManyWritesCameBefore)
{
    constexpr std::uint64_t two31 = 1ull << 31, two32 = 1ull << 32;
    for (const std::uint64_t skipped : { two31 + 10, two32 - 1, two32, two32 + 1, 5 * two32 + two31 })
    {
        SCOPED_TRACE ("writes skipped: " + std::to_string (skipped));
        KyzanvellAudioProcessor p;
        HostView host (p);
        host.write (t1Velocity1, 0.25f);
        p.getParameters()[t1Velocity2]->setValueNotifyingHost (0.25f);
        ASSERT_TRUE (kytest::settle (p));
        p.skipWritePlaces (skipped);

        host.write (t1Velocity1, 0.75f);
        EXPECT_EQ (answered (p, t1Velocity1), 0.75f) << "read back at once";
        p.getParameters()[t1Velocity2]->setValueNotifyingHost (0.375f);
        p.setValueToValueTree (t1Velocity3, 0.125f);
        ASSERT_TRUE (kytest::settle (p));
        EXPECT_EQ (norm (p, t1Velocity1), 0.75f);
        EXPECT_EQ (norm (p, t1Velocity2), 0.375f);
        EXPECT_EQ (norm (p, t1Velocity3), 0.125f);
        EXPECT_EQ (savedValue (p, t1Velocity1), 0.75f);
        EXPECT_EQ (toldValueOf (host.call(), t1Velocity3), 0.125f);

        // Past the full queue each parameter keeps its last write, taken in by its place.
        {
            const KyParamBase::ScopedModelLock lock (p);
            std::thread ([&]
            {
                for (int n = 0; n < 10000; ++n)
                    host.write (p.blkVeloParamIndex_[1] + n % 96, (float) (n % 8) / 8.0f);
                host.write (t1Velocity1, 0.5f);
            }).join();
        }
        ASSERT_TRUE (kytest::settle (p));
        EXPECT_EQ (norm (p, t1Velocity1), 0.5f);
        host.call();
        EXPECT_EQ (host.misses(), "");
    }
}
