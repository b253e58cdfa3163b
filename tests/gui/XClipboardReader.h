#pragma once

#include <optional>
#include <string>

namespace kyx
{
// Asks for the CLIPBOARD selection in `target` (such as "UTF8_STRING" or "TARGETS") on an X
// connection of its own, as another program does, and waits up to `timeoutMs` for the
// owner's answer without running the framework's events. Text targets come back as their
// bytes, TARGETS as the offered atoms' names joined by spaces; nothing if no answer came
// or the owner refused.
std::optional<std::string> readClipboardAsAnotherProgram (const char* target, int timeoutMs);
} // namespace kyx
