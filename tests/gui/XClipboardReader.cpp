/*
 * Requests the CLIPBOARD selection through a hidden 1 by 1 window on a fresh connection and polls
 * for the owner's SelectionNotify until the deadline. It then takes the answer out of the window
 * property as a string, and closes the window and connection on every path after the open.
 */
#include "XClipboardReader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace kyx
{
std::optional<std::string> readClipboardAsAnotherProgram (const char* target, int timeoutMs)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return std::nullopt;

    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    const auto targetAtom = XInternAtom (display, target, False);
    // The owner stores its answer in this property on the requesting window.
    const auto property = XInternAtom (display, "KYTEST_CLIPBOARD", False);
    XConvertSelection (display, XInternAtom (display, "CLIPBOARD", False), targetAtom, property, window, CurrentTime);
    XFlush (display);

    std::optional<std::string> result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    XEvent event;
    bool answered = false;

    // XCheckTypedWindowEvent never blocks, so the loop checks every 2 ms and gives up at the
    // deadline.
    while (! (answered = XCheckTypedWindowEvent (display, window, SelectionNotify, &event))
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    // An owner that refuses answers with property None, which leaves result empty.
    if (answered && event.xselection.property == property)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;

        // The property is deleted on read, and the length is counted in 32-bit units.
        if (XGetWindowProperty (display, window, property, 0, 16 * 1024 * 1024, True, AnyPropertyType, &type, &format,
                                &items, &after, &data) == Success && data != nullptr)
        {
            if (format == 8)
                result = std::string (reinterpret_cast<const char*> (data), items);
            else if (type == XA_ATOM && format == 32)
            {
                // Starts as an empty string, so an empty atom list still counts as an answer.
                result = std::string();
                for (unsigned long i = 0; i < items; ++i)
                {
                    auto* name = XGetAtomName (display, reinterpret_cast<const Atom*> (data)[i]);
                    *result += (result->empty() ? "" : " ") + std::string (name != nullptr ? name : "?");
                    XFree (name);
                }
            }
            XFree (data);
        }
    }

    XDestroyWindow (display, window);
    XCloseDisplay (display);
    return result;
}
} // namespace kyx
