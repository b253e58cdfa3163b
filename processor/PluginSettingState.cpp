#include "PluginSettingState.h"

PluginSettingState::PluginSettingState()
{
    for (int s = 0; s < 8; ++s)
    {
        noteSetKeyNames_[s] = "set" + juce::String (s + 1) + "_trk";
        for (int t = 0; t < 8; ++t)
            trkOutNoteSets_[s][t] = 36 + t;
    }

    windowWidth_ = defaultWindowWidth_;
    windowHeight_ = defaultWindowHeight_;
}

void PluginSettingState::loadSettingFile() {}

void PluginSettingState::setWindowSize (int width, int height)
{
    if (width != windowWidth_)
    {
        windowWidth_ = width;
        windowHeight_ = height;
    }
}

void PluginSettingState::updateAndSaveSettingFile() {}
