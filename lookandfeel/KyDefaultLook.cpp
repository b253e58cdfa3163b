#include "KyDefaultLook.h"

#include <algorithm>
#include <vector>

namespace
{
// The open editors' default looks, oldest first (message thread).
std::vector<juce::LookAndFeel*>& registeredLooks()
{
    static std::vector<juce::LookAndFeel*> looks;
    return looks;
}
} // namespace

void KyDefaultLook::makeDefault (juce::LookAndFeel* look)
{
    // Typefaces looked up under an earlier default are cached by name; the cache is cleared
    // so the new default's faces take over.
    juce::LookAndFeel::setDefaultLookAndFeel (look);
    juce::Typeface::clearTypefaceCache();
}

void KyDefaultLook::enter (juce::LookAndFeel& look)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto& looks = registeredLooks();
    looks.erase (std::remove (looks.begin(), looks.end(), &look), looks.end());
    looks.push_back (&look);
    makeDefault (&look);
}

void KyDefaultLook::leave (juce::LookAndFeel& look)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto& looks = registeredLooks();
    looks.erase (std::remove (looks.begin(), looks.end(), &look), looks.end());

    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &look)
        return;
    makeDefault (looks.empty() ? nullptr : looks.back());
}
