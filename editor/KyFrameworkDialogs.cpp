#include "KyFrameworkDialogs.h"

#include <algorithm>

// A see-through layer over the whole owner: it takes the pointer's clicks meant for the
// controls beneath and holds one box or browser in its middle. A browser (fill above 0)
// takes that share of the owner's size; a box keeps its own.
class KyFrameworkDialogs::Layer : public juce::Component
{
public:
    Layer (std::unique_ptr<juce::Component> c, float fill) : content (std::move (c)), fillShare (fill)
    {
        addAndMakeVisible (*content);
        setMouseClickGrabsKeyboardFocus (false);
    }

    // A click beside the box leaves the keyboard with the box (its Return and Escape), not
    // with a control beneath; the framework settles the focus of a click first.
    void mouseDown (const juce::MouseEvent&) override
    {
        juce::Component::SafePointer<juce::Component> target (content.get());
        juce::MessageManager::callAsync ([target]
        {
            if (target != nullptr && target->isShowing())
                target->grabKeyboardFocus();
        });
    }

    juce::Component& getContent() { return *content; }

    void parentSizeChanged() override
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }

    void resized() override
    {
        if (fillShare > 0.0f)
            content->setSize (juce::roundToInt ((float) getWidth() * fillShare),
                              juce::roundToInt ((float) getHeight() * fillShare));

        content->setCentrePosition (getLocalBounds().getCentre());
    }

private:
    std::unique_ptr<juce::Component> content;
    const float fillShare;
};

// The file browser of the choosers where the desktop has no file dialog of its own: the
// framework's browser with a title, an accept and a "Cancel" button, drawn by the owner's
// look in its box colours. A double click on a file accepts it.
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
        acceptButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        acceptButton.onClick = [this] { if (browser.currentFileIsValid() && onAnswer) onAnswer (true); };
        cancelButton.onClick = [this] { if (onAnswer) onAnswer (false); };

        for (auto* c : std::initializer_list<juce::Component*> { &titleLabel, &browser, &acceptButton, &cancelButton })
            addAndMakeVisible (c);

        browser.addListener (this);
        selectionChanged();
    }

    ~BrowserBox() override { browser.removeListener (this); }

    juce::File chosenFile() const { return browser.getSelectedFile (0); }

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
    void selectionChanged() override { acceptButton.setEnabled (browser.currentFileIsValid()); }
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override { selectionChanged(); acceptButton.triggerClick(); }
    void browserRootChanged (const juce::File&) override { selectionChanged(); }

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::Label titleLabel;
    juce::TextButton acceptButton, cancelButton { "Cancel" };
};

KyFrameworkDialogs::KyFrameworkDialogs (juce::Component& owner) : owner_ (owner)
{
}

KyFrameworkDialogs::~KyFrameworkDialogs()
{
    dismissAll();
}

bool KyFrameworkDialogs::hasOpenDialog() const
{
    return std::any_of (layers_.begin(), layers_.end(), [] (const auto& layer) { return layer->isVisible(); })
        || chooser_ != nullptr || popupOpen_;
}

void KyFrameworkDialogs::openLayer (std::unique_ptr<juce::Component> content, float fill)
{
    auto layer = std::make_unique<Layer> (std::move (content), fill);
    owner_.addAndMakeVisible (*layer);
    layer->setBounds (owner_.getLocalBounds());
    layer->toFront (false);
    layers_.push_back (std::move (layer));
}

void KyFrameworkDialogs::finish (juce::Component& content, std::function<void()> then)
{
    const auto found = std::find_if (layers_.begin(), layers_.end(),
                                     [&content] (const auto& layer) { return &layer->getContent() == &content; });

    if (found == layers_.end() || ! (*found)->isVisible())
        return;

    // Off the screen at once (the editor beneath repaints there); deleted, and answered,
    // once the click that answered it has been handled.
    auto* layer = found->get();
    layer->setVisible (false);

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
    std::unique_ptr<juce::AlertWindow> box (owner_.getLookAndFeel().createAlertWindow (
        {}, message, buttons[0], buttons[1], {}, icon, buttons.size(), &owner_));
    jassert (box != nullptr);

    if (box == nullptr)
        return;

    auto* shown = box.get();

    // The box's buttons answer here: it is not modal, so the framework's modal answer
    // never comes.
    for (auto* child : shown->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->onClick = [this, shown, result = button->getCommandID(), onResult]
            {
                finish (*shown, [onResult, result] { if (onResult) onResult (result); });
            };

    openLayer (std::move (box), 0.0f);

    // The keyboard goes to the box once the menu that led here has handed back the focus.
    juce::Component::SafePointer<juce::Component> focusTarget (shown);
    juce::MessageManager::callAsync ([focusTarget]
    {
        if (focusTarget != nullptr && focusTarget->isShowing())
            focusTarget->grabKeyboardFocus();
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
    // One chooser at a time: a new request replaces (and so cancels) an open one.
    chooser_.reset();

    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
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

        openLayer (std::move (box), 0.9f);
        return;
    }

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
}

void KyFrameworkDialogs::dismissAll()
{
    ++generation_;

    if (popupOpen_)
        juce::PopupMenu::dismissAllActiveMenus();

    popupOpen_ = false;
    layers_.clear();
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
