// The tutorial screen.
#pragma once

// Registers it with the screen factory; safe to call again.
void RegisterTutorialScreens();
