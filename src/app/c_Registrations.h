// Wires the layers together at start: fills the screen factory and the button router with every
// layer's screens and actions, and installs the links through which the lower layers reach the
// game. Both are safe to call again.
#pragma once

void RegisterScreensAndActions();
// The framework's, the player state's and the catalogues' links to the game.
void InstallGameLinks();
