// The page engine on its own: a small page laid out and drawn at the overlay's size, pixel by pixel, its links
// under a point, and the limits a page must pass before it is laid out.

#include <gtest/gtest.h>

#include <string>

#include "host/web/PageDocument.h"
#include "tests/host/web/support/SolidPng.h"

namespace {

using webtest::SolidPng;

constexpr const char* kBase = "https://pages.test/games/index.html";

// Heading text in rows 0-39, an orange block at (0, 40) 200x100, a 16x8 blue picture at (0, 140), then a link.
constexpr const char* kFixture = R"(<!DOCTYPE html>
<html><head><title>t</title><style>body { margin: 0; } h1 { margin: 0; height: 40px; font-size: 24px; }</style>
</head><body>
<h1>Heading</h1>
<div style="width: 200px; height: 100px; background-color: #ff8000"></div>
<div style="height: 8px; line-height: 0"><img src="dot.png" width="16" height="8"></div>
<p style="margin: 0; font-size: 20px"><a href="../next.html?x=1">Next page</a></p>
</body></html>)";

// All three colour channels must be below 128; alpha is ignored. The link's blue, the orange block
// and the white ground each have a channel above that, so only the black heading text counts.
bool IsDark(uint32_t argb) {
    return ((argb >> 16) & 0xFF) < 128 && ((argb >> 8) & 0xFF) < 128 && (argb & 0xFF) < 128;
}

TEST(PageDocument, DrawsBlocksAndPicturesExactlyTextInItsBoxesAndFindsTheLink) {
    host::PageResources resources;
    // The key is the full address the page's "dot.png" resolves to, and it is added before the
    // page is built. That is why the list of missing resources below must be empty.
    resources.Add("https://pages.test/games/dot.png", SolidPng(16, 8, 0, 0, 1));
    host::PageDocument page(kFixture, kBase, 1024, 768, resources, host::DecodePng);
    EXPECT_TRUE(resources.TakeMissing().empty());

    // The caller sets the size before drawing. Draw must then leave four bytes a pixel, 1024 x 768
    // x 4 = 3,145,728 in all.
    host::Picture picture;
    picture.width = 1024;
    picture.height = 768;
    page.Draw(picture, 0);
    ASSERT_EQ(picture.pixels.size(), size_t(1024) * 768 * 4);

    for (int y = 40; y < 140; ++y) {
        for (int x = 0; x < 200; ++x) ASSERT_EQ(picture.At(x, y), 0xFFFF8000u) << x << "," << y;
    }
    // Column 199 is the block's last, so column 200 must already be the page's white.
    EXPECT_EQ(picture.At(200, 60), 0xFFFFFFFFu) << "the block ends at its width";
    for (int y = 140; y < 148; ++y) {
        for (int x = 0; x < 16; ++x) ASSERT_EQ(picture.At(x, y), 0xFF0000FFu) << x << "," << y;
    }
    EXPECT_EQ(picture.At(16, 144), 0xFFFFFFFFu);

    // Dark (black) text lies only in the heading's box; the link is drawn blue.
    int headingDark = 0;
    // Both sums start at -1, and the 1 added before the division below takes that away again, so
    // the result is the plain mean of the counted columns and rows.
    int linkX = -1, linkY = -1, linkPixels = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const uint32_t p = picture.At(x, y);
            // Rows 40 to 147 hold the block and the picture. A dark pixel elsewhere must be
            // heading text, so one at row 148 or lower ends the test.
            if (IsDark(p) && !(y >= 40 && y < 148)) {
                ASSERT_LT(y, 40) << "dark pixel outside the heading at " << x << "," << y;
                ++headingDark;
            }
            // Much blue and little red picks out the link's text. White has full blue too, but its
            // red of 255 rules it out, and so do pale pixels at the letters' edges.
            if (y >= 148 && (p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 100) {
                linkX += x;
                linkY += y;
                ++linkPixels;
            }
        }
    }
    EXPECT_GT(headingDark, 50);
    // This must stop the test when no link pixel was found, because the count is the divisor in
    // the next two lines.
    ASSERT_GT(linkPixels, 20) << "the link's text shows in blue";
    linkX = (linkX + 1) / linkPixels;
    linkY = (linkY + 1) / linkPixels;
    // The mean may fall in a gap between letters, so the link has to answer for its text's whole
    // box and not only for inked pixels. The address comes back resolved, without the "..".
    EXPECT_EQ(page.LinkAt(linkX, linkY), "https://pages.test/next.html?x=1");
    EXPECT_EQ(page.LinkAt(100, 90), "") << "the block is no link";

    // Scrolled down by 40 the block begins at the top.
    page.Draw(picture, 40);
    // With an offset of 40, page row 40, the first of the orange block, lands on picture row 0.
    EXPECT_EQ(picture.At(10, 0), 0xFFFF8000u);
}

// A relative path, a path from the root and an address that starts with "//" all resolve to https
// here and are asked for. The http and file pictures must not appear in the list at all.
TEST(PageDocument, AsksForWhatItLacksAndNeverForOtherSchemes) {
    host::PageResources resources;
    const std::string html = "<html><head><link rel=\"stylesheet\" href=\"/s.css\"></head><body>"
                             "<img src=\"a.png\"><img src=\"http://plain.test/b.png\"><img src=\"file:///etc/passwd\">"
                             "<img src=\"//cdn.test/c.png\"></body></html>";
    host::PageDocument page(html, kBase, 1024, 768, resources, host::DecodePng);
    std::vector<std::string> missing = resources.TakeMissing();
    // Sorted because the test fixes which addresses are asked for, not their order.
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (std::vector<std::string>{"https://cdn.test/c.png", "https://pages.test/games/a.png",
                                                 "https://pages.test/s.css"}));
}

TEST(PageLimits, DeepOrLargePagesAreRefusedBeforeLayout) {
    // Only opens tags and never closes them, so the depth equals the count unless the tag is void
    // or closes itself.
    auto nested = [](int depth, const char* tag) {
        std::string html;
        for (int i = 0; i < depth; ++i) html += std::string("<") + tag + ">";
        return html;
    };
    struct Case {
        std::string html;
        bool within;
    };
    std::string closed;
    // 300 blocks side by side are more than the depth limit, but each closes before the next
    // opens, so the depth stays at one.
    for (int i = 0; i < 300; ++i) closed += "<div>x</div>";
    // Grows three bytes at a time to 1,048,578 bytes, which is 349,526 open tags one inside the
    // other.
    std::string megabyte;
    while (megabyte.size() < 1024 * 1024) megabyte += "<b>";
    // Depth 256 is the last that passes and 257 the first that fails. Tags inside a comment or a
    // script are text and must not count, and one byte over kMaxPageBytes is refused even without
    // a tag.
    for (const Case& c : {
             Case{nested(256, "div"), true},
             Case{nested(257, "div"), false},
             Case{nested(1000, "br") + nested(1000, "img/") + nested(1000, "p/"), true},  // void and self-closed
             Case{closed, true},
             Case{"<!--" + nested(400, "div") + "-->", true},
             Case{"<script>" + nested(400, "div") + "</script>", true},
             Case{megabyte, false},
             Case{std::string(host::PageLimits::kMaxPageBytes + 1, 'a'), false},
         }) {
        // Some of these pages are a megabyte or more, so a failure prints just the first 40
        // characters.
        EXPECT_EQ(host::IsPageWithinLimits(c.html), c.within) << c.html.substr(0, 40);
    }
}

// ResolveHttpsAddress answers an empty string for whatever may not be loaded, including an address
// with a line break in it. ResolveAddress has no such rule and hands an http address back as it
// is.
TEST(PageAddresses, OnlyHttpsResolvesForLoading) {
    EXPECT_EQ(host::ResolveHttpsAddress(kBase, "x.png"), "https://pages.test/games/x.png");
    EXPECT_EQ(host::ResolveHttpsAddress(kBase, "http://a.test/"), "");
    EXPECT_EQ(host::ResolveHttpsAddress(kBase, "data:image/png;base64,AAAA"), "");
    EXPECT_EQ(host::ResolveHttpsAddress(kBase, "a\nb"), "");
    EXPECT_EQ(host::ResolveAddress(kBase, "http://WINDOW_CLOSE/"), "http://WINDOW_CLOSE/");
}

TEST(PagePictures, ThePngReaderRefusesPicturesPastTheLimits) {
    host::Picture picture;
    EXPECT_TRUE(host::DecodePng(SolidPng(4, 3, 1, 0, 0), &picture));
    EXPECT_EQ(picture.width, 4);
    // Column 3, row 2 is the last pixel of a 4x3 picture, so a decoder that mixes up rows and
    // columns or stops early shows here.
    EXPECT_EQ(picture.At(3, 2), 0xFFFF0000u);
    // The limit holds for one side alone: at 4097 by 1 this picture has few pixels and is still
    // refused.
    EXPECT_FALSE(host::DecodePng(SolidPng(4097, 1, 1, 0, 0), &picture));
    EXPECT_FALSE(host::DecodePng("not a png", &picture));
}

}  // namespace
