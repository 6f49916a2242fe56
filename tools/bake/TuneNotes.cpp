/*
 * Reads a tune's text line by line into voices whose notes are measured in quarter notes.
 * ParseTune chooses by a line's first word: ParseVoice declares a voice, and a later line starting
 * with that voice's name and a colon goes to ParseBars, which splits it into tokens and appends
 * the notes. Bars are measured against the meter as they are read, so tempo and meter must stand
 * before the notes. The first fault ends the parse with its line number, and the voices are
 * compared with each other once the text is through.
 */
#include "tools/bake/TuneNotes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace bake {

namespace {

// Far below the shortest value, 0.125 for a plain thirty-second, so it absorbs rounding but never
// a missing note.
constexpr double kBarTolerance = 1e-6;  // quarter notes
constexpr int kMaxVoices = 15;          // MIDI channels less the drum channel

/// A comment runs from a '#' that begins a word to the end of the line; a '#' inside a word is a sharp (F#5).
void DropComment(std::string* line) {
    // In "a: F#5/4 # high" the first '#' follows a letter and stays, while the second follows a
    // space and cuts the line there.
    for (size_t at = line->find('#'); at != std::string::npos; at = line->find('#', at + 1)) {
        if (at == 0 || (*line)[at - 1] == ' ' || (*line)[at - 1] == '\t') {
            line->resize(at);
            return;
        }
    }
}

bool Fail(std::string* error, int line, const std::string& reason) {
    *error = std::to_string(line) + ": " + reason;
    return false;
}

// The whole word must be a number, so "0.5x" is refused. from_chars also accepts "inf" and "nan",
// which the finite test keeps out.
std::optional<double> Number(std::string_view word) {
    double value = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (fault != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

/// "/4", "/8." : quarter notes.
std::optional<double> ParseValue(std::string_view text) {
    bool dotted = false;
    if (text.ends_with('.')) dotted = true, text.remove_suffix(1);
    int value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Also keeps zero and negative numbers away from the division below.
    if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16 && value != 32) return std::nullopt;
    // "/4" gives 1 and "/16" gives 0.25; "/8." gives 0.5 times 1.5, which is 0.75.
    const double quarters = 4.0 / value;
    return dotted ? quarters * 1.5 : quarters;
}

// Peels the token from its end: the tie mark, then the value after the last slash, then the pitch.
// "[C5 F#5]/8.~" becomes a tied note of 0.75 quarters with two keys.
bool ParseToken(std::string_view token, int line, TuneNote* note, std::string* error) {
    note->line = line;
    if (token.ends_with('~')) note->tied = true, token.remove_suffix(1);
    const size_t slash = token.rfind('/');
    if (slash == std::string_view::npos) return Fail(error, line, "a note needs its value: " + std::string(token));
    const auto beats = ParseValue(token.substr(slash + 1));
    if (!beats) return Fail(error, line, "not a note value: " + std::string(token));
    note->beats = *beats;
    std::string_view pitch = token.substr(0, slash);
    // A rest keeps its length and has no keys.
    if (pitch == "r") {
        if (note->tied) return Fail(error, line, "a rest cannot be tied");
        return true;
    }
    if (pitch.starts_with('[')) {
        if (!pitch.ends_with(']')) return Fail(error, line, "a chord ends with ']': " + std::string(token));
        pitch = pitch.substr(1, pitch.size() - 2);
    }
    std::istringstream names{std::string(pitch)};
    for (std::string name; names >> name;) {
        const auto key = ParseNoteName(name);
        if (!key) return Fail(error, line, "not a note: " + name);
        note->keys.push_back(*key);
    }
    // An empty key list means a rest, so "[]" must not pass as a chord.
    if (note->keys.empty()) return Fail(error, line, "an empty chord");
    return true;
}

/// Splits a voice line's notes into tokens, a chord's brackets kept together.
std::vector<std::string> Tokens(std::string_view text) {
    // "[C5 F#5]/4 r/4|" gives "[C5 F#5]/4", "r/4" and "|". Blanks split only outside brackets, and
    // a bar line needs no blanks around it.
    std::vector<std::string> tokens;
    std::string current;
    int depth = 0;
    for (const char c : text) {
        if (c == '[') ++depth;
        if (c == ']') --depth;
        if ((c == ' ' || c == '\t') && depth == 0) {
            if (!current.empty()) tokens.push_back(current), current.clear();
            continue;
        }
        if (c == '|' && depth == 0) {
            if (!current.empty()) tokens.push_back(current), current.clear();
            tokens.emplace_back("|");
            continue;
        }
        current += c;
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

// The voice joins the tune only after all its checks, so a refused line adds nothing.
bool ParseVoice(const std::vector<std::string>& words, int line, Tune* tune, std::string* error) {
    if (words.size() != 6) return Fail(error, line, "a voice is: voice NAME PRESET VOLUME PAN REVERB");
    TuneVoice voice;
    voice.name = words[1];
    voice.mix.preset = FindPreset(words[2]);
    if (voice.mix.preset == nullptr) {
        return Fail(error, line,
                    "the preset " + words[2] + " is none of marimba, musicbox, pizzicato, bassoon, brushes");
    }
    const auto volume = Number(words[3]);
    const auto pan = Number(words[4]);
    const auto reverb = Number(words[5]);
    if (!volume || !pan || !reverb || *volume < 0 || *volume > 1 || *pan < -1 || *pan > 1 || *reverb < 0 || *reverb > 1)
        return Fail(error, line, "volume and reverb lie in 0..1, pan in -1..1");
    voice.mix.volume = *volume, voice.mix.pan = *pan, voice.mix.reverb = *reverb;
    for (const TuneVoice& other : tune->voices) {
        if (other.name == voice.name) return Fail(error, line, "the voice " + voice.name + " is given twice");
    }
    if (tune->voices.size() >= kMaxVoices) return Fail(error, line, "more voices than channels");
    tune->voices.push_back(std::move(voice));
    return true;
}

bool ParseBars(TuneVoice* voice, std::string_view notes, int line, double barLength, std::string* error) {
    // The count starts afresh on each call, so a source line must hold whole bars; a bar cannot
    // run on into the voice's next line.
    double inBar = 0;
    // True once a note has been read since the last bar line. A leading or doubled "|" therefore
    // closes nothing and adds no empty bar.
    bool open = false;
    auto closeBar = [&]() {
        if (std::fabs(inBar - barLength) > kBarTolerance) {
            return Fail(error, line,
                        "a bar of " + voice->name + " holds " + std::to_string(inBar) + " quarter notes, not " +
                            std::to_string(barLength));
        }
        ++voice->bars;
        inBar = 0;
        open = false;
        return true;
    };
    for (const std::string& token : Tokens(notes)) {
        if (token == "|") {
            if (open && !closeBar()) return false;
            continue;
        }
        TuneNote note;
        if (!ParseToken(token, line, &note, error)) return false;
        // The previous note may stand in an earlier bar or source line, as the voice's list
        // carries on between calls. The keys must match in their written order too, and a rest
        // after a tie is refused because its key list is empty.
        if (!voice->notes.empty() && voice->notes.back().tied && voice->notes.back().keys != note.keys)
            return Fail(error, line, "a tie joins two different notes");
        inBar += note.beats;
        open = true;
        voice->notes.push_back(note);
    }
    // The last "|" may be left out, but the bar before it must still be full.
    return !open || closeBar();
}

}  // namespace

bool ParseTune(std::string_view text, Tune* tune, std::string* error) {
    *tune = {};
    std::istringstream lines{std::string(text)};
    std::string line;
    // Set by the first line of notes. A tempo or meter after it is refused, since bars already
    // measured would no longer fit a new meter.
    bool sawNotes = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        DropComment(&line);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        if (words.empty()) continue;
        if (words[0] == "tempo") {
            const auto tempo = words.size() == 2 ? Number(words[1]) : std::nullopt;
            if (!tempo || *tempo < 20 || *tempo > 400 || sawNotes)
                return Fail(error, number, "tempo 20..400, before the notes");
            tune->tempo = *tempo;
        } else if (words[0] == "meter") {
            int beats = 0, value = 0;
            // With a wrong word count this is an empty string, which has no slash and fails the
            // next test. The conditional makes a temporary, which the reference keeps alive for
            // the block.
            const std::string& m = words.size() == 2 ? words[1] : std::string();
            const size_t slash = m.find('/');
            // "6/8" gives 6 beats of value 8. The missing slash is tested first, because the calls
            // after it use its position.
            if (slash == std::string::npos || std::from_chars(m.data(), m.data() + slash, beats).ec != std::errc() ||
                std::from_chars(m.data() + slash + 1, m.data() + m.size(), value).ec != std::errc() || beats < 1 ||
                beats > 16 || (value != 2 && value != 4 && value != 8) || sawNotes)
                return Fail(error, number, "meter N/2, N/4 or N/8, before the notes");
            tune->beatsPerBar = beats, tune->beatValue = value;
        } else if (words[0] == "voice") {
            if (!ParseVoice(words, number, tune, error)) return false;
        } else if (words[0] == "loop") {
            tune->loop = true;
        } else if (words[0].ends_with(':')) {
            const std::string name = words[0].substr(0, words[0].size() - 1);
            // Voices are looked up among those declared so far, so a voice line must precede its
            // notes.
            const auto voice = std::find_if(tune->voices.begin(), tune->voices.end(),
                                            [&](const TuneVoice& v) { return v.name == name; });
            if (voice == tune->voices.end()) return Fail(error, number, "no voice " + name);
            sawNotes = true;
            const size_t colon = line.find(':');
            // The raw line is passed on rather than the words, because Tokens needs a chord's
            // inner blanks intact. A voice may have several such lines, each adding to its bars.
            if (!ParseBars(&*voice, std::string_view(line).substr(colon + 1), number, tune->QuartersPerBar(), error))
                return false;
        } else {
            return Fail(error, number, "unknown line: " + words[0]);
        }
    }
    if (tune->voices.empty()) return Fail(error, 1, "a tune has no voice");
    for (const TuneVoice& voice : tune->voices) {
        if (voice.bars == 0 || voice.bars != tune->voices.front().bars)
            return Fail(error, 1,
                        "every voice needs the same number of bars; " + voice.name + " has " +
                            std::to_string(voice.bars));
    }
    if (tune->voices.front().notes.back().tied)
        return Fail(error, tune->voices.front().notes.back().line, "a tie at the end");
    return true;
}

}  // namespace bake
