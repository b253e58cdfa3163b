#include "KyFrameworkDialogs.h"

#include <algorithm>
#include "KyBrowserBox.h"
#include "KyFrameworkDialogs_Layer.h"
#include "KyPopupMenuWindows.h"
#include "KyTextFitting.h"

KyFrameworkDialogs::KyFrameworkDialogs (juce::Component& owner) : owner_ (owner)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KyFrameworkDialogs::~KyFrameworkDialogs()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    dismissAll();
}

bool KyFrameworkDialogs::hasOpenDialog() const
{
    return std::any_of (layers_.begin(), layers_.end(), [] (const auto& layer) { return layer->isVisible(); })
        || chooser_ != nullptr || popupOpen_;
}

void KyFrameworkDialogs::finish (juce::Component& content, std::function<void()> then)
{
    const auto found = std::find_if (layers_.begin(), layers_.end(),
                                     [&content] (const auto& layer) { return &layer->getContent() == &content; });

    if (found == layers_.end() || ! (*found)->isVisible())
        return;

    // Off the screen at once (the editor beneath repaints there); deleted, and answered,
    // once the click that answered it has been handled. A layer still open below takes the
    // keyboard back.
    auto* layer = found->get();
    layer->setVisible (false);
    holdFocusBeneathTopLayer();
    keepKeyboardInOpenLayer();

    juce::WeakReference<KyFrameworkDialogs> self (this);
    const int generation = generation_;

    juce::MessageManager::callAsync ([self, generation, layer, then]
    {
        if (self == nullptr || self->generation_ != generation)
            return;

        auto& layers = self->layers_;
        const auto it = std::find_if (layers.begin(), layers.end(), [layer] (const auto& l) { return l.get() == layer; });

        if (it == layers.end())
            return;

        layers.erase (it);

        if (then)
            then();
    });
}

void KyFrameworkDialogs::showBox (const juce::String& message, juce::MessageBoxIconType icon,
                                  const juce::StringArray& buttons, std::function<void (int)> onResult)
{
    auto& look = owner_.getLookAndFeel();
    std::unique_ptr<juce::AlertWindow> box (look.createAlertWindow (
        {}, kytext::fitMessage (message, look.getAlertWindowMessageFont()), buttons[0], buttons[1], {}, icon,
        buttons.size(), &owner_));
    jassert (box != nullptr);

    if (box == nullptr)
        return;

    auto* shown = box.get();

    // Laid out again for the owner's default width (the framework's layout takes a share of
    // its parent's width) and as tall as its text needs (it would cut the text at its
    // parent's height); a box too tall for the owner is shrunk on its layer.
    {
        juce::Component sizer;
        sizer.setSize ((int) Layer::baseOwnerWidth, 1 << 20);
        sizer.addChildComponent (*box);
        box->sendLookAndFeelChange();
        sizer.removeChildComponent (shown);
    }

    // Drawn on an opaque panel: the editor's numbers do not show through the text.
    box->setColour (juce::AlertWindow::backgroundColourId,
                    box->findColour (juce::AlertWindow::backgroundColourId).withAlpha (1.0f));
    box->setOpaque (true);
    box->setEscapeKeyCancels (false);

    // The box's buttons answer here: it is not modal, so the framework's modal answer
    // never comes. Their keys (Return for the first, Escape for the last, the look's letter
    // keys) are taken over by the layer, which owns the keyboard while the box is open; left
    // on the buttons they would answer from anywhere in the editor, a box below included.
    std::vector<std::pair<juce::KeyPress, juce::Button*>> keys;
    juce::Array<juce::Button*> boxButtons;

    for (auto* child : shown->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            boxButtons.add (button);

    for (auto* button : boxButtons)
    {
        const auto text = button->getButtonText();
        const juce::KeyPress letter ((int) juce::CharacterFunctions::toLowerCase (text[0]), 0, 0);

        if (text.isNotEmpty() && button->isRegisteredForShortcut (letter))
            keys.emplace_back (letter, button);

        button->clearShortcuts();
        button->onClick = [this, shown, result = button->getCommandID(), onResult]
        {
            finish (*shown, [onResult, result] { if (onResult) onResult (result); });
        };
    }

    if (! boxButtons.isEmpty())
    {
        keys.emplace_back (juce::KeyPress (juce::KeyPress::returnKey), boxButtons.getFirst());
        keys.emplace_back (juce::KeyPress (juce::KeyPress::escapeKey), boxButtons.getLast());
    }

    openLayer (std::move (box), 0.0f, shown, [keys] (const juce::KeyPress& key)
    {
        for (const auto& [press, button] : keys)
            if (press == key)
            {
                button->triggerClick();
                return;
            }
    });
}

void KyFrameworkDialogs::askOverwrite (const juce::File& target, std::function<void (bool ok)> onAnswer)
{
    showBox ("Overwrite existing file?\n" + target.getFullPathName(), juce::MessageBoxIconType::QuestionIcon, { "OK", "Cancel" },
             [onAnswer] (int result) { onAnswer (result == 1); });
}

void KyFrameworkDialogs::showMessage (const juce::String& message)
{
    showBox (message, juce::MessageBoxIconType::NoIcon, { "OK" }, {});
}

void KyFrameworkDialogs::launchChooser (const juce::String& title, const juce::File& start, const juce::String& patterns,
                                        int flags, std::function<void (const juce::File&)> onChosen)
{
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        // One browser at a time: while one is open a new request is dropped (it could only
        // come by a key that reached a control beneath), so no second browser stacks on it.
        for (const auto& layer : layers_)
            if (layer->isVisible() && layer->isBrowser())
            {
                layer->takeFocus();
                return;
            }

        // The framework's own dialog box would be modal: the browser goes on a layer instead.
        auto box = std::make_unique<KyBrowserBox> (title, start, patterns, flags);
        auto* shown = box.get();
        const bool warnAboutOverwriting = (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0;

        shown->onAnswer = [this, shown, warnAboutOverwriting, onChosen] (bool accepted)
        {
            const auto chosen = accepted ? shown->chosenFile() : juce::File();
            auto answer = [this, shown, onChosen, chosen] { finish (*shown, [onChosen, chosen] { onChosen (chosen); }); };

            if (warnAboutOverwriting && chosen.existsAsFile())
                askOverwrite (chosen, [answer] (bool ok) { if (ok) answer(); });
            else
                answer();
        };

        openLayer (std::move (box), 0.9f, shown->firstFocus(), [shown] (const juce::KeyPress& key) { shown->handleKey (key); });
        return;
    }

    // One chooser at a time: a new request replaces (and so cancels) an open one.
    chooser_.reset();

    // The desktop's own dialog, a separate program: it is ended when the chooser goes.
    chooser_ = std::make_unique<juce::FileChooser> (title, start, patterns, true);

    juce::WeakReference<KyFrameworkDialogs> self (this);
    const int generation = generation_;

    chooser_->launchAsync (flags, [self, generation, onChosen] (const juce::FileChooser& chooser)
    {
        if (self == nullptr || self->generation_ != generation)
            return;

        const auto chosen = chooser.getResult();

        // The chooser calls back from inside itself: release it afterwards.
        juce::MessageManager::callAsync ([self, generation]
        {
            if (self != nullptr && self->generation_ == generation)
                self->chooser_.reset();
        });

        onChosen (chosen);
    });
}

void KyFrameworkDialogs::chooseSaveFile (const juce::String& title, const juce::File& start,
                                         const juce::String& patterns, std::function<void (const juce::File&)> onChosen)
{
    launchChooser (title, start, patterns,
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting,
                   std::move (onChosen));
}

void KyFrameworkDialogs::chooseFolder (const juce::String& title, const juce::File& start,
                                       std::function<void (const juce::File&)> onChosen)
{
    launchChooser (title, start, {},
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                   std::move (onChosen));
}

void KyFrameworkDialogs::showPopup (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                                    std::function<void (int result)> onResult)
{
    juce::WeakReference<KyFrameworkDialogs> self (this);
    const int generation = generation_;
    popupOpen_ = true;

    // The menu window the framework builds is recorded with the component it opens at (the
    // owner where none is given), so dismissAll closes it and no other editor's menu.
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> before;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        before.add (desktop.getComponent (i));

    auto shown = menu;
    shown.showMenuAsync (options, [self, generation, onResult] (int result)
    {
        if (self == nullptr || self->generation_ != generation)
            return;

        self->popupOpen_ = false;
        // Where the menu was, the owner is drawn again now, not at its next change.
        self->owner_.repaint();

        if (onResult)
            onResult (result);
    });

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); ! before.contains (window) && window->getName() == "menu")
            KyPopupMenuWindows::track (*window, options.getTargetComponent() != nullptr ? options.getTargetComponent() : &owner_);
}

void KyFrameworkDialogs::dismissAll()
{
    ++generation_;

    // Only the menus of the owner close (those opened here and its combos' lists); a menu
    // open in another editor of the host stays.
    KyPopupMenuWindows::dismissMenusOf (owner_);

    popupOpen_ = false;
    layers_.clear();
    holdFocusBeneathTopLayer();
    chooser_.reset();
}
