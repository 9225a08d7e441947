// The generic popups (confirmations, warnings and notices built from their layouts alone) and the
// cloud backup screens.
#pragma once

// Registers them with the screen factory; safe to call again.
void RegisterPopupScreens();
