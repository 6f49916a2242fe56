/*
 * Fits the 4:3 picture into an area of any size and maps points of that area back to the picture
 * through the same rectangle.
 */
#include "host/core/Geometry.h"

#include <algorithm>

namespace host {

PicturePoint ClampToPicture(PicturePoint p) {
    return {std::clamp(p.x, 0.0f, float(kPictureWidth)), std::clamp(p.y, 0.0f, float(kPictureHeight))};
}

Rect LetterboxRect(int areaWidth, int areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0) return {};
    int units = std::min(areaWidth / 4, areaHeight / 3);  // whole 4x3 blocks, so the sides keep the ratio exactly
    int width = units * 4;
    int height = units * 3;
    // An area of 1000x700 gives min(250, 233) = 233 units, so 932x699 at (34, 0); an odd unit left
    // over falls to the right or bottom.
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

Rect InitialWindowRect(int areaWidth, int areaHeight) {
    if (areaWidth >= kPictureWidth && areaHeight >= kPictureHeight) return {0, 0, kPictureWidth, kPictureHeight};
    Rect fit = LetterboxRect(areaWidth, areaHeight);
    return {0, 0, fit.width, fit.height};
}

PicturePoint AreaToPicture(const Rect& picture, float x, float y) {
    // An empty rectangle would divide by zero; the answer here lies outside the picture for
    // `IsInsidePicture`.
    if (picture.width <= 0 || picture.height <= 0) return {-1, -1};
    return {(x - float(picture.x)) * float(kPictureWidth) / float(picture.width),
            (y - float(picture.y)) * float(kPictureHeight) / float(picture.height)};
}

}  // namespace host
