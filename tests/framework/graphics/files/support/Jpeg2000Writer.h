#pragma once

// JPEG-2000 codestreams of exact component layouts (precision, sign, subsampling), written with OpenJPEG's own
// encoder: ImageMagick writes 8-bit unsigned full-grid components only, and the PGX route of the command-line
// encoder rescales low precisions.

#include <openjpeg.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ImageFileTest {

struct Jpeg2000Component {
    uint32_t precision = 8;
    bool isSigned = false;
    uint32_t dx = 1;
    uint32_t dy = 1;
    std::vector<int32_t> samples;  // (width / dx) x (height / dy), row by row
};

/// A lossless codestream of the components over a width x height grid; false when OpenJPEG refuses.
inline bool WriteJpeg2000(const std::string& path, uint32_t width, uint32_t height,
                          const std::vector<Jpeg2000Component>& components) {
    std::vector<opj_image_cmptparm_t> parameters(components.size());
    for (size_t i = 0; i < components.size(); ++i) {
        opj_image_cmptparm_t& p = parameters[i];
        p = opj_image_cmptparm_t{};
        p.dx = components[i].dx;
        p.dy = components[i].dy;
        p.w = width / components[i].dx;
        p.h = height / components[i].dy;
        p.prec = components[i].precision;
        p.sgnd = components[i].isSigned ? 1 : 0;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(parameters.size()), parameters.data(),
                                          components.size() >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (image == nullptr) return false;
    image->x0 = 0;
    image->y0 = 0;
    image->x1 = width;
    image->y1 = height;
    for (size_t i = 0; i < components.size(); ++i) {
        for (size_t s = 0; s < components[i].samples.size(); ++s) image->comps[i].data[s] = components[i].samples[s];
    }
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.numresolution = 1;
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    bool ok = codec != nullptr && opj_setup_encoder(codec, &settings, image);
    opj_stream_t* stream = ok ? opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE) : nullptr;
    ok = stream != nullptr && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
         opj_end_compress(codec, stream);
    if (stream != nullptr) opj_stream_destroy(stream);
    if (codec != nullptr) opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

}  // namespace ImageFileTest
