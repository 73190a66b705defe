#pragma once
// Reads the short texts a picture box printed off its pixels, as a user reads them off the screen.

#include <QColor>
#include <QRect>
#include <string>
#include <vector>

namespace kestrova {
class PictureBox;
}

namespace kestrova::testing {

// The candidate that the picture shows at a printed place in the given colour: printed there in the
// picture's font on its background, it gives the picture's pixels but in at most one column (a divider
// drawn through the text). Empty when none does.
std::string ReadPrintedText(const PictureBox& picture, const QRect& place, const QColor& color,
                            const std::vector<std::string>& candidates);

// "00" .. "99".
std::vector<std::string> TwoDigitTexts();

}  // namespace kestrova::testing
