#pragma once

namespace host {

/// The main screen as the tablet describes it: a portrait frame of 768x1024 points at a pixel scale of 1 or 2.
struct Screen {
    int pointWidth = 768;
    int pointHeight = 1024;
    float scale = 1;
    int PixelWidth() const { return int(float(pointWidth) * scale); }
    int PixelHeight() const { return int(float(pointHeight) * scale); }
};

/// The screen's scale: 2 for `--art 2048`, 1 for `--art 1024`; otherwise 2 when the display holds 2048x1536
/// pixels (either way round) and 1 when it does not or there is no display (0x0).
float ChooseScreenScale(int art, int displayPixelWidth, int displayPixelHeight);

}  // namespace host
