/*
 * Checks how command-line arguments become an Options value and which argument lists are turned
 * down. The tests hand parseOptions a plain list of words, then look at the returned flag and at
 * the filled fields on success or the error text on failure; that text has to name the offending
 * option. What depends on the backend is judged in a second step: checkOptionsForBackend takes
 * options that are already parsed, so a list can parse well and still be refused.
 */
#include <gtest/gtest.h>

#include "Options.h"

using vantor::Options;
using vantor::parseOptions;

namespace {

// The switches without a value stand among options that take one, so a switch that swallowed the
// word after it would upset the fields that follow.
TEST(Options, ReadsEveryOption) {
    Options o;
    std::string err;
    ASSERT_TRUE(parseOptions({"--backend", "null", "--size", "800x600", "--frames", "300", "--seed", "7",
                              "--data", "/d", "--save-dir", "/s", "--script", "in.txt", "--lang", "2",
                              "--profile", "p.txt", "--dump-tree", "--log", "audio,http", "--screenshot",
                              "out.png", "--summary", "--demo"},
                             o, err))
        << err;
    EXPECT_EQ(o.backend, "null");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_EQ(o.script, "in.txt");
    EXPECT_EQ(o.language, 2);
    EXPECT_EQ(o.profile, "p.txt");
    EXPECT_TRUE(o.dumpTree);
    EXPECT_EQ(o.logs, "audio,http");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_TRUE(o.summary);
    EXPECT_TRUE(o.demo);
}

TEST(Options, TheLoginServerTakesAHostAndAnOptionalPort) {
    struct Case {
        const char* arg;
        const char* host;
        uint16_t port;
    } cases[] = {{"login.example.test", "login.example.test", 5000}, {"127.0.0.1:5100", "127.0.0.1", 5100},
                 // An IPv6 literal has colons of its own and keeps the protocol's port.
                 {"::1", "::1", 5000}};
    for (const Case& c : cases) {
        Options o;
        std::string err;
        ASSERT_TRUE(parseOptions({"--login-server", c.arg}, o, err)) << err;
        EXPECT_EQ(o.loginHost, c.host) << c.arg;
        EXPECT_EQ(o.loginPort, c.port) << c.arg;
    }
    // Port 0 and port 70000 lie outside 1 to 65535, "host:" has an empty port and ":5000" an empty
    // host. None of them may quietly become the default 5000.
    for (const char* bad : {"host:0", "host:70000", "host:", ":5000"}) {
        Options o;
        std::string err;
        EXPECT_FALSE(parseOptions({"--login-server", bad}, o, err)) << bad;
        EXPECT_NE(err.find("--login-server"), std::string::npos) << err;
    }
}

TEST(Options, RunsTheGameUnlessTheDemoIsAsked) {
    Options o;
    std::string err;
    ASSERT_TRUE(parseOptions({"--backend", "null"}, o, err)) << err;
    EXPECT_FALSE(o.demo);
}

TEST(Options, RejectsBadValuesNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // 10x10 is well formed and refused for its size alone, "12abc" starts with a number but does
    // not end with it, 99999999999 does not fit in 32 bits, and --lang has no word after it.
    const Case cases[] = {
        {{"--backend", "gl"}, "--backend"},
        {{"--size", "800"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "800x600x2"}, "--size"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "12abc"}, "--frames"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--lang"}, "--lang"},
        {{"--wat"}, "--wat"},
        // An empty path would fall back to the default folder or file without a word.
        {{"--save-dir", ""}, "--save-dir was given an empty path"},
        {{"--data", ""}, "--data was given an empty path"},
        {{"--script", ""}, "--script was given an empty path"},
        {{"--profile", ""}, "--profile was given an empty path"},
        {{"--screenshot", ""}, "--screenshot was given an empty path"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string err;
        EXPECT_FALSE(parseOptions(c.args, o, err)) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

TEST(Options, WhatTheBackendCannotDoIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* backend;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {{"--screenshot", "out.png"}, "null", "--screenshot needs the window backend"},
        {{"--screenshot", "out.png"}, "sdl", nullptr},
        {{"--script", "in.txt"}, "sdl", nullptr},
        {{"--script", "in.txt"}, "null", nullptr},
    };
    for (const auto& c : cases) {
        Options o;
        std::string err;
        // The refused row has to parse as well: the backend it is judged against is passed in only
        // with the next call.
        ASSERT_TRUE(parseOptions(c.args, o, err)) << err;
        EXPECT_EQ(vantor::checkOptionsForBackend(o, c.backend, err), c.refusal == nullptr) << c.args[0];
        if (c.refusal) {
            EXPECT_NE(err.find(c.refusal), std::string::npos) << err;
        }
    }
}

}  // namespace
