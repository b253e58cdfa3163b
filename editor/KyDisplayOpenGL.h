#pragma once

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
// would wait for the next event, such as a pointer move. Message thread only.
void handleQueuedWindowEvents();
} // namespace kydisplay
