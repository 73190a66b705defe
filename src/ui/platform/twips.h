#pragma once
// Window layouts are given in twips, 1/1440 inch.

namespace kestrova {

constexpr double kTwipsPerInch = 1440;

// Twips as whole pixels at a logical resolution, rounded to the nearest pixel.
int TwipsToPixels(int twips, double dotsPerInch);

}  // namespace kestrova
