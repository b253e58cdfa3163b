#pragma once

// The editor's questions to the framework's X display.

// Whether the display the editor's windows live on can render through OpenGL: the X server
// offers the GLX extension and at least one double-buffered RGBA frame-buffer configuration
// (what the framework's OpenGL context asks for). Remote and virtual desktops often offer
// neither, and attaching an OpenGL context there brings the host down. Asked once per process
// (the display does not change under a running host). Message thread only.
namespace kydisplay
{
bool offersOpenGL();

// Handles the window events Xlib has already read from the display's connection. The
// framework handles X events only when new data arrives on the connection, so events that
// one of its own round trips read ahead (a host's resize of the editor's window, exposures)
// would wait for the next event, such as a pointer move. With waitForDisplay, it first waits
// until the X server has carried out every request made so far and reads the events they
// brought. Message thread only.
void handleQueuedWindowEvents (bool waitForDisplay = false);

// Whether the X server names `window` as the owner of the CLIPBOARD selection, asked on the
// framework's connection (so after any copy the framework itself made). Message thread only.
bool ownsClipboard (unsigned long window);
} // namespace kydisplay
