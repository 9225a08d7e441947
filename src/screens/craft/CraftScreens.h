// The crafting list and detail screens and the router actions they bring.
#pragma once

// Registers them with the screen factory and the button router; safe to call again.
void RegisterCraftScreens();
