#include "KyPopupMenuWindows.h"

#include <algorithm>
#include <vector>

namespace
{
struct OpenMenu
{
    juce::Component::SafePointer<juce::Component> window;
    juce::WeakReference<juce::Component> target;
};

std::vector<OpenMenu>& openMenus()
{
    static std::vector<OpenMenu> menus;
    return menus;
}

// The target of the menu window being built (the framework asks for its parent first, then
// prepares the window, with nothing in between).
juce::WeakReference<juce::Component>& pendingTarget()
{
    static juce::WeakReference<juce::Component> target;
    return target;
}
} // namespace

void KyPopupMenuWindows::menuOptionsSeen (const juce::PopupMenu::Options& options)
{
    pendingTarget() = options.getTargetComponent();
}

void KyPopupMenuWindows::menuWindowBuilt (juce::Component& window)
{
    track (window, pendingTarget().get());
    pendingTarget() = nullptr;
}

void KyPopupMenuWindows::track (juce::Component& window, juce::Component* target)
{
    auto& menus = openMenus();
    menus.erase (std::remove_if (menus.begin(), menus.end(), [] (const OpenMenu& m) { return m.window == nullptr; }),
                 menus.end());

    if (std::none_of (menus.begin(), menus.end(), [&window] (const OpenMenu& m) { return m.window == &window; }))
        menus.push_back ({ &window, target });
}

namespace
{
// Closes the menus that match, as the framework closes its menus: the look (which may be
// about to go) first, then Escape, which closes the menu with every submenu and answers 0.
template <typename Matches>
bool dismissMenusWhere (Matches matches)
{
    // Copied first: closing a menu may build or delete others.
    const auto menus = openMenus();
    bool any = false;

    for (const auto& menu : menus)
    {
        if (menu.window == nullptr || ! matches (menu))
            continue;

        any = true;
        menu.window->setLookAndFeel (nullptr);
        if (menu.window != nullptr && menu.window->isVisible())
            menu.window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    return any;
}
} // namespace

void KyPopupMenuWindows::dismissMenusDrawnBy (const juce::LookAndFeel& look)
{
    dismissMenusWhere ([&look] (const OpenMenu& menu) { return &menu.window->getLookAndFeel() == &look; });
}

bool KyPopupMenuWindows::dismissMenusOf (juce::Component& owner)
{
    return dismissMenusWhere ([&owner] (const OpenMenu& menu)
    {
        auto* target = menu.target.get();
        return target != nullptr && (target == &owner || owner.isParentOf (target));
    });
}
