#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cstdlib>

int main (int argc, char** argv)
{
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

    sandbox.deleteRecursively();
    return result;
}
