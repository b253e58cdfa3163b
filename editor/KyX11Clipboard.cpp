#include "KyX11Clipboard.h"
#include "KyDisplayOpenGL.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
// One per process, made at the first copy, kept to the end: the last text copied stays
// there, as the framework's own clipboard text does. Only its thread touches its X
// connection: a request sent from another thread could read events into the connection's
// queue while the thread sleeps in poll.
class Owner
{
public:
    // The owner, made if `make` and not yet made; null where no X display can be reached.
    static Owner* get (bool make)
    {
        static std::unique_ptr<Owner> owner;
        static bool made = false;
        if (make && ! std::exchange (made, true))
        {
            owner.reset (new Owner());
            if (owner->connection_ == nullptr)
                owner.reset();
        }
        return owner.get();
    }

    void copy (std::string text)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex_);
            text_ = std::move (text);
            copyPending_ = true;
        }
        wakeThread();
    }

    // The text while a copy is still on its way to the server; empty otherwise.
    std::string textOfPendingCopy()
    {
        const std::lock_guard<std::mutex> lock (mutex_);
        return copyPending_ ? text_ : std::string();
    }

    std::string text()
    {
        const std::lock_guard<std::mutex> lock (mutex_);
        return text_;
    }

    std::uint32_t window() const noexcept { return window_; }

    ~Owner()
    {
        if (connection_ == nullptr)
            return;
        stopping_ = true;
        wakeThread();
        thread_.join();
        ::close (wakeFd_);
        xcb_disconnect (connection_);
    }

private:
    Owner()
    {
        auto* connection = xcb_connect (nullptr, nullptr);
        wakeFd_ = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (xcb_connection_has_error (connection) != 0 || wakeFd_ < 0)
        {
            xcb_disconnect (connection);
            if (wakeFd_ >= 0)
                ::close (wakeFd_);
            return;
        }

        auto* screen = xcb_setup_roots_iterator (xcb_get_setup (connection)).data;
        window_ = xcb_generate_id (connection);
        xcb_create_window (connection, XCB_COPY_FROM_PARENT, window_, screen->root, -1, -1, 1, 1, 0,
                           XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = intern (connection, "CLIPBOARD");
        targets_ = intern (connection, "TARGETS");
        utf8String_ = intern (connection, "UTF8_STRING");

        // Properties larger than one request would need the incremental protocol; no state
        // of this plugin comes near the usual limit (16 MB with BIG-REQUESTS).
        maxPropertyBytes_ = (std::size_t) xcb_get_maximum_request_length (connection) * 4 - 64;
        connection_ = connection;
        thread_ = std::thread ([this] { run(); });
    }

    static xcb_atom_t intern (xcb_connection_t* connection, const char* name)
    {
        auto* reply = xcb_intern_atom_reply (connection, xcb_intern_atom (connection, 0, (uint16_t) strlen (name), name), nullptr);
        const auto atom = reply != nullptr ? reply->atom : (xcb_atom_t) XCB_ATOM_NONE;
        free (reply);
        return atom;
    }

    void wakeThread()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeFd_, &one, sizeof (one));
    }

    void run()
    {
        while (! stopping_ && xcb_connection_has_error (connection_) == 0)
        {
            takePendingCopy();
            while (auto* event = xcb_poll_for_event (connection_))
            {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    answer (*reinterpret_cast<const xcb_selection_request_event_t*> (event));
                free (event);
            }
            xcb_flush (connection_);

            pollfd fds[] = { { xcb_get_file_descriptor (connection_), POLLIN, 0 }, { wakeFd_, POLLIN, 0 } };
            if (::poll (fds, 2, -1) > 0 && (fds[1].revents & POLLIN) != 0)
            {
                std::uint64_t count;
                [[maybe_unused]] const auto read = ::read (wakeFd_, &count, sizeof (count));
            }
        }
    }

    // Takes both selections; the copy stays pending until the server has done it (a round
    // trip), so a reader that asks the server after that finds this owner.
    void takePendingCopy()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex_);
            if (! copyPending_)
                return;
        }
        xcb_set_selection_owner (connection_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_set_selection_owner (connection_, window_, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
        free (xcb_get_selection_owner_reply (connection_, xcb_get_selection_owner (connection_, clipboard_), nullptr));

        const std::lock_guard<std::mutex> lock (mutex_);
        copyPending_ = false;
    }

    // Offers the text as UTF8_STRING and STRING (the same bytes, as the framework's own
    // owner does); anything else is refused.
    void answer (const xcb_selection_request_event_t& request)
    {
        // A requestor of the old protocol names no property: the target names it.
        const auto property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        bool given = false;

        if (request.selection == clipboard_ || request.selection == XCB_ATOM_PRIMARY)
        {
            if (request.target == targets_)
            {
                const xcb_atom_t offered[] = { targets_, utf8String_, XCB_ATOM_STRING };
                xcb_change_property (connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                                     32, 3, offered);
                given = true;
            }
            else if (request.target == utf8String_ || request.target == XCB_ATOM_STRING)
            {
                const std::lock_guard<std::mutex> lock (mutex_);
                if (text_.size() <= maxPropertyBytes_)
                {
                    xcb_change_property (connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                         request.target, 8, (uint32_t) text_.size(), text_.data());
                    given = true;
                }
            }
        }

        xcb_selection_notify_event_t notify {};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = given ? property : (xcb_atom_t) XCB_ATOM_NONE;
        xcb_send_event (connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*> (&notify));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, targets_ = 0, utf8String_ = 0;
    std::size_t maxPropertyBytes_ = 0;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_ { false };
    std::thread thread_;

    std::mutex mutex_;
    std::string text_;
    bool copyPending_ = false;
};

} // namespace

void KyX11Clipboard::copyText (const juce::String& text)
{
    if (auto* owner = Owner::get (true))
        owner->copy (text.toStdString());
    else
        juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String KyX11Clipboard::getText()
{
    if (auto* owner = Owner::get (false))
    {
        auto text = owner->textOfPendingCopy();
        if (text.empty() && kydisplay::ownsClipboard (owner->window()))
            text = owner->text();
        if (! text.empty())
            return juce::String::fromUTF8 (text.data(), (int) text.size());
    }
    return juce::SystemClipboard::getTextFromClipboard();
}
