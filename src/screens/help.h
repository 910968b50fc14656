#pragma once

namespace viva {
void HelpScreen();
}  // namespace viva
