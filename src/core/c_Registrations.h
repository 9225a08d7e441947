// Fills the screen factory and the button router: the framework's own screens and actions, then
// those of each subsystem. Each subsystem adds its registration here. Safe to call again.
#pragma once

void RegisterScreensAndActions();
