#pragma once

// The shop list and its quantity popup.
void RegisterShopScreens();
