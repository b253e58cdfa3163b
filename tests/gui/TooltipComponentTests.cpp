#include <gtest/gtest.h>
#include "LookStage.h"
#include "RealMouse.h"
#include "TestHelpers.h"
#include "TooltipComponent.h"

namespace
{
// A plain panel that has a tooltip of its own.
struct TippedPanel : juce::Component, juce::SettableTooltipClient
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

struct LabelChangeCounter : juce::Label::Listener
{
    void labelTextChanged (juce::Label*) override { ++count; }
    int count = 0;
};

// Waits until the bar shows a text (the bar polls on its own timer).
bool barShows (TooltipComponent& bar, const juce::String& text)
{
    return kytest::pumpUntil ([&] { return bar.getText() == text; });
}

// A second top-level window of the same process, standing in for another editor.
struct OtherWindow : juce::Component
{
    OtherWindow()
    {
        button.setTooltip ("tip in another window");
        addAndMakeVisible (button);
        button.setBounds (10, 10, 80, 30);
        setBounds (700, 100, 100, 50);
        addToDesktop (0);
        setVisible (true);
        kytest::pumpUntil ([this] { return isShowing() && getPeer() != nullptr; });
    }
    ~OtherWindow() override { removeFromDesktop(); }

    juce::TextButton button { "B" };
};
} // namespace

TEST (TooltipComponent, ShowsTheOwnTipOfWhatIsUnderTheRealPointer)
{
    kylook::LookStage stage (500, 200);
    TooltipComponent bar;
    LabelChangeCounter labelListener;
    bar.addListener (&labelListener);
    stage.place (bar, { 10, 170, 480, 20 });
    EXPECT_EQ (bar.getName(), "tooltip");

    juce::TextButton randomButton ("R");
    randomButton.setTooltip ("randomize grid states of this sequencer block");
    juce::Label nameLabel ("name", "---");
    nameLabel.setTooltip ("instrument name");
    TippedPanel panel;
    panel.setTooltip ("the panel's own tip");
    juce::TextButton untippedChild ("x"); // a tooltip client without a tip, inside the panel
    juce::Component plainChild;           // no tooltip client at all, inside the panel
    panel.addAndMakeVisible (untippedChild);
    panel.addAndMakeVisible (plainChild);
    untippedChild.setBounds (10, 10, 40, 30);
    plainChild.setBounds (60, 10, 40, 30);

    stage.place (randomButton, { 10, 10, 60, 30 });
    stage.place (nameLabel, { 80, 10, 100, 30 });
    stage.place (panel, { 200, 10, 200, 100 });
    OtherWindow other;

    struct Case
    {
        juce::Component& target;
        juce::String tip;
        juce::Point<int> at { -1, -1 }; // the target's centre unless given
    };
    const Case cases[] = {
        { randomButton, "randomize grid states of this sequencer block" },
        { stage, "", { 450, 140 } }, // the stage is no tooltip client
        { nameLabel, "instrument name" },
        { panel, "the panel's own tip" },
        { untippedChild, "" }, // parents are not asked
        { plainChild, "" },
        { randomButton, "randomize grid states of this sequencer block" },
        { other.button, "tip in another window" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tip);
        // Start from a known text, so every case has to change the bar.
        bar.setText ("stale", juce::dontSendNotification);
        kymouse::moveTo (c.target, c.at.x < 0 ? c.target.getLocalBounds().getCentre() : c.at);
        EXPECT_TRUE (barShows (bar, c.tip)) << "shows \"" << bar.getText() << "\"";
    }

    // Off every window of the process the bar empties.
    kymouse::moveTo (randomButton, randomButton.getLocalBounds().getCentre());
    ASSERT_TRUE (barShows (bar, randomButton.getTooltip()));
    stage.parkPointer();
    EXPECT_TRUE (barShows (bar, ""));

    // A held button does not empty the bar: while dragging, the component under the mouse
    // is the one the drag started on, so its tip stays; after the release the tip of what
    // the pointer rests on follows.
    kymouse::moveTo (randomButton, randomButton.getLocalBounds().getCentre());
    ASSERT_TRUE (barShows (bar, randomButton.getTooltip()));
    kymouse::press();
    kymouse::glide (stage, randomButton.getBounds().getCentre(), nameLabel.getBounds().getCentre());
    kytest::pumpMessages (300);
    EXPECT_EQ (bar.getText(), randomButton.getTooltip());
    kymouse::release();
    EXPECT_TRUE (barShows (bar, "instrument name"));

    // The bar sets its text without telling label listeners.
    EXPECT_EQ (labelListener.count, 0);
    bar.removeListener (&labelListener);
}

TEST (TooltipComponent, ModalComponentHidesTheTipsBehindItButNotItsOwn)
{
    kylook::LookStage stage (500, 200);
    TooltipComponent bar;
    stage.place (bar, { 10, 170, 480, 20 });
    juce::TextButton behind ("behind");
    behind.setTooltip ("tip behind the box");
    stage.place (behind, { 10, 10, 80, 30 });

    kymouse::moveTo (behind, behind.getLocalBounds().getCentre());
    ASSERT_TRUE (barShows (bar, "tip behind the box"));

    // A modal box in a window of its own, with a tipped button and an untipped one.
    juce::Component box;
    juce::TextButton ok ("OK"), cancel ("Cancel");
    ok.setTooltip ("confirm");
    box.addAndMakeVisible (ok);
    box.addAndMakeVisible (cancel);
    ok.setBounds (10, 10, 60, 30);
    cancel.setBounds (80, 10, 60, 30);
    box.setBounds (700, 100, 160, 60);
    box.addToDesktop (0);
    box.setVisible (true);
    box.enterModalState (false);
    kytest::pumpUntil ([&] { return box.isShowing() && box.getPeer() != nullptr; });

    struct Case
    {
        juce::Component& target;
        juce::String tip;
    };
    const Case cases[] = {
        { behind, "" },
        { ok, "confirm" },
        { cancel, "" },
        { behind, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target.getName() + " " + c.tip);
        bar.setText ("stale", juce::dontSendNotification);
        kymouse::moveTo (c.target, c.target.getLocalBounds().getCentre());
        EXPECT_TRUE (barShows (bar, c.tip)) << "shows \"" << bar.getText() << "\"";
    }

    box.exitModalState (0);
    box.removeFromDesktop();
    kymouse::moveTo (behind, behind.getLocalBounds().getCentre() + juce::Point<int> (1, 0));
    EXPECT_TRUE (barShows (bar, "tip behind the box"));
}

TEST (TooltipComponent, NoPollAfterTheBarIsDestroyed)
{
    // Counts the bar's polls from outside the bar, so the count outlives it.
    struct CountingBar : TooltipComponent
    {
        explicit CountingBar (std::shared_ptr<int> c) : polls (std::move (c)) {}
        juce::String getTipFor (juce::Component* c) override
        {
            ++*polls;
            return TooltipComponent::getTipFor (c);
        }
        std::shared_ptr<int> polls;
    };

    auto polls = std::make_shared<int> (0);
    auto bar = std::make_unique<CountingBar> (polls);
    ASSERT_TRUE (kytest::pumpUntil ([&] { return *polls >= 2; })); // it polls on its own
    bar.reset();                                                          // with the next poll pending
    const int pollsAtDestruction = *polls;
    kytest::pumpMessages (400);
    EXPECT_EQ (*polls, pollsAtDestruction);
}
