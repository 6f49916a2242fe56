#pragma once

// Runs the real application over the baked content drawing through OpenGL ES on Mesa, at the 1024 or the 2048 art,
// and reads its frames back. Positions and presences are measured by swapping a picture for a flat colour no other
// draw makes; whole pictures are compared with the crops under reference/, which the tests write themselves when
// FENK_WRITE_REFERENCES is set.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/platform/ios/entry/PlatformMain.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/PlayerProfile.h"
#include "game/app/ProfileMgr.h"
#include "game/engine/StringTable.h"
#include "generated/resources/ResourceCatalogue.h"
#include "host/headless/HeadlessHost.h"

namespace garden_pixels {

namespace fs = std::filesystem;

constexpr uint64_t kFirstLookMs = 50;
constexpr uint64_t kLookAgainMs = 10;
constexpr uint64_t kFrameWaitMs = 80;  // two frames of the display link and more

/// A picture read back, in layout points of the 1024x768 screen scaled by the art.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;  // 0xAABBGGRR as the frame's bytes lie

    uint32_t At(int x, int y) const { return rgba[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Picture FromFrame(const host::Frame& frame) {
    Picture picture{frame.width, frame.height, std::vector<uint32_t>(size_t(frame.width) * size_t(frame.height))};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.At(x, y);
            picture.rgba[size_t(y) * size_t(frame.width) + size_t(x)] =
                uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
        }
    }
    return picture;
}

struct Rect {
    int x, y, w, h;
};

inline Picture Crop(const Picture& from, Rect r) {
    Picture out{r.w, r.h, std::vector<uint32_t>(size_t(r.w) * size_t(r.h))};
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) out.rgba[size_t(y) * size_t(r.w) + size_t(x)] = from.At(r.x + x, r.y + y);
    }
    return out;
}

/// The crop down to the pixels that are not black.
inline Picture Trimmed(const Picture& from) {
    int left = from.width, top = from.height, right = -1, bottom = -1;
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            if ((from.At(x, y) & 0xFFFFFF) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return Crop(from, {left, top, right - left + 1, bottom - top + 1});
}

inline Picture Mirrored(const Picture& from) {
    Picture out = from;
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x)
            out.rgba[size_t(y) * size_t(from.width) + size_t(x)] = from.At(from.width - 1 - x, y);
    }
    return out;
}

inline int Channel(uint32_t pixel, int c) {
    return int(pixel >> (8 * c) & 0xFF);
}

/// The share of pixels that differ by more than a small step in some channel; 1 when the sizes differ.
inline double DifferingShare(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(Channel(a.rgba[i], c) - Channel(b.rgba[i], c)) > 24) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / double(a.rgba.size());
}

/// Within one run the same draw gives the same pixels; against a stored picture Mesa's rounding may leave a few
/// edge pixels apart. A text differing by one digit changes a few percent of a tight crop.
constexpr double kSame = 0.002;
constexpr double kLikeReference = 0.005;

/// The bounding box of the pixels near `rgb` (0xRRGGBB); empty (right < 0) when there are none.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
    int Height() const { return bottom - top + 1; }
};

inline Box PixelsOf(const Picture& picture, uint32_t rgb, Rect within) {
    Box box;
    for (int y = within.y; y < within.y + within.h; ++y) {
        for (int x = within.x; x < within.x + within.w; ++x) {
            const uint32_t p = picture.At(x, y);
            if (std::abs(Channel(p, 0) - int(rgb >> 16 & 0xFF)) > 8 ||
                std::abs(Channel(p, 1) - int(rgb >> 8 & 0xFF)) > 8 || std::abs(Channel(p, 2) - int(rgb & 0xFF)) > 8) {
                continue;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

/// Compares the crop with its reference picture, or writes the reference when FENK_WRITE_REFERENCES is set.
inline void ExpectLikeReference(const Picture& crop, const std::string& name) {
    const fs::path file = fs::path(FENK_GLES_REFERENCE_DIR) / (name + ".png");
    ImageLib::Image image(crop.width, crop.height);
    for (size_t i = 0; i < crop.rgba.size(); ++i) {
        const uint32_t p = crop.rgba[i];
        image.GetBits()[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
    if (std::getenv("FENK_WRITE_REFERENCES") != nullptr) {
        EXPECT_TRUE(ImageLib::WritePNGImage(file.string(), image)) << file;
        return;
    }
    const std::unique_ptr<ImageLib::Image> stored = ImageLib::GetPNGImage(file.string(), 0);
    ASSERT_NE(stored, nullptr) << "no reference picture " << file;
    Picture expected{stored->GetWidth(), stored->GetHeight(), {}};
    for (int32_t i = 0; i < stored->GetWidth() * stored->GetHeight(); ++i) {
        const uint32_t p = stored->GetBits()[i];
        expected.rgba.push_back(0xFF000000u | (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16);
    }
    EXPECT_LT(DifferingShare(crop, expected), kLikeReference) << name;
}

/// A widget over the whole screen that paints what it is given, for the shop's item pictures drawn alone.
class PaintWidget final : public Kavo::Widget {
public:
    std::function<void(Kavo::Graphics&)> paint;
    void Draw(Kavo::Graphics* g) override {
        if (paint) paint(*g);
    }
};

/// A picture's slot in the resource table, swapped while held for flat colours of the picture's own size and cels:
/// each column of cels takes the next of the colours (0xAARRGGBB), the last repeated.
class FlatPicture {
public:
    FlatPicture(FenkApp& app, ResourceId id, std::vector<uint32_t> argb)
        : slot(*static_cast<Kavo::Image**>(ResourceHandleTable[static_cast<size_t>(id)].address)), kept(slot) {
        const int32_t w = kept->GetWidth();
        const int32_t h = kept->GetHeight();
        const int32_t celWidth = std::max(1, kept->GetCelWidth());
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const size_t column = std::min(size_t(x / celWidth), argb.size() - 1);
                pixels[size_t(y) * size_t(w) + size_t(x)] = argb[column];
            }
        }
        flat = std::make_unique<Kavo::MemoryImage>(&app);
        flat->AssignBits(pixels.data(), w, h, true);
        flat->mRows = kept->mRows;
        flat->mColumns = kept->mColumns;
        slot = flat.get();
    }
    FlatPicture(FenkApp& app, ResourceId id, uint32_t rgb)
        : FlatPicture(app, id, std::vector<uint32_t>{0xFF000000u | rgb}) {}
    ~FlatPicture() { slot = kept; }
    FlatPicture(const FlatPicture&) = delete;
    FlatPicture& operator=(const FlatPicture&) = delete;

private:
    Kavo::Image*& slot;
    Kavo::Image* kept;
    std::unique_ptr<Kavo::MemoryImage> flat;
};

/// One look at the screen: `arrange` sets the shop or the painting up on the loop, `look` checks the frame shown
/// after it (s is the art's factor over the 1024 layout).
struct Look {
    std::string name;
    std::function<void(FenkApp&, PaintWidget&)> arrange;
    std::function<void(const Picture&, int s)> look;
    uint64_t waitMs = kFrameWaitMs;
};

class PixelRun : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("fenk-pixels-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        strings = (root / "strings.txt").string();
        std::ofstream(strings) << "[CURRENCY_STRING]\n{CURRENCY_SYMBOL}{AMOUNT}\n\n[CURRENCY_SYMBOL]\n$\n\n";
    }
    void TearDown() override { fs::remove_all(root); }

    using AppMaker = std::function<std::unique_ptr<FenkApp>()>;

    /// Runs the looks one after another in a child process at the art given, with a player made first, on the
    /// application `make` gives (the game's own by default); 0 when the run ended normally and no check failed.
    int Run(int art, const std::vector<Look>& looks, const std::string& resources = {}, AppMaker make = {}) {
        const pid_t child = fork();
        if (child == 0) {
            host::Options options;
            options.art = art;
            options.userDir = (root / ("user" + std::to_string(art))).string();
            options.resources = resources;
            host::HeadlessHost headless(options, host::ProcessEnvironment, host::HeadlessGraphics::Surfaceless);
            FenkApp* app = nullptr;
            PaintWidget painter;
            std::function<void(size_t)> next;
            next = [&](size_t index) {
                const uint64_t now = headless.Clock().ElapsedNs() / 1'000'000;
                if (index == looks.size()) {
                    headless.At(now + kLookAgainMs, host::script::Close{});
                    return;
                }
                SCOPED_TRACE(looks[index].name);
                looks[index].arrange(*app, painter);
                headless.At(now + looks[index].waitMs, host::script::Call{[&, index] {
                                const host::Frame& frame = headless.GetHeadlessView()->LastFrame();
                                {
                                    SCOPED_TRACE(looks[index].name + " at " + std::to_string(art));
                                    ASSERT_EQ(frame.width, 1024 * art / 1024);
                                    looks[index].look(FromFrame(frame), art / 1024);
                                }
                                next(index + 1);
                            }});
            };
            std::function<void(uint64_t)> whenLoaded;
            whenLoaded = [&](uint64_t atMs) {
                headless.At(atMs, host::script::Call{[&, atMs] {
                                if (!app->mLoaded) {
                                    whenLoaded(atMs + kLookAgainMs);
                                    return;
                                }
                                if (app->mPlayerInfo == nullptr) {
                                    app->mPlayerInfo = app->mProfileMgr->AddProfile("Ann");
                                }
                                EXPECT_TRUE(StringTable::Load(nullptr, strings)) << StringTable::GetErrorText();
                                painter.Resize(0, 0, app->mWidth, app->mHeight);
                                next(0);
                            }});
            };
            whenLoaded(kFirstLookMs);
            const int code = Kavo::RunApplication(headless, [&app, &make] {
                std::unique_ptr<FenkApp> made = make ? make() : std::make_unique<FenkApp>();
                app = made.get();
                gFenkApp = made.get();
                return made;
            });
            if (app == nullptr) _exit(20);
            _exit(code != 0 ? 10 + code : ::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }

    fs::path root;
    std::string strings;
};

}  // namespace garden_pixels
