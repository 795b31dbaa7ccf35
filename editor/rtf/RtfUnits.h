#pragma once

#include <cmath>

namespace dayvell::rtf {

// Qt lays documents out at 96 pixels to the inch; RTF measures in twips, 1440 to the inch.
inline constexpr double kTwipsPerPixel = 15.0;

inline int twips(double pixels)
{
    return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

inline double pixels(int twips)
{
    return twips / kTwipsPerPixel;
}

}  // namespace dayvell::rtf
