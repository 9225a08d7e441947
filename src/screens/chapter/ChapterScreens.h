// The story between the chapters and the end of the game: chapter cards, letters and postcards,
// the credits, the end-of-game popup and the records screen.
#pragma once

// Registers them with the screen factory; safe to call again.
void RegisterChapterScreens();
