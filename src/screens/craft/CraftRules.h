// What the two crafting screens share: a plan's result, whether it is maxed, whether its bench stands
// next to the player, and the order their lists are sorted in.
#pragma once

#include <string>
#include <utility>
#include <vector>

class c_Interface;
class c_ObjectList;
class c_RecipeList;

namespace craft {

// The plan of that id (its index in the game's plans), or null outside them.
const c_RecipeList* Recipe(int id);
// The catalogued object the plan makes, or null.
const c_ObjectList* Result(const c_RecipeList& recipe);
// Made at least Max times (never for Max -1).
bool Maxed(const c_ObjectList& object);
// The bench kind is on one of the four tiles next to the player (up, down, right, left) of the
// current map; -1 needs none.
bool BenchNextToPlayer(int bench);
// The plan's learned flag (false for an id outside the flags).
bool Learned(const c_RecipeList& recipe);

// How far a list at `offset` (0 at its start, down to `end`) moves for a pointer movement d in
// points: it stays between end and 0; 0 when it does not move.
float ScrollStep(float offset, float end, float d);
// Pointer 0 drags, and the touch began on nothing or on a scrolling widget of this screen.
bool DragScrolls(const c_Interface* screen);
// Detaches the button from its clipper and deletes it.
void DropButton(c_Interface* screen, const std::string& name);

// Quicksort of v[lo..hi] with the last element as pivot, the elements for which goesLeft(element,
// pivot) holds moving left, the left part sorted first. Equal keys come out in the order this gives,
// which is the order the player has always seen, so it is kept rather than std::sort. The smaller
// part is sorted by recursion and the larger by the loop, so a list of equal keys cannot go deep.
template <class GoesLeft>
void PivotSort(std::vector<int>& v, int lo, int hi, GoesLeft goesLeft) {
    while (lo < hi) {
        const int pivot = v[hi];
        int i = lo;
        for (int j = lo; j < hi; ++j)
            if (goesLeft(v[j], pivot)) std::swap(v[i++], v[j]);
        std::swap(v[i], v[hi]);
        if (i - lo < hi - i) {
            PivotSort(v, lo, i - 1, goesLeft);
            lo = i + 1;
        } else {
            PivotSort(v, i + 1, hi, goesLeft);
            hi = i - 1;
        }
    }
}

}  // namespace craft
