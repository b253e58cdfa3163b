#pragma once

// The module with its editor open in a host window of the harness's own, as a host shows
// it; the host's GUI thread (the test's thread) idles it only when the test asks, so a test
// can also keep the plugin's message loop from running.
#include "../VstHost.h"
#include "HostWindow.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace vsthost
{
inline double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// Runs the calls on a thread of the host's own (not the GUI thread) and waits for them.
inline void onHostThread (const std::function<void()>& calls)
{
    std::thread thread (calls);
    thread.join();
}

struct ShownEditor
{
    ShownEditor()
    {
        ERect* rect = nullptr;
        host.dispatch (effEditGetRect, 0, 0, &rect);
        window = std::make_unique<hostwindow::Window> (120, 140, rect->right - rect->left, rect->bottom - rect->top);
        host.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (window->id()));
        idle (300);
    }

    ~ShownEditor()
    {
        host.dispatch (effEditClose);
        idle (50);
    }

    // The host's GUI thread, about 60 times a second, for at least the time given.
    void idle (int milliseconds)
    {
        const auto start = std::chrono::steady_clock::now();
        do
        {
            host.dispatch (effEditIdle);
            window->pumpEvents();
            std::this_thread::sleep_for (std::chrono::milliseconds (15));
        } while (msSince (start) < milliseconds);
    }

    Host host { moduleUnderTest (KYZAN_VST_MODULE) };
    std::unique_ptr<hostwindow::Window> window;
};
} // namespace vsthost
