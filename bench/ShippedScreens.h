// What a screen needs to be built as in play: a 1280x720 view at interface scale 1, the build's
// asset root, every sheet loaded, the English texts and the sound registry.
#pragma once

#include <filesystem>
#include <string>

#include "base/Director.h"
#include "core/Scales.h"
#include "core/c_Localization.h"
#include "core/c_Resources.h"
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"

inline void LoadShippedScreens() {
    vx::Director::getInstance()->setFrameSize(1280, 720);
    g_GlobalScalingInterface = 1;
    vx::FileUtils::instance().setAssetRoot(VANTOR_ASSET_DIR);
    const std::filesystem::path root = VANTOR_ASSET_DIR;
    for (const auto& e : std::filesystem::directory_iterator(root / "tolm_res"))
        if (e.path().extension() == ".plist")
            vx::SpriteFrameCache::instance().addSpriteFramesWithFile("tolm_res/" + e.path().filename().string());
    g_Localization = new c_Localization();
    g_Localization->Load(0);
    g_Resources = new c_Resources();
}

inline void ReleaseShippedScreens() {
    delete g_Resources;
    g_Resources = nullptr;
    delete g_Localization;
    g_Localization = nullptr;
    vx::SpriteFrameCache::instance().removeAll();
    vx::Director::destroyInstance();
}
