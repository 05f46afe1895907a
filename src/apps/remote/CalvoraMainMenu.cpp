#include "CalvoraMainMenu.h"

namespace vq
{
CalvoraMainMenu::CalvoraMainMenu(CalvoraWindow& w) : window(w) {}

CalvoraMainMenu::~CalvoraMainMenu() = default;
} // namespace vq
