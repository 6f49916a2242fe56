#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tools/bake/ContentStages.h"
#include "tools/bake/StageSupport.h"

// The movie stage: each content/movies/NAME.movie is a paper-theatre scene drawn frame by frame from the staged
// pictures (the backdrop from images/1024/ID.png pixel for pixel, the actors from images/2048/ID.png at half size,
// so that an actor at scale 2 is still sharp) and letters the
// font stage's faces rasterise, over its tune (a note list beside it, played by the toy band as the tune stage
// plays one). The pictures and letters are composed by the stage itself; the frames go to H.264 and the sound to
// AAC in an MPEG-4 file, written to lang/en/video/NAME.mp4 in the resource folder, where the game's localised
// path finds it. The encoders run bit-exact on a fixed number of threads, so the same sources give the same bytes.
//
//   size 1024 768                      the frame, in pixels
//   rate 24                            frames a second
//   seconds 30                         the movie's length; the tune is cut (faded) or padded with silence to it
//   tune credits.notes                 the note list, beside the movie file
//   backdrop IMAGE_BACKGROUND1 220 0   a picture behind everything: its pixel (220, 0) at the frame's top left
//   actor IMAGE_X 300 520 1.5 6 8 0.25 2.0
//       a puppet pinned at its bottom middle to frame point (300, 520), drawn at scale 1.5; on every beat of the
//       tune it sways 6 degrees to a side about the pin and hops 8 pixels, a quarter beat after the first beat;
//       it is raised onto the scene at 2.0 s (optional; 0: there from the start)
//   text 4.0 FONT_HOUSEOFTERROR28 150 512 250 255 236 200 "Fenk"
//       from 4.0 s, the letters of that font's face at 150 pixels, centred on x 512 with the baseline at y 250,
//       in that colour, with a paper shadow under them
//   fade 1.0                           seconds of fading to black at the end (and in from black at the start)
//
// A '#' that begins a word starts a comment.

namespace bake {

struct MovieStageInput {
    std::filesystem::path content;
    std::filesystem::path stage;                                      // the staged pictures
    std::filesystem::path scratch;                                    // a folder for the muxer's files
    const std::map<std::string, std::string>* pictureKeys = nullptr;  // the picture stage's digests, by id
    const BakeCache* cache = nullptr;
    unsigned jobs = 1;  // frames drawn at once; the bytes never depend on it
};

inline constexpr char kMoviesFolder[] = "movies";
inline constexpr char kMovieExtension[] = ".movie";
/// Where a movie lands in the resource folder: the English localisation, which every language falls back to.
inline constexpr char kMovieOutputFolder[] = "lang/en/video";

bool BakeMovies(const MovieStageInput& input, ResourceFiles* resources, StageReport* report, std::string* error);

}  // namespace bake
