/*
 * Opens a link or a folder with the desktop's handler: on Linux and BSD by starting xdg-open as a
 * child process held in programs_, elsewhere through the framework's own launch calls.
 */
#include "KyFrameworkDialogs.h"

void KyFrameworkDialogs::startProgram (const juce::StringArray& arguments)
{
    // Finished programs are reaped here, so none stays behind as a zombie for long.
    for (int i = programs_.size(); --i >= 0;)
        if (! programs_.getUnchecked (i)->isRunning())
            programs_.remove (i);

    auto program = std::make_unique<juce::ChildProcess>();

    // Only a process that started is kept; otherwise the object is destroyed on return.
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
