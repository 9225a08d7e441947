// The map reader that hands out the grid's cells while its worker thread reads the rest, and the map
// built from it. These run under ThreadSanitizer as well.
#include <algorithm>
#include <string>
#include <vector>

#include "MapFixture.h"

namespace {

std::string describe(const s_MapFileTile& t) {
    if (!t.name) return t.block == 1 ? "-" : "?";
    return std::string(t.name, t.nameSize) + "@" + std::to_string(t.column) + "," + std::to_string(t.row);
}

// A w x h grid whose elements are `cells` (element i is cell i unless `elements` says otherwise).
std::string gridText(int w, int h, const std::vector<std::string>& elements, const std::string& extra = "") {
    std::string s = "<root><tiles sizeX=\"" + std::to_string(w) + "\" sizeY=\"" + std::to_string(h) + "\">";
    for (const std::string& e : elements) s += e;
    return s + "</tiles>" + extra + "</root>";
}

std::vector<std::string> inOrder(int count, int w) {
    std::vector<std::string> e;
    for (int i = 0; i < count; ++i)
        e.push_back("<tile name=\"tile_" + std::to_string(i) + "\" x=\"" + std::to_string(i % w) + "\" y=\"" +
                    std::to_string(i / w) + "\"/>");
    return e;
}

struct Streamed {
    std::vector<std::string> handedOut;  // each cell as CellsRead handed it out
    std::vector<size_t> steps;           // what each CellsRead answered
};

Streamed drain(c_MapFile& file) {
    Streamed s;
    const size_t cells = static_cast<size_t>(file.sizeX) * static_cast<size_t>(file.sizeY);
    while (s.handedOut.size() < cells) {
        const size_t ready = file.CellsRead(s.handedOut.size());
        s.steps.push_back(ready);
        if (ready <= s.handedOut.size()) break;
        for (size_t i = s.handedOut.size(); i < ready; ++i) s.handedOut.push_back(describe(file.Cells()[i]));
    }
    return s;
}

}  // namespace

// Whatever the order of the elements, a cell handed out is final, the cells come in order and in
// full, and the records and problems end as the reading that reads all at once leaves them.
TEST(MapFileThreadTest, CellsHandedOutWhileReadingAreFinal) {
    const int w = 40, h = 40;
    std::vector<std::string> broken = inOrder(w * h, w);
    broken[700] = "<tile name=\"moved\" x=\"20\" y=\"37\"/>";  // claims slot 1500: the order ends there
    std::vector<std::string> nameless = inOrder(w * h, w);
    nameless[300] = "<tile x=\"20\" y=\"7\"/>";
    std::vector<std::string> extra = inOrder(w * h + 30, w);
    std::vector<std::string> backwards = inOrder(w * h, w);
    std::reverse(backwards.begin(), backwards.end());
    struct Row {
        const char* what;
        std::string text;
    };
    const Row rows[] = {
        {"in order", gridText(w, h, inOrder(w * h, w))},
        {"the order broken in the middle", gridText(w, h, broken)},
        {"a nameless cell in the middle", gridText(w, h, nameless)},
        {"short", gridText(w, h, inOrder(1000, w))},
        {"elements beyond the grid", gridText(w, h, extra)},
        {"backwards", gridText(w, h, backwards)},
        {"one cell", gridText(1, 1, inOrder(1, 1))},
        {"with the rest of a map",
         gridText(w, h, inOrder(w * h, w),
                  "<layer2><tile name=\"tile_9\" posX=\"3\" posY=\"4\"/><tile name=\"tile_9\" posX=\"99\"/></layer2>"
                  "<conditions><tile name=\"tile_8\" posX=\"1\" posY=\"1\" condition=\"4\"/></conditions>"
                  "<NPCs><NPC x=\"2\" y=\"2\" id=\"0\"/><NPC x=\"2\" y=\"2\" id=\"9\"/></NPCs>"
                  "<transitions><transition x=\"0\" y=\"0\" name=\"nowhere\"/></transitions>")},
    };
    for (const Row& r : rows) {
        c_MapFile whole;
        ASSERT_TRUE(whole.Read("testmap", r.text, 3)) << r.what;
        c_MapFile streamed;
        ASSERT_TRUE(streamed.BeginText("testmap", r.text, 3)) << r.what;
        const Streamed s = drain(streamed);
        streamed.Finish();
        for (size_t i = 1; i < s.steps.size(); ++i) EXPECT_GT(s.steps[i], s.steps[i - 1]) << r.what;
        ASSERT_EQ(s.handedOut.size(), whole.m_Tiles.size()) << r.what;
        for (size_t i = 0; i < whole.m_Tiles.size(); ++i) {
            ASSERT_EQ(s.handedOut[i], describe(whole.m_Tiles[i])) << r.what << ": slot " << i;
            ASSERT_EQ(describe(streamed.m_Tiles[i]), describe(whole.m_Tiles[i])) << r.what << ": slot " << i;
        }
        EXPECT_EQ(streamed.Problems(), whole.Problems()) << r.what;
        EXPECT_EQ(streamed.m_Layer2.size(), whole.m_Layer2.size()) << r.what;
        EXPECT_EQ(streamed.m_Conditions.size(), whole.m_Conditions.size()) << r.what;
        EXPECT_EQ(streamed.m_NPCs.size(), whole.m_NPCs.size()) << r.what;
        EXPECT_EQ(streamed.m_Transitions.size(), whole.m_Transitions.size()) << r.what;
    }
}

// A refused file starts no reading; a reader left before Finish, or made to read again, waits for
// its worker first.
TEST(MapFileThreadTest, RefusedUnfinishedAndRepeatedReadings) {
    c_MapFile refused;
    EXPECT_FALSE(refused.BeginText("testmap", "<root><tiles sizeX=\"0\" sizeY=\"1\"/></root>", -1));
    EXPECT_EQ(refused.CellsRead(0), 0u);
    refused.Finish();
    EXPECT_EQ(refused.State(), c_MapFile::kBadSize);

    const std::string big = gridText(200, 200, inOrder(200 * 200, 200));
    {
        c_MapFile left;
        ASSERT_TRUE(left.BeginText("testmap", big, -1));
        EXPECT_GT(left.CellsRead(0), 0u);
    }
    c_MapFile again;
    ASSERT_TRUE(again.BeginText("testmap", big, -1));
    ASSERT_TRUE(again.BeginText("testmap", gridText(2, 1, inOrder(2, 2)), -1));
    const Streamed s = drain(again);
    again.Finish();
    EXPECT_EQ(s.handedOut, (std::vector<std::string>{"tile_0@0,0", "tile_1@1,0"}));
    EXPECT_TRUE(again.Problems().empty());
}

// The map built while its file is read holds every cell where the reading at once puts it.
TEST_F(MapTest, MapBuiltWhileReadingHoldsEveryCell) {
    const int w = 40, h = 30;
    std::vector<std::string> cells = inOrder(w * h, w);
    cells[900] = "<tile name=\"tile_5000\" x=\"3\" y=\"29\"/>";
    const std::string text = gridText(w, h, cells);
    writeMap("testmap", text);
    c_MapFile whole;
    ASSERT_TRUE(whole.Read("testmap", text, -1));
    bool ok = false;
    c_Map* m = load("testmap", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(m->tiles.size(), whole.m_Tiles.size());
    for (size_t slot = 0; slot < whole.m_Tiles.size(); ++slot) {
        const s_MapFileTile& rec = whole.m_Tiles[slot];
        const c_Tile* t = m->tiles[slot];
        ASSERT_NE(t, nullptr) << slot;
        EXPECT_EQ(t->getName(), rec.name ? std::string(rec.name, rec.nameSize) : std::string()) << slot;
        EXPECT_EQ(t->m_PosX, rec.column) << slot;
        EXPECT_EQ(t->m_PosY, rec.row) << slot;
        EXPECT_EQ(t->block, rec.block) << slot;
    }
}
