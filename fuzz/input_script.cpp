// Scripted input for the backends, from arbitrary bytes: the parser, then a short run of what it
// accepted through the feeder with waits that hold now and then.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backends/null/InputScript.h"
#include "backends/null/ScriptFeeder.h"

namespace {

constexpr int64_t kFramesPlayed = 2000;

// Accepted scripts keep their promises: lines in order, frames never going back within a stretch,
// every wait placed among the events and named.
void checkShape(const vx::InputScript& script) {
    const auto& events = script.events();
    const auto& waits = script.waits();
    size_t w = 0;
    int64_t last = 0;
    int lastLine = 0;
    for (size_t i = 0; i <= events.size(); ++i) {
        for (; w < waits.size() && waits[w].firstEvent == i; ++w) {
            const vx::ScriptWait& wait = waits[w];
            if (wait.line <= lastLine || wait.within < 0) __builtin_trap();
            if (wait.kind != vx::ScriptWait::Kind::Tile && wait.name.empty()) __builtin_trap();
            if (wait.kind == vx::ScriptWait::Kind::Tile && (wait.column < 0 || wait.row < 0)) __builtin_trap();
            lastLine = wait.line;
            last = 0;
        }
        if (i == events.size()) break;
        const vx::ScriptEvent& e = events[i];
        if (e.frame < last || e.line <= lastLine) __builtin_trap();
        last = e.frame;
        lastLine = e.line;
    }
    if (w != waits.size()) __builtin_trap();  // a wait placed past the last event
}

// Plays the script with a condition that holds on some frames: events come once each, in order,
// never before their frame.
void play(vx::InputScript script) {
    vx::ScriptFeeder feeder;
    const size_t eventCount = script.events().size();
    feeder.setScript(std::move(script));
    int64_t frame = 0;
    feeder.setCondition([&frame](const vx::ScriptWait& w, std::string* now) {
        if (now) *now = "frame " + std::to_string(frame);
        return (frame + w.line) % 5 == 0;
    });
    feeder.restart();
    size_t delivered = 0;
    int lastLine = 0;
    for (; frame < kFramesPlayed; ++frame) {
        const bool fed = feeder.feed(frame, [&](const vx::ScriptEvent& e) {
            if (e.line <= lastLine || e.frame > frame) __builtin_trap();
            lastLine = e.line;
            ++delivered;
        });
        if (!fed) {
            if (feeder.failure().rfind("script fuzz:", 0) != 0) __builtin_trap();
            break;
        }
        if (feeder.finished()) {
            if (delivered != eventCount || feeder.finishedAt() > frame) __builtin_trap();
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    vx::InputScript script;
    std::string error;
    if (vx::InputScript::parse(text, "fuzz", &script, &error)) {
        checkShape(script);
        play(std::move(script));
    } else if (error.rfind("fuzz:", 0) != 0 || !script.empty()) {
        __builtin_trap();
    }
    return 0;
}
