#include <gtest/gtest.h>

#include "Options.h"

using vantor::Options;
using vantor::parseOptions;

namespace {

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
    };
    for (const auto& c : cases) {
        Options o;
        std::string err;
        EXPECT_FALSE(parseOptions(c.args, o, err)) << c.args[0];
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    }
}

}  // namespace
