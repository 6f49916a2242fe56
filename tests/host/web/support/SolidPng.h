/*
 * Makes PNG bytes in memory for tests that decode pictures or serve them.
 */
#pragma once

#include <cairo.h>

#include <string>

namespace webtest {

/// A PNG of one colour, written by cairo's own encoder.
inline std::string SolidPng(int width, int height, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Channels run from 0 to 1 and the paint is opaque, so 0, 0, 1 reads back as 0xFF0000FF.
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Cairo may deliver the file in several pieces, so each is appended.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

}  // namespace webtest
