#pragma once

namespace host {

/// The tablet's model of the screen: a portrait view of 768x1024 points in which the game's landscape picture of
/// 1024x768 points lies turned for interface orientation 3 (landscape right). Every touch reaches the platform
/// layer as a point of the portrait view, so its own conversions run unchanged; a window shows the picture upright.
inline constexpr int kViewPointWidth = 768;
inline constexpr int kViewPointHeight = 1024;
inline constexpr int kPictureWidth = 1024;
inline constexpr int kPictureHeight = 768;

/// A point of the landscape picture, in points; (0, 0) is its top left as the player sees it.
struct PicturePoint {
    float x = 0;
    float y = 0;
    bool operator==(const PicturePoint&) const = default;
};

/// A point of the portrait view, in points; (0, 0) is its top left in the portrait frame.
struct ViewPoint {
    float x = 0;
    float y = 0;
    bool operator==(const ViewPoint&) const = default;
};

/// An integer rectangle of a window or a drawable, in its own units.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

/// The picture's top edge is the view's right edge, and its left edge the view's top.
constexpr ViewPoint PictureToView(PicturePoint p) {
    return {kViewPointWidth - p.y, p.x};
}
constexpr PicturePoint ViewToPicture(ViewPoint v) {
    return {v.y, kViewPointWidth - v.x};
}

constexpr bool IsInsidePicture(PicturePoint p) {
    return p.x >= 0 && p.y >= 0 && p.x < kPictureWidth && p.y < kPictureHeight;
}

/// The nearest point of the picture, edges included.
PicturePoint ClampToPicture(PicturePoint p);

/// The largest 4:3 rectangle centred in an area, with black bars on the two other sides. Whole units, so that a
/// 1200x768 window shows the picture at 1:1 between two bars of 88.
Rect LetterboxRect(int areaWidth, int areaHeight);

/// A window's first size: 1024x768 points, or the largest 4:3 size that fits a smaller area.
Rect InitialWindowRect(int areaWidth, int areaHeight);

/// The picture point under a point of the area that `LetterboxRect` was made for; outside the picture in a bar.
PicturePoint AreaToPicture(const Rect& picture, float x, float y);

}  // namespace host
