/*
 * Picks the pixel scale: a named art size wins over the display; otherwise 1536x2048 gives 2 and
 * 1920x1080 gives 1.
 */
#include "host/core/Screen.h"

#include <algorithm>

namespace host {

float ChooseScreenScale(int art, int displayPixelWidth, int displayPixelHeight) {
    if (art == 2048) return 2;
    if (art == 1024) return 1;
    int longSide = std::max(displayPixelWidth, displayPixelHeight);
    int shortSide = std::min(displayPixelWidth, displayPixelHeight);
    return longSide >= 2048 && shortSide >= 1536 ? 2 : 1;
}

}  // namespace host
