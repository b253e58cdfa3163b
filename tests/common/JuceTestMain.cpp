#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <iostream>

namespace
{
// Where the framework reports a live assertion (builds with JUCE_LOG_ASSERTIONS): each
// report becomes a failure of the test that is running, on whatever thread it fired. One
// that fires outside any test (start-up, shutdown) fails the run. Other log messages pass
// through to stderr.
class AssertionsFailTests : public juce::Logger
{
public:
    AssertionsFailTests() { juce::Logger::setCurrentLogger (this); }
    ~AssertionsFailTests() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        if (! message.startsWith ("JUCE Assertion failure in "))
        {
            std::cerr << message << std::endl;
            return;
        }

        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        {
            ADD_FAILURE() << message;
            return;
        }

        std::cerr << message << " (outside any test)" << std::endl;
        ++firedOutsideTests;
    }

    std::atomic<int> firedOutsideTests { 0 };
};
} // namespace

int main (int argc, char** argv)
{
    AssertionsFailTests assertionsFailTests;

    // Keep every settings file and preset folder out of the real home.
    auto sandbox = juce::File::createTempFile ("kyzan-test-home");
    sandbox.createDirectory();
    setenv ("XDG_CONFIG_HOME", sandbox.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", sandbox.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    if (result == 0 && assertionsFailTests.firedOutsideTests > 0)
        result = 1;

    sandbox.deleteRecursively();
    return result;
}
