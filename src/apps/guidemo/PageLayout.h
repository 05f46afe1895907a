#pragma once

namespace guidemo
{
// Every page of the gallery keeps this margin around its content; content starts at pageTop,
// below the page's title and its underline.
inline constexpr int pageMargin = 16;
inline constexpr int pageTop = 56;
} // namespace guidemo
