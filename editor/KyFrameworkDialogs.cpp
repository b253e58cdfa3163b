#include "KyFrameworkDialogs.h"

#include <algorithm>
#include "KyPopupMenuWindows.h"

namespace
{
// Boxes and the browser are laid out for the editor at its default width and scaled with
// the owner from there, texts and buttons alike.
constexpr float baseOwnerWidth = 882.0f;
// The widest line of a box's message: with the icon's 80 pixels and the box's edges the box
// stays within the share of the owner's width the framework's box layout allows it (0.7).
constexpr int maxMessageLineWidth = 470;

// Shortens a text without separators in its middle until it fits, keeping both ends.
juce::String shortenInTheMiddle (const juce::String& text, const juce::Font& font, int maxWidth)
{
    if (font.getStringWidth (text) <= maxWidth)
        return text;

    for (int keep = text.length() - 1; keep > 1; --keep)
    {
        const auto shortened = text.substring (0, (keep + 1) / 2) + "..." + text.substring (text.length() - keep / 2);
        if (font.getStringWidth (shortened) <= maxWidth)
            return shortened;
    }
    return "...";
}

// A word of a message wider than a line: a path breaks after a separator (the whole path
// stays readable, the file name on the last line); a part still too wide, or a word without
// separators, is shortened in its middle.
juce::String fitWord (const juce::String& word, const juce::Font& font, int maxWidth)
{
    if (font.getStringWidth (word) <= maxWidth)
        return word;

    juce::StringArray parts;
    const auto separator = juce::File::getSeparatorChar();
    int begin = 0;
    for (int i = 1; i <= word.length(); ++i)
        if (i == word.length() || word[i] == separator)
        {
            parts.add (word.substring (begin, i));
            begin = i;
        }

    juce::StringArray lines;
    juce::String line;
    for (auto part : parts)
    {
        part = shortenInTheMiddle (part, font, maxWidth);
        if (line.isNotEmpty() && font.getStringWidth (line + part) > maxWidth)
        {
            lines.add (line);
            line.clear();
        }
        line += part;
    }
    lines.add (line);
    return lines.joinIntoString ("\n");
}

// The words of a text with every word wider than a line made to fit.
juce::String fitWords (const juce::String& text, const juce::Font& font)
{
    juce::StringArray words;
    words.addTokens (text, " ", {});
    for (auto& word : words)
        word = fitWord (word, font, maxMessageLineWidth);
    return words.joinIntoString (" ");
}

// The message made to fit the box's lines. An absolute path in a line (up to a ": " or the
// line's end) is one word whose blanks do not break it (a file name with blanks stays on
// one line); it breaks only after its separators.
juce::String fitMessage (const juce::String& message, const juce::Font& font)
{
    const juce::String noBreakSpace (juce::CharPointer_UTF8 ("\xc2\xa0"));
    juce::StringArray lines;
    lines.addLines (message);

    for (auto& line : lines)
    {
        const int pathStart = line.startsWithChar (juce::File::getSeparatorChar())
                                  ? 0
                                  : line.indexOf (" " + juce::File::getSeparatorString()) + 1;

        if (pathStart <= 0 && ! line.startsWithChar (juce::File::getSeparatorChar()))
        {
            line = fitWords (line, font);
            continue;
        }

        int pathEnd = line.indexOf (pathStart, ": ");
        if (pathEnd < 0)
            pathEnd = line.length();

        const auto path = line.substring (pathStart, pathEnd).replace (" ", noBreakSpace);
        const auto before = line.substring (0, pathStart).trimEnd();
        line = (before.isEmpty() ? juce::String() : fitWords (before, font) + " ") + fitWord (path, font, maxMessageLineWidth)
             + fitWords (line.substring (pathEnd), font);
    }
    return lines.joinIntoString ("\n");
}
} // namespace

// A layer over the whole owner: it takes the pointer's clicks meant for the controls beneath
// and holds one box or browser in its middle, on a stage of the owner's default size that is
// scaled with the owner. A browser (fill above 0) takes that share of the stage; a box keeps
// its own size, shrunk further only where it would not fit.
//
// While it is open the layer owns the keyboard: a focus the window hands back to an older
// control of the layer (the framework restores the focus of the moment the window lost it)
// goes back to the control the musician chose last, Return and Escape that no control used
// reach the layer's key handler, and no other key reaches the controls beneath. Focus
// leaving the layer for the owner is brought back by KyFrameworkDialogs.
class KyFrameworkDialogs::Layer : public juce::Component
{
public:
    using KeyHandler = std::function<void (const juce::KeyPress&)>;

    Layer (std::unique_ptr<juce::Component> c, float fill, juce::Component* firstFocus, KeyHandler keys)
        : content (std::move (c)), fillShare (fill), onKey (std::move (keys)),
          remembered (firstFocus != nullptr ? firstFocus : content.get())
    {
        setWantsKeyboardFocus (true);
        setMouseClickGrabsKeyboardFocus (false);
        setFocusContainerType (FocusContainerType::keyboardFocusContainer);
        stage.setInterceptsMouseClicks (false, true);
        addAndMakeVisible (stage);
        stage.addAndMakeVisible (*content);
    }

    // A click beside the box leaves the keyboard with the box, not with a control beneath.
    void mouseDown (const juce::MouseEvent&) override
    {
        juce::Component::SafePointer<Layer> self (this);
        juce::MessageManager::callAsync ([self]
        {
            if (self != nullptr && self->isShowing())
                self->takeFocus();
        });
    }

    juce::Component& getContent() { return *content; }
    bool isBrowser() const { return fillShare > 0.0f; }

    // Gives the keyboard to the control of the layer chosen last (at first the one the
    // layer opened with).
    void takeFocus()
    {
        if (restoring || ! isShowing())
            return;

        const juce::ScopedValueSetter<bool> guard (restoring, true);
        auto* target = remembered.get();

        if (target == nullptr || ! target->isShowing() || ! isParentOf (target))
            target = content.get();

        target->grabKeyboardFocus();

        if (! hasKeyboardFocus (true))
            grabKeyboardFocus();
    }

    void focusOfChildComponentChanged (FocusChangeType cause) override
    {
        auto* focused = getCurrentlyFocusedComponent();

        if (restoring || focused == nullptr || ! isParentOf (focused))
            return;

        // The musician's click or Tab chooses; a direct change to another control is the
        // window's focus coming back to where it was before, and is undone.
        if (cause == focusChangedDirectly && remembered != nullptr && remembered != focused
            && remembered->isShowing() && isParentOf (remembered.get()))
            takeFocus();
        else
            remembered = focused;
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Tab moves between the layer's controls (the layer keeps it inside).
        if (key.isKeyCode (juce::KeyPress::tabKey))
            return false;

        if (onKey)
            onKey (key);

        return true;
    }

    void parentSizeChanged() override
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }

    void resized() override
    {
        if (getWidth() <= 0 || getHeight() <= 0)
            return;

        const float scale = (float) getWidth() / baseOwnerWidth;
        stage.setTransform ({});
        stage.setBounds (0, 0, juce::roundToInt ((float) getWidth() / scale), juce::roundToInt ((float) getHeight() / scale));
        stage.setTransform (juce::AffineTransform::scale (scale));

        content->setTransform ({});

        if (fillShare > 0.0f)
        {
            content->setSize (juce::roundToInt ((float) stage.getWidth() * fillShare),
                              juce::roundToInt ((float) stage.getHeight() * fillShare));
        }

        content->setCentrePosition (stage.getLocalBounds().getCentre());

        // A box taller or wider than the stage (less a margin) is shrunk to fit, whole.
        const auto margin = 8.0f;
        const float fit = juce::jmin (1.0f, ((float) stage.getWidth() - 2.0f * margin) / (float) juce::jmax (1, content->getWidth()),
                                      ((float) stage.getHeight() - 2.0f * margin) / (float) juce::jmax (1, content->getHeight()));
        if (fit < 1.0f)
            content->setTransform (juce::AffineTransform::scale (fit, fit, (float) content->getBounds().getCentreX(),
                                                                 (float) content->getBounds().getCentreY()));
    }

private:
    std::unique_ptr<juce::Component> content;
    juce::Component stage;
    const float fillShare;
    KeyHandler onKey;
    juce::WeakReference<juce::Component> remembered;
    bool restoring = false;
};

// The file browser of the choosers where the desktop has no file dialog of its own: the
// framework's browser with a title, an accept and a "Cancel" button, drawn by the owner's
// look in its box colours. A double click on a file, or Return in the name box, accepts it.
class KyFrameworkDialogs::BrowserBox : public juce::Component, private juce::FileBrowserListener
{
public:
    BrowserBox (const juce::String& title, const juce::File& start, const juce::String& patterns, int browserFlags)
        : filter ((browserFlags & juce::FileBrowserComponent::canSelectFiles) != 0 ? patterns : juce::String(),
                  (browserFlags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {}),
          browser (browserFlags, start, &filter, nullptr)
    {
        titleLabel.setText (title, juce::dontSendNotification);
        titleLabel.setJustificationType (juce::Justification::centred);
        acceptButton.setButtonText (browser.isSaveMode() ? "Save" : "Open");
        acceptButton.onClick = [this] { accept(); };
        cancelButton.onClick = [this] { cancel(); };

        for (auto* c : std::initializer_list<juce::Component*> { &titleLabel, &browser, &acceptButton, &cancelButton })
            addAndMakeVisible (c);

        // The name box keeps what was typed when the window hands the focus back to it
        // (selecting it all there made the next key replace it), and its Escape cancels.
        if (auto* box = nameBox())
        {
            box->setSelectAllWhenFocused (false);
            box->onEscapeKey = [this] { cancel(); };
        }

        browser.addListener (this);
        selectionChanged();
    }

    ~BrowserBox() override { browser.removeListener (this); }

    juce::File chosenFile() const { return browser.getSelectedFile (0); }

    // The browser's file name box (the first text box that is not the path box).
    juce::TextEditor* nameBox()
    {
        std::function<juce::TextEditor* (juce::Component&)> find = [&find] (juce::Component& c) -> juce::TextEditor*
        {
            for (auto* child : c.getChildren())
            {
                if (auto* editor = dynamic_cast<juce::TextEditor*> (child);
                    editor != nullptr && dynamic_cast<juce::ComboBox*> (&c) == nullptr)
                    return editor;
                if (dynamic_cast<juce::ComboBox*> (child) != nullptr)
                    continue;
                if (auto* editor = find (*child))
                    return editor;
            }
            return nullptr;
        };
        return find (browser);
    }

    // The control the keyboard goes to when the browser opens: the name box where there is
    // one to type into, else the list.
    juce::Component* firstFocus()
    {
        if (auto* box = nameBox(); box != nullptr && ! box->isReadOnly())
            return box;
        return &browser;
    }

    // Return (that no control of the browser used) accepts, Escape cancels.
    void handleKey (const juce::KeyPress& key)
    {
        if (key.isKeyCode (juce::KeyPress::returnKey))
            accept();
        else if (key.isKeyCode (juce::KeyPress::escapeKey))
            cancel();
    }

    // True for the accept button (with a valid choice), false for "Cancel".
    std::function<void (bool accepted)> onAnswer;

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::AlertWindow::backgroundColourId).withAlpha (1.0f));
        g.setColour (findColour (juce::AlertWindow::outlineColourId));
        g.drawRect (getLocalBounds());
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (8);
        titleLabel.setBounds (area.removeFromTop (22));
        auto buttons = area.removeFromBottom (26);
        cancelButton.setBounds (buttons.removeFromRight (90));
        buttons.removeFromRight (8);
        acceptButton.setBounds (buttons.removeFromRight (90));
        area.removeFromBottom (6);
        browser.setBounds (area);
    }

private:
    void accept()
    {
        if (browser.currentFileIsValid() && onAnswer)
            onAnswer (true);
    }

    void cancel()
    {
        if (onAnswer)
            onAnswer (false);
    }

    void selectionChanged() override { acceptButton.setEnabled (browser.currentFileIsValid()); }
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override { selectionChanged(); accept(); }
    void browserRootChanged (const juce::File&) override { selectionChanged(); }

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::Label titleLabel;
    juce::TextButton acceptButton, cancelButton { "Cancel" };
};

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

void KyFrameworkDialogs::holdFocusBeneathTopLayer()
{
    for (auto& control : focusHeld_)
        if (control != nullptr)
            control->setWantsKeyboardFocus (true);

    focusHeld_.clear();
    auto* top = topLayer();

    if (top == nullptr)
        return;

    // When the owner's window gets the keyboard back, the framework gives it to the control
    // that had it when the window lost it, unless that control no longer wants it; then it
    // goes to the first control that does, in the open layer.
    std::function<void (juce::Component&)> hold = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child == top)
                continue;

            if (child->getWantsKeyboardFocus())
            {
                child->setWantsKeyboardFocus (false);
                focusHeld_.push_back (child);
            }

            hold (*child);
        }
    };
    hold (owner_);
}

KyFrameworkDialogs::Layer* KyFrameworkDialogs::topLayer() const
{
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if ((*it)->isVisible())
            return it->get();
    return nullptr;
}

void KyFrameworkDialogs::keepKeyboardInOpenLayer()
{
    auto* top = topLayer();

    if (top == nullptr || ! top->isShowing())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == top || top->isParentOf (focused))
        return;

    // The owner's window holds the keyboard (a control beneath, the owner itself, a layer
    // below, or nothing of it yet): the open layer takes it. Focus in another window (a
    // menu, another editor) is left alone.
    const bool inOwner = focused != nullptr && (focused == &owner_ || owner_.isParentOf (focused));
    auto* peer = owner_.getPeer();

    if (inOwner || (focused == nullptr && peer != nullptr && peer->isFocused()))
        top->takeFocus();
}

void KyFrameworkDialogs::globalFocusChanged (juce::Component*)
{
    keepKeyboardInOpenLayer();
}

KyFrameworkDialogs::Layer& KyFrameworkDialogs::openLayer (std::unique_ptr<juce::Component> content, float fill,
                                                         juce::Component* firstFocus, Layer::KeyHandler keys)
{
    auto layer = std::make_unique<Layer> (std::move (content), fill, firstFocus, std::move (keys));
    auto& shown = *layer;
    owner_.addAndMakeVisible (shown);
    shown.setBounds (owner_.getLocalBounds());
    shown.toFront (false);
    layers_.push_back (std::move (layer));
    holdFocusBeneathTopLayer();

    // The keyboard goes to the layer at once where the owner's window has it, and again once
    // a menu that led here has handed the focus back.
    keepKeyboardInOpenLayer();
    juce::Component::SafePointer<Layer> target (&shown);
    juce::MessageManager::callAsync ([target]
    {
        if (target != nullptr && target->isShowing())
            target->takeFocus();
    });
    return shown;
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
        {}, fitMessage (message, look.getAlertWindowMessageFont()), buttons[0], buttons[1], {}, icon, buttons.size(), &owner_));
    jassert (box != nullptr);

    if (box == nullptr)
        return;

    auto* shown = box.get();

    // Laid out again for the owner's default width (the framework's layout takes a share of
    // its parent's width) and as tall as its text needs (it would cut the text at its
    // parent's height); a box too tall for the owner is shrunk on its layer.
    {
        juce::Component sizer;
        sizer.setSize ((int) baseOwnerWidth, 1 << 20);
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
        auto box = std::make_unique<BrowserBox> (title, start, patterns, flags);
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

void KyFrameworkDialogs::startProgram (const juce::StringArray& arguments)
{
    // Finished programs are reaped here, so none stays behind as a zombie for long.
    for (int i = programs_.size(); --i >= 0;)
        if (! programs_.getUnchecked (i)->isRunning())
            programs_.remove (i);

    auto program = std::make_unique<juce::ChildProcess>();

    if (program->start (arguments, 0))
        programs_.add (program.release());
}

void KyFrameworkDialogs::openUrl (const juce::URL& url)
{
   #if JUCE_LINUX || JUCE_BSD
    startProgram ({ "xdg-open", url.toString (true) });
   #else
    url.launchInDefaultBrowser();
   #endif
}

void KyFrameworkDialogs::openFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

   #if JUCE_LINUX || JUCE_BSD
    startProgram ({ "xdg-open", folder.getFullPathName() });
   #else
    folder.startAsProcess();
   #endif
}
