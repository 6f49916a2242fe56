/*
 * Reads a recipe's text one line at a time and builds a SoundRecipe from it, stopping at the first
 * line it cannot accept. ParseSoundRecipe splits a line into words and chooses by the first; note
 * words pass through ParseNote to ParseNoteName, and preset words through FindPreset. An include
 * line calls the parser again on the shared text and moves the resulting layers into the outer
 * recipe. Effect arguments are kept as plain words, unchecked here.
 */
#include "tools/bake/SoundRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace bake {

namespace {

/// Semitones above C of each letter.
constexpr int kLetterSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
// The top MIDI key. It also bounds the octave: 127 / 12 is 10, and the octave 10 that this still
// lets through fails the later range check on the key.
constexpr int kHighestKey = 127;

// The whole word must be a number, so "3s" is refused. from_chars also reads "inf" and "nan",
// which the finite test turns away before they reach any frame arithmetic.
std::optional<double> Number(std::string_view word) {
    double value = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (fault != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Its result is false in every case, so a caller can report and leave in one return statement.
bool Fail(std::string* error, int line, const std::string& reason) {
    *error = std::to_string(line) + ": " + reason;
    return false;
}

bool ParseNote(std::string_view word, RecipeNote* note) {
    const size_t at = word.find('@');
    if (at == std::string_view::npos) return false;
    const auto key = ParseNoteName(word.substr(0, at));
    std::string_view timing = word.substr(at + 1);
    const size_t colon = timing.find(':');
    // Without a colon the count is npos, and substr then takes the whole rest as the start.
    const auto start = Number(timing.substr(0, colon));
    if (!key || !start || *start < 0) return false;
    note->key = *key;
    note->start = *start;
    if (colon != std::string_view::npos) {
        const auto length = Number(timing.substr(colon + 1));
        if (!length || *length <= 0) return false;
        note->length = *length;
    }
    return true;
}

}  // namespace

// The pointer is into the constant table kPresets, so it stays valid for the whole run and nobody
// frees it. Null when no name matches exactly, case included.
const PresetRow* FindPreset(std::string_view name) {
    const auto row = std::find_if(kPresets.begin(), kPresets.end(), [&](const PresetRow& r) { return r.name == name; });
    return row == kPresets.end() ? nullptr : &*row;
}

// The octave counts from -1, so "Bb4" is (4 + 1) * 12 + 11 - 1 = 70 and "C-1" is 0. An accidental
// may cross the octave: "Cb4" is 59.
std::optional<int> ParseNoteName(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int step = kLetterSteps[letter - 'A'];
    size_t at = 1;
    // The size check above guarantees a second character here.
    if (name[at] == '#')
        ++step, ++at;
    else if (name[at] == 'b')
        --step, ++at;
    int octave = 0;
    const auto [end, fault] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
    // A bare "C#" leaves from_chars an empty range, which it reports as a fault; "C4x" stops
    // before the end. Both are refused.
    if (fault != std::errc() || end != name.data() + name.size() || at == name.size()) return std::nullopt;
    if (octave < -1 || octave > kHighestKey / 12) return std::nullopt;  // before the product can overflow
    const int key = (octave + 1) * 12 + step;
    // The octave check alone is not enough: "G9" is 127 and passes, "G#9" is 128 and "Cb-1" is -1.
    if (key < 0 || key > kHighestKey) return std::nullopt;
    return key;
}

// The recipe is cleared first and filled as lines are accepted, so after a false return it may
// hold the layers read so far and must not be used.
bool ParseSoundRecipe(std::string_view text, const EffectNames& namesEffect, SoundRecipe* recipe, std::string* error,
                      const IncludeReader& readInclude) {
    *recipe = {};
    std::istringstream lines{std::string(text)};
    std::string line;
    bool sawClass = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        if (words.empty()) continue;
        if (words[0] == "class") {
            // The word count is tested inside the search, ahead of words[1], so a class line with
            // no word or too many simply finds no row. A second class line fails with the same
            // message.
            const auto row = std::find_if(kSoundClasses.begin(), kSoundClasses.end(), [&](const SoundClassRow& r) {
                return words.size() == 2 && r.word == words[1];
            });
            if (row == kSoundClasses.end() || sawClass)
                return Fail(error, number, "class is one of ui, field, sting, voice, once");
            recipe->soundClass = row->soundClass;
            recipe->classGiven = sawClass = true;
        } else if (words[0] == "loop") {
            if (words.size() != 1) return Fail(error, number, "loop takes nothing");
            recipe->loop = true;
        } else if (words[0] == "include") {
            // A value left out becomes 0, while one that is present but no number becomes none and
            // fails the line below.
            const auto start = words.size() > 2 ? Number(words[2]) : std::optional<double>(0);
            const auto gain = words.size() > 3 ? Number(words[3]) : std::optional<double>(0);
            if (words.size() < 2 || words.size() > 4 || !start || !gain || *start < 0)
                return Fail(error, number, "an include is: include FILE [START [GAIN_DB]]");
            // An empty reader makes every include fail, which is what keeps includes one level
            // deep.
            const std::optional<std::string> shared = readInclude ? readInclude(words[1]) : std::nullopt;
            if (!shared) return Fail(error, number, "no shared layers " + words[1]);
            SoundRecipe part;
            std::string reason;
            // The inner call passes no reader, so a shared file cannot include another and no
            // cycle can arise. A shared file with a loop or class line parses without a reason,
            // hence the spare message below. A shared file with no layers fails too.
            if (!ParseSoundRecipe(*shared, namesEffect, &part, &reason) || part.loop || part.classGiven) {
                return Fail(error, number,
                            words[1] + ":" + (reason.empty() ? "1: a shared file holds layer lines only" : reason));
            }
            // Faults found later in rendering then point at the include line of the recipe. A
            // layer at 0.05 s and -6 dB, included with 0.1 and -3, lands at 0.15 s and -9 dB.
            for (RecipeLayer& layer : part.layers) {
                layer.line = number;
                layer.start += *start;
                layer.gainDb += *gain;
                recipe->layers.push_back(std::move(layer));
            }
            // The text goes along with the name so that an edit inside the shared file changes the
            // cache key.
            recipe->included.push_back(words[1] + "\n" + *shared);
        } else if (words[0] == "layer") {
            RecipeLayer layer;
            layer.line = number;
            // With fewer than four words both values stay empty and the line fails, so words[3] is
            // there for the test below.
            const auto start = words.size() > 3 ? Number(words[1]) : std::nullopt;
            const auto gain = words.size() > 3 ? Number(words[2]) : std::nullopt;
            if (!start || !gain || *start < 0)
                return Fail(error, number, "a layer is: layer START GAIN_DB CHAIN|notes ...");
            layer.start = *start;
            layer.gainDb = *gain;
            if (words[3] == "notes") {
                layer.preset = words.size() > 4 ? FindPreset(words[4]) : nullptr;
                if (layer.preset == nullptr) {
                    return Fail(error, number,
                                "the preset " + (words.size() > 4 ? words[4] : std::string()) +
                                    " is none of marimba, musicbox, pizzicato, bassoon, brushes");
                }
                for (size_t i = 5; i < words.size(); ++i) {
                    RecipeNote note;
                    if (!ParseNote(words[i], &note)) return Fail(error, number, "not a note: " + words[i]);
                    layer.notes.push_back(note);
                }
                if (layer.notes.empty()) return Fail(error, number, "a notes layer has no notes");
            } else {
                // A word naming an effect starts the next one; the others are its arguments, which sox checks.
                for (size_t i = 3; i < words.size(); ++i) {
                    // "synth 0.3 pinknoise lowpass 1800" becomes synth with two arguments and
                    // lowpass with one. The library is asked only about words outside the allowed
                    // list.
                    const bool allowed =
                        std::find(kChainEffects.begin(), kChainEffects.end(), words[i]) != kChainEffects.end();
                    if (allowed) {
                        layer.chain.push_back({words[i], {}});
                    } else if (i == 3 || namesEffect(words[i])) {
                        return Fail(error, number, "the effect " + words[i] + " is not one a recipe may use");
                    } else {
                        // The chain cannot be empty here: the first word either started an effect
                        // or failed the line.
                        layer.chain.back().arguments.push_back(words[i]);
                    }
                }
            }
            recipe->layers.push_back(std::move(layer));
        } else {
            return Fail(error, number, "unknown line: " + words[0]);
        }
    }
    if (recipe->layers.empty()) return Fail(error, 1, "a recipe has no layer");
    return true;
}

}  // namespace bake
