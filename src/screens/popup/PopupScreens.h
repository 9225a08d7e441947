// The generic popups: confirmations, warnings and notices built from their layouts alone.
#pragma once

// Registers them with the screen factory; safe to call again.
void RegisterPopupScreens();
