#include <gtest/gtest.h>
#include "VstHost.h"
#include "../common/FifoWatchdog.h"

#include <cstdlib>
#include <filesystem>

// The settings file as a host meets it: read when the host creates the plugin, written when
// it closes the plugin.
using vsthost::Host;

// A FIFO in place of the settings file blocked the plugin's creation in open() until some
// program wrote to it, and closing the plugin then replaced it.
TEST (VstSettingsFile, AFifoInItsPlaceNeitherBlocksCreationNorIsReplaced)
{
    const char* configHome = std::getenv ("XDG_CONFIG_HOME");
    ASSERT_NE (configHome, nullptr);
    const auto folder = std::filesystem::path (configHome) / "Tesmaro";
    std::filesystem::create_directories (folder);
    std::filesystem::remove (folder / "KY-ZAN_vell.ini");

    kytest::FifoWatchdog fifo ((folder / "KY-ZAN_vell.ini").string(), 3000);
    ASSERT_TRUE (fifo.wasMade());

    {
        Host host (KYZAN_VST_MODULE);
        auto* e = host.effect;
        EXPECT_EQ (e->numParams, 1439);
        e->setParameter (e, 3, 1.0f);
        EXPECT_EQ (e->getParameter (e, 3), 1.0f);
    }

    EXPECT_FALSE (fifo.finish()) << "creating or closing the plugin waited on the FIFO";
    EXPECT_TRUE (fifo.stillAFifo());
}
