#pragma once

// Whether the display the editor's windows live on can render through OpenGL: the X server
// offers the GLX extension and at least one double-buffered RGBA frame-buffer configuration
// (what the framework's OpenGL context asks for). Remote and virtual desktops often offer
// neither, and attaching an OpenGL context there brings the host down. Asked once per process
// (the display does not change under a running host). Message thread only.
namespace kydisplay
{
bool offersOpenGL();
} // namespace kydisplay
