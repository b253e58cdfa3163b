#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>

// The loaded module reads and writes its settings file: keep it in a temporary home.
namespace
{
class SandboxHome : public ::testing::Environment
{
public:
    SandboxHome()
    {
        char pattern[] = "/tmp/kyzan-vst-home-XXXXXX";
        if (const char* made = mkdtemp (pattern))
        {
            folder = made;
            setenv ("HOME", folder.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            setenv ("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        }
    }

    void TearDown() override
    {
        if (! folder.empty())
            std::filesystem::remove_all (folder);
    }

private:
    std::string folder;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment (new SandboxHome());
} // namespace
