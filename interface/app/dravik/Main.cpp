// Dravik: the control program of the interface, in the notification area, with its mixer window.
#include "ConsoleApplication.h"

START_JUCE_APPLICATION(ConsoleApplication)
