#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <JuceHeader.h>
#include <thread>

// The gate itself: in a build with live assertions the test main turns every assertion
// report into a failure of the running test, also one fired on another thread.
TEST (AssertionGate, AFiredAssertionFailsTheTestThatFiredIt)
{
#if JUCE_LOG_ASSERTIONS
    // The framework asserts, in its own compiled code, on a relative path given to File.
    EXPECT_NONFATAL_FAILURE ((void) juce::File ("not/absolute"), "JUCE Assertion failure in juce_File.cpp");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS (std::thread ([] { (void) juce::File ("relative"); }).join(),
                                            "JUCE Assertion failure in juce_File.cpp");
#else
    GTEST_SKIP() << "JUCE assertions are compiled out in this build; the sanitizer pass (Debug) runs this gate";
#endif
}
