#pragma once

#include <JuceHeader.h>

// The popup menu windows drawn by the plugin's looks, each with the component it was opened
// at, so an editor can close the menus it opened (its main and preset menus, its combos'
// lists) and leave those of another editor in the same host open. The framework offers only
// closing every menu of the process. The looks report each window as the framework builds it.
// Message thread only.
class KyPopupMenuWindows
{
public:
    // Called by a look when the framework asks it for a menu's parent: the menu window built
    // next is opened at options' target component.
    static void menuOptionsSeen (const juce::PopupMenu::Options& options);
    // Called by a look when the framework prepares the menu window just built.
    static void menuWindowBuilt (juce::Component& window);
    // Records a menu window opened at target, whatever look draws it (once only).
    static void track (juce::Component& window, juce::Component* target);

    // Closes, unanswered, every open menu window drawn by the look (called as the look goes:
    // a menu of one editor may be drawn by another editor's look, the default one).
    static void dismissMenusDrawnBy (const juce::LookAndFeel& look);

    // Closes, unanswered, every open menu window (with its submenus) opened at the owner or at
    // a component inside it. True when any was open.
    static bool dismissMenusOf (juce::Component& owner);
};
