/*
 * Converts twips to pixels: 720 twips at 96 dpi gives 48.
 */
#include "ui/platform/twips.h"

#include <cmath>

namespace kestrova {

int TwipsToPixels(int twips, double dotsPerInch) {
  return static_cast<int>(std::lround(twips * dotsPerInch / kTwipsPerInch));
}

}  // namespace kestrova
