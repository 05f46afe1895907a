/*
 * Hands the program's entry point to JUCE, which runs the test application.
 */
#include "vqtesting/GuiTestRunnerApplication.h"

START_JUCE_APPLICATION(testing::GuiTestRunnerApplication)
