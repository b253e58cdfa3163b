#include "KyFrameworkDialogs.h"

KyFrameworkDialogs::KyFrameworkDialogs (juce::Component& owner) : owner_ (owner)
{
}

KyFrameworkDialogs::~KyFrameworkDialogs()
{
    dismissAll();
}

bool KyFrameworkDialogs::hasOpenDialog() const
{
    for (const auto& box : boxes_)
        if (box != nullptr)
            return true;

    return chooser_ != nullptr || popupOpen_;
}

void KyFrameworkDialogs::showBox (const juce::String& message, juce::MessageBoxIconType icon,
                                  const juce::StringArray& buttons, std::function<void (int)> onResult)
{
    auto* box = owner_.getLookAndFeel().createAlertWindow ({}, message, buttons[0], buttons[1], {}, icon,
                                                           buttons.size(), &owner_);
    jassert (box != nullptr);

    juce::WeakReference<KyFrameworkDialogs> self (this);
    const int generation = generation_;
    boxes_.add (box);

    box->enterModalState (true, juce::ModalCallbackFunction::create ([self, generation, onResult] (int result)
    {
        if (self == nullptr || self->generation_ != generation)
            return;

        self->boxes_.removeIf ([] (const auto& b) { return b == nullptr || ! b->isCurrentlyModal(); });

        if (onResult)
            onResult (result);
    }), true);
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

    for (auto& box : boxes_)
        if (box != nullptr)
            delete box.getComponent();

    boxes_.clear();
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
