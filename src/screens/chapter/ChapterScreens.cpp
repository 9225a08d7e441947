/*
 * Binds the screen names of this group to the static create functions that build them, so other
 * code can open a screen by its name alone.
 */
#include "screens/chapter/ChapterScreens.h"

#include "core/c_ScreenFactory.h"
#include "screens/chapter/c_Chapter.h"
#include "screens/chapter/c_ContinueGame.h"
#include "screens/chapter/c_Credits.h"
#include "screens/chapter/c_Letters.h"
#include "screens/chapter/c_Score.h"

void RegisterChapterScreens() {
    c_ScreenFactory::Register("chapter", &c_Chapter::create);
    c_ScreenFactory::Register("letter", &c_Letters::create);
    // Same class as "letter": c_Letters tells a postcard by its layout's "postcard" button, not by
    // this name.
    c_ScreenFactory::Register("postcard", &c_Letters::create);
    c_ScreenFactory::Register("credits", &c_Credits::create);
    c_ScreenFactory::Register("popupcontinuegame", &c_ContinueGame::create);
    c_ScreenFactory::Register("menuscore", &c_Score::create);
}
