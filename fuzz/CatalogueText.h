// For the catalogue targets: a gameplay scene reading one text with several of its readers, over a
// new-game player state kept from input to input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "base/Log.h"
#include "game/c_CatalogueReader.h"
#include "game/c_Game.h"
#include "platform/FileUtils.h"
#include "save/c_UserData.h"

using CatalogueRead = void (c_Game::*)(c_CatalogueReader&);

// The player state, made once; g_UserData points to it.
inline c_UserData& fuzzPlayer() {
    static c_UserData* user = [] {
        vx::setLogLevel(vx::LogLevel::Error);  // every bad record is a warning; keep the run quiet
        vx::FileUtils::instance().setWritablePath("/tmp");
        auto* u = new c_UserData();
        u->Init();
        return u;
    }();
    g_UserData = user;
    return *user;
}

// A new scene (g_Game) that has read the text with each reader in turn.
inline c_Game* readCatalogues(const uint8_t* data, size_t size, std::initializer_list<CatalogueRead> readers) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto* game = new c_Game("game");
    g_Game = game;
    for (CatalogueRead read : readers) {
        c_CatalogueReader r("fuzz.data");
        r.LoadText(text);
        (game->*read)(r);
    }
    return game;
}

// The scene goes, and the statistics its input recorded with it.
inline void releaseCatalogues(c_Game* game) {
    vx::Journal::get("stats").clear();
    game->release();
    g_Game = nullptr;
}
