#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/foundation/Saturate.h"
#include "framework/graphics/Graphics.h"

// The untextured primitives of the drawing context: rectangles, outlines, lines and polygons in the final colour.
// Rectangles and polygons are clipped here, so the device gets finished rectangles and spans; lines are clipped in
// double precision before the device sees them.

namespace Kavo {

namespace {

// A polygon fill hands the device at most this many spans; the rows past them are dropped.
constexpr size_t kMaxPolygonSpans = 8192;

// Sample points sit on pixel centres, half a pixel in from the pixel's corner.
constexpr double kPixelCentre = 0.5;

// One edge crossing the current row of a polygon fill.
struct ActiveEdge {
    double x;      // at the centre of the current row, translation included
    double dx;     // change of x per row
    int32_t edge;  // runs from vertex edge to the next vertex
};

// Scan conversion of one polygon: vertices are visited by ascending y, and each edge is active over the rows
// whose centres lie between its two end points.
class PolygonScan {
public:
    PolygonScan(const TPoint<int32_t>* vertices, int32_t count, float transX, float transY)
        : mVertices(vertices), mCount(count), mTransX(transX), mTransY(transY) {}

    std::vector<Span> Scan(const TRect<int32_t>& clip) {
        std::vector<Span> spans;
        std::vector<int32_t> order(static_cast<size_t>(mCount));
        for (int32_t i = 0; i < mCount; ++i) order[static_cast<size_t>(i)] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](int32_t a, int32_t b) { return mVertices[a].y < mVertices[b].y; });

        const int32_t left = clip.x;
        const int32_t right = clip.x + clip.width - 1;
        const int32_t top = clip.y;
        const int32_t bottom = clip.y + clip.height - 1;
        const double minY = mVertices[order.front()].y;
        const double maxY = mVertices[order.back()].y;
        const int32_t firstRow = std::max(top, SaturatingToInt(std::ceil(minY - kPixelCentre + mTransY)));
        const int32_t lastRow = std::min(bottom, SaturatingToInt(std::floor(maxY - kPixelCentre + mTransY)));

        size_t next = 0;
        for (int32_t row = firstRow; row <= lastRow; ++row) {
            const double rowCentre = row + kPixelCentre;
            while (next < order.size() && VertexY(order[next]) <= rowCentre) {
                const int32_t vertex = order[next];
                const int32_t previous = vertex == 0 ? mCount - 1 : vertex - 1;
                UpdateEdge(previous, previous, row);
                UpdateEdge(vertex, Following(vertex), row);
                ++next;
            }
            std::stable_sort(mActive.begin(), mActive.end(),
                             [](const ActiveEdge& a, const ActiveEdge& b) { return a.x < b.x; });
            for (size_t i = 0; i + 1 < mActive.size(); i += 2) {
                ActiveEdge& from = mActive[i];
                ActiveEdge& to = mActive[i + 1];
                const int32_t spanLeft = std::max(left, SaturatingToInt(std::ceil(from.x - kPixelCentre)));
                const int32_t spanRight = std::min(right, SaturatingToInt(std::floor(to.x - kPixelCentre)));
                if (spanLeft <= spanRight && spans.size() < kMaxPolygonSpans) {
                    spans.push_back(Span{row, spanLeft, spanRight - spanLeft + 1});
                }
                from.x += from.dx;
                to.x += to.dx;
            }
        }
        return spans;
    }

private:
    int32_t Following(int32_t vertex) const { return vertex == mCount - 1 ? 0 : vertex + 1; }

    // The translated y of a vertex, summed in single precision as the layout's positions are.
    double VertexY(int32_t vertex) const { return static_cast<float>(mVertices[vertex].y) + mTransY; }

    // Edge `edge` meets the vertex being passed; `other` is its far end. An edge whose far end lies above the row
    // is finished, one whose far end lies below it starts.
    void UpdateEdge(int32_t edge, int32_t other, int32_t row) {
        const double otherY = VertexY(other);
        if (otherY <= row - kPixelCentre) {
            Delete(edge);
        } else if (otherY > row + kPixelCentre) {
            Insert(edge, row);
        }
    }

    void Insert(int32_t edge, int32_t row) {
        const TPoint<int32_t>& from = mVertices[edge];
        const TPoint<int32_t>& to = mVertices[Following(edge)];
        const bool fromIsUpper = from.y < to.y;
        const TPoint<int32_t>& upper = fromIsUpper ? from : to;
        const TPoint<int32_t>& lower = fromIsUpper ? to : from;
        const double dx = static_cast<double>(lower.x - upper.x) / static_cast<double>(lower.y - upper.y);
        const double x = dx * (row + kPixelCentre - upper.y - mTransY) + upper.x + mTransX;
        mActive.push_back(ActiveEdge{x, dx, edge});
    }

    void Delete(int32_t edge) {
        const auto found =
            std::find_if(mActive.begin(), mActive.end(), [edge](const ActiveEdge& a) { return a.edge == edge; });
        if (found != mActive.end()) mActive.erase(found);
    }

    const TPoint<int32_t>* mVertices;
    int32_t mCount;
    float mTransX;
    float mTransY;
    std::vector<ActiveEdge> mActive;
};

}  // namespace

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const Color color = GetFinalColor();
    if (color.mAlpha == 0) return;
    RenderDevice& device = ActiveDevice();
    const TRect<int32_t> rect(x + PixelTransX(), y + PixelTransY(), width, height);
    // An empty intersection still reaches the device.
    device.FillRect(rect.Intersection(mClipRect), color, mDrawMode);
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const Color color = GetFinalColor();
    if (color.mAlpha == 0) return;
    const TRect<int32_t> rect(x + PixelTransX(), y + PixelTransY(), width, height);
    const TRect<int32_t> outline(rect.x, rect.y, width + 1, height + 1);
    if (outline.Intersection(mClipRect) == outline) {
        ActiveDevice().DrawRect(rect, color, mDrawMode);
        return;
    }
    // Crossing the clip: four fills, each clipped by itself.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The float translation is added in single precision, then the line is clipped in double.
    double fromX = static_cast<float>(x1) + mTransX;
    double fromY = static_cast<float>(y1) + mTransY;
    double toX = static_cast<float>(x2) + mTransX;
    double toY = static_cast<float>(y2) + mTransY;
    if (!ClipLine(fromX, fromY, toX, toY)) return;
    ActiveDevice().DrawLine(fromX, fromY, toX, toY, GetFinalColor(), mDrawMode, false);
}

namespace {

// Limits one axis of a line: u along the axis, v across it. The end points are first ordered along the axis, and
// each slope is taken from the end points as they stand at that step. A line lying across the axis outside its
// range is refused before its zero extent could be divided by.
bool ClipLineAxis(double& u1, double& v1, double& u2, double& v2, double low, double high) {
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    if (u1 < low) {
        if (low > u2) return false;
        v1 += (low - u1) * ((v2 - v1) / (u2 - u1));
        u1 = low;
    }
    if (u2 >= high) {
        if (high <= u1) return false;
        v2 += (high - 1 - u2) * ((v2 - v1) / (u2 - u1));
        u2 = high - 1;
    }
    return true;
}

}  // namespace

// The right and bottom limits are the last pixel column and row inside the clip.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
    const double clipRight = static_cast<double>(mClipRect.x) + mClipRect.width;
    const double clipBottom = static_cast<double>(mClipRect.y) + mClipRect.height;
    return ClipLineAxis(x1, y1, x2, y2, mClipRect.x, clipRight) &&
           ClipLineAxis(y1, x1, y2, x2, mClipRect.y, clipBottom);
}

void Graphics::PolyFill(const TPoint<int32_t>* vertices, int32_t count, bool convex) {
    RenderDevice& device = ActiveDevice();
    const Color color = GetFinalColor();
    if (convex && device.CanFillPoly()) {
        device.FillPoly(vertices, count, mClipRect, color, mDrawMode, PixelTransX(), PixelTransY());
        return;
    }
    if (count < 1) return;
    const std::vector<Span> spans = PolygonScan(vertices, count, mTransX, mTransY).Scan(mClipRect);
    // One call for the whole polygon, even when no row of it is inside the clip.
    device.FillScanLines(spans.data(), static_cast<int32_t>(spans.size()), color, mDrawMode);
}

}  // namespace Kavo
