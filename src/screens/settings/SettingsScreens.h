#pragma once

// The settings, the movement choice and the language choice, with their actions.
void RegisterSettingsScreens();
