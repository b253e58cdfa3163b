#include <gtest/gtest.h>
#include "VstHost.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using vsthost::Host;

namespace
{
// Sends what is written to stderr into a temporary file until finish(), which puts stderr
// back and returns the text.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush (stderr);
        saved = dup (STDERR_FILENO);
        file = std::tmpfile();
        if (saved >= 0 && file != nullptr)
            dup2 (fileno (file), STDERR_FILENO);
    }

    ~StderrCapture() { finish(); }

    std::string finish()
    {
        if (saved < 0 || file == nullptr)
            return text;
        std::fflush (stderr);
        dup2 (saved, STDERR_FILENO);
        close (saved);
        saved = -1;

        std::rewind (file);
        char buffer[4096];
        for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
            text.append (buffer, n);
        std::fclose (file);
        file = nullptr;
        return text;
    }

private:
    int saved = -1;
    std::FILE* file = nullptr;
    std::string text;
};
} // namespace

// A module built with live assertions reports a fired one on stderr; ctest fails any entry
// whose output carries such a report. Processing before the host has switched the plugin
// on is a misuse the framework's VST2 client asserts on (and then survives).
TEST (VstAssertionGate, AHostMisuseFiresTheModulesAssertion)
{
#if KYZAN_MODULE_ASSERTIONS
    Host host (KYZAN_VST_MODULE);

    // The ctest entry that checks the gate end to end lets the report through.
    if (std::getenv ("KYZAN_ASSERTION_GATE_PASSTHROUGH") != nullptr)
    {
        host.process (64);
        return;
    }

    StderrCapture capture;
    host.process (64);
    const auto text = capture.finish();
    EXPECT_NE (text.find ("Assertion failure in juce_VST_Wrapper.cpp"), std::string::npos) << text;
#else
    GTEST_SKIP() << "the module is built without live assertions; the sanitizer pass (Debug) runs this gate";
#endif
}
