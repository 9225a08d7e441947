/*
 * Ties the screen name "tutorial" to c_Tutorial::create in the factory.
 */
#include "screens/tutorial/TutorialScreens.h"

#include "core/c_ScreenFactory.h"
#include "screens/tutorial/c_Tutorial.h"

void RegisterTutorialScreens() { c_ScreenFactory::Register("tutorial", &c_Tutorial::create); }
