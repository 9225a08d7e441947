/*
 * Steps a ScriptFeeder through frames without a backend and checks which events it hands out when,
 * and how its waits hold or run out. play() restarts the feeder, then calls feed() for frame 0, 1,
 * 2 and on until the frames are used up or feed() returns false. FakeGame answers the waits from a
 * table and reads its own `frame`, so play() sets that before it feeds. The script has to be set
 * before play(), and so does the condition if waits are to be answered.
 */
#include "backends/null/ScriptFeeder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace vx;

namespace {

// A game that is not there: each wait holds from a frame of its own (by what it waits for), or
// never; what is there now is the frame.
struct FakeGame {
    // Keyed by the text of describeWait(), such as "screen a" or "map m". A wait without an entry
    // does not hold at any frame.
    std::map<std::string, int64_t> holdsFrom;
    int64_t frame = 0;
    int asked = 0;
    int askedWithNow = 0;

    // The function keeps a pointer to this object, so the game must outlive its use by the feeder.
    // In return, later changes to `holdsFrom` take effect without setting the condition again.
    ScriptCondition condition() {
        return [this](const ScriptWait& w, std::string* now) {
            ++asked;
            if (now) {
                ++askedWithNow;
                *now = "now is frame " + std::to_string(frame);
            }
            auto it = holdsFrom.find(describeWait(w));
            return it != holdsFrom.end() && frame >= it->second;
        };
    }
};

struct Outcome {
    std::string delivered;  // "<frame>:<line>" of each event, in order
    int64_t stoppedAt = -1;  // the frame feed() failed at, -1 for none
};

Outcome play(ScriptFeeder& feeder, FakeGame& game, int64_t frames) {
    Outcome out;
    // Goes back to the first line and drops an earlier failure, which lets one feeder be played
    // several times.
    feeder.restart();
    for (int64_t f = 0; f < frames; ++f) {
        game.frame = f;
        const bool fed = feeder.feed(f, [&](const ScriptEvent& e) {
            out.delivered += (out.delivered.empty() ? "" : " ") + std::to_string(f) + ":" + std::to_string(e.line);
        });
        if (!fed) {
            out.stoppedAt = f;
            break;
        }
    }
    return out;
}

// The source name given here turns up in the failure messages. The check is an EXPECT because the
// function returns a value, which rules out ASSERT.
InputScript script(const char* text) {
    InputScript s;
    std::string err;
    EXPECT_TRUE(InputScript::parse(text, "demo.script", &s, &err)) << err;
    return s;
}

TEST(ScriptFeeder, WaitsPauseTheScriptAndTheLinesAfterCountFromTheFrameTheyHeld) {
    struct Case {
        const char* name;
        const char* script;
        std::map<std::string, int64_t> holdsFrom;
        const char* delivered;
        int64_t finishedAt;   // -1: not finished within the frames run
        int64_t stoppedAt;    // the frame a wait ran out, -1 for none
        const char* failure;
    };
    // A wait within 10 that starts at frame 100 may hold from 100 up to and including 110. Holding
    // at 110 puts the +1 line at 111; holding from 111 is too late, and the feeder stops at 110.
    // Waits in a row are tried in the same frame, so when a holds at 5, b can hold at 5 too, and b
    // within 3 runs out at 8.
    const Case cases[] = {
        {"no waits: events at their frames", "0 key_down A\n0 key_up A\n+3 end\n7 end\n", {}, "0:1 0:2 3:3 7:4", 7,
         -1, ""},
        {"a wait that holds at once", "wait screen a\n+0 key_down A\n+2 key_up A\n", {{"screen a", 0}}, "0:2 2:3", 2,
         -1, ""},
        {"a wait that holds later", "3 key_down A\nwait screen a\n+0 key_up A\n+5 end\n", {{"screen a", 40}},
         "3:1 40:3 45:4", 45, -1, ""},
        {"a wait starts at the frame of its line before", "100 key_down A\nwait map m within 10\n+1 end\n",
         {{"map m", 110}}, "100:1 111:3", 111, -1, ""},
        {"a wait that never holds fails at its limit", "100 key_down A\nwait map m within 10\n+1 end\n", {},
         "100:1", -1, 110, "script demo.script:2: waited 10 frames for map m; now is frame 110"},
        {"one frame short of the limit", "100 key_down A\nwait map m within 10\n+1 end\n", {{"map m", 111}},
         "100:1", -1, 110, "script demo.script:2: waited 10 frames for map m; now is frame 110"},
        {"within 0: holds now or fails now", "5 end\nwait tile 3 4 within 0\n", {}, "5:1", -1, 5,
         "script demo.script:2: waited 0 frames for the player on tile 3,4; now is frame 5"},
        {"the default limit", "wait screen a\n", {}, "", -1, InputScript::kDefaultWaitFrames,
         "script demo.script:1: waited 1800 frames for screen a; now is frame 1800"},
        {"two waits in the same frame", "wait screen a\nwait screen b\n+0 end\n",
         {{"screen a", 5}, {"screen b", 0}}, "5:3", 5, -1, ""},
        {"the second wait counts from the first's frame", "wait screen a\nwait screen b within 3\n+0 end\n",
         {{"screen a", 5}}, "", -1, 8, "script demo.script:2: waited 3 frames for screen b; now is frame 8"},
        {"a wait as the last line", "1 end\nwait map m\n", {{"map m", 30}}, "1:1", 30, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        game.holdsFrom = c.holdsFrom;
        ScriptFeeder feeder;
        feeder.setScript(script(c.script));
        feeder.setCondition(game.condition());
        // More frames than the default limit of 1800, so that a wait without within can run out.
        const Outcome out = play(feeder, game, 2000);
        EXPECT_EQ(out.delivered, c.delivered);
        EXPECT_EQ(out.stoppedAt, c.stoppedAt);
        EXPECT_EQ(feeder.failed(), c.stoppedAt >= 0);
        EXPECT_EQ(feeder.failure(), c.failure);
        EXPECT_EQ(feeder.finished(), c.finishedAt >= 0);
        EXPECT_EQ(feeder.finishedAt(), c.finishedAt);
        // finishedAt() is a frame index, so 1 is added to make it a number of frames before the
        // extra ones come on top. There is no stop frame while lines are left.
        EXPECT_EQ(feeder.stopFrame(), c.finishedAt >= 0 ? c.finishedAt + 1 + InputScript::kFramesAfterLastLine : -1);
        // What is there now is asked at most once: on the wait's last chance.
        EXPECT_LE(game.askedWithNow, 1);
        if (c.stoppedAt >= 0) {
            EXPECT_EQ(game.askedWithNow, 1);
        }
        if (c.stoppedAt >= 0) {
            // A failed feeder feeds nothing more and asks nothing more.
            const int asked = game.asked;
            bool delivered = false;
            EXPECT_FALSE(feeder.feed(c.stoppedAt + 1, [&](const ScriptEvent&) { delivered = true; }));
            EXPECT_FALSE(delivered);
            EXPECT_EQ(game.asked, asked);
        }
    }
}

// Plays one feeder three times. The wait starts at frame 1: it holds at 4 and puts the last line
// at 5, then runs out at 1 + 5 = 6, then holds at 2 and puts the last line at 3, with no trace of
// the failure before.
TEST(ScriptFeeder, ASecondRunStartsFromTheFirstLine) {
    FakeGame game;
    game.holdsFrom = {{"screen a", 4}};
    ScriptFeeder feeder;
    feeder.setScript(script("1 key_down A\nwait screen a within 5\n+1 end\n"));
    feeder.setCondition(game.condition());
    EXPECT_EQ(play(feeder, game, 100).delivered, "1:1 5:3");
    game.holdsFrom.clear();
    const Outcome failed = play(feeder, game, 100);
    EXPECT_EQ(failed.delivered, "1:1");
    EXPECT_EQ(failed.stoppedAt, 6);
    game.holdsFrom = {{"screen a", 2}};
    const Outcome again = play(feeder, game, 100);
    EXPECT_EQ(again.delivered, "1:1 3:3");
    EXPECT_FALSE(feeder.failed());
    EXPECT_EQ(feeder.failure(), "");
}

TEST(ScriptFeeder, TheWaitInProgressIsKnown) {
    FakeGame game;
    ScriptFeeder feeder;
    feeder.setScript(script("10 end\nwait map 0_house1 within 600\n"));
    feeder.setCondition(game.condition());
    const Outcome out = play(feeder, game, 10);  // frames 0-9: the wait has not started
    EXPECT_EQ(out.delivered, "");
    EXPECT_EQ(feeder.waiting(), nullptr);
    EXPECT_EQ(feeder.unfinishedWait(), "");

    // The wait starts at frame 10 and could last until 610, so after frames 0 to 49 it is still
    // open.
    play(feeder, game, 50);
    ASSERT_NE(feeder.waiting(), nullptr);
    EXPECT_EQ(feeder.waiting()->line, 2);
    EXPECT_EQ(feeder.unfinishedWait(), "script demo.script:2 was still waiting for map 0_house1");

    // Now it holds at frame 20, and as nothing follows it, no wait is left in progress.
    game.holdsFrom = {{"map 0_house1", 20}};
    play(feeder, game, 50);
    EXPECT_EQ(feeder.waiting(), nullptr);
    EXPECT_EQ(feeder.unfinishedWait(), "");
}

// A host that answers no waits: the first wait fails the run when it starts, and says why.
TEST(ScriptFeeder, WithoutAConditionAWaitFailsAtOnce) {
    FakeGame game;
    ScriptFeeder feeder;
    feeder.setScript(script("2 key_down A\nwait screen mainmenu\n+1 end\n"));
    const Outcome out = play(feeder, game, 100);
    EXPECT_EQ(out.delivered, "2:1");
    // Frame 2 is where the wait starts, so the failure does not take the default limit to show.
    EXPECT_EQ(out.stoppedAt, 2);
    EXPECT_EQ(feeder.failure(),
              "script demo.script:2: cannot wait for screen mainmenu: nothing in this program answers waits");

    // A new script replaces the one that failed, and play() restarts the feeder before using it.
    feeder.setScript(script("2 key_down A\n"));  // without waits, nothing is asked
    EXPECT_EQ(play(feeder, game, 100).delivered, "2:1");
    EXPECT_FALSE(feeder.failed());
}

}  // namespace
