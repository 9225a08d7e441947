// sndgen: synthesises the game's sounds and music from note lists, so no recording is shipped.
//
// A note file is text, one directive or a run of notes per line ("; ..." comments, blank lines):
//
//   rate 22050                 sample rate (default 22050)
//   bpm 120                    beats per minute for the lengths below (default 120; may change
//                              between tracks, not inside one)
//   channels 2                 1 (effects, the default) or 2 (music)
//   track square vol=0.3 pan=-0.2 attack=0.01 decay=0.05 sustain=0.6 release=0.08
//                              starts a voice that plays from time 0, mixed with the others.
//                              Waves: sine, square, triangle, saw, noise. Envelope times in seconds.
//   C4:1 E4:0.5 -:0.5 C4+E4+G4:2 C5>C6:0.25
//                              notes of the current track: NAME:BEATS; "-" rests; "+" joins a
//                              chord; "A>B" slides the pitch from A to B over the note. Names are
//                              A..G, an optional # or b, and the octave (A4 = 440 Hz).
//
// The result is normalised to a peak of 0.9 and written as 16-bit PCM WAV or, for ".ogg" outputs,
// as Ogg Vorbis (when the encoder is built in; otherwise the WAV data under that name, which every
// player of ours reads by its content). `--mono` mixes the channels down to one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sndgen {

struct Note {
    std::vector<double> freqs;  // empty: a rest
    double slideTo = 0;         // 0: no slide (single notes only)
    double beats = 0;
};

struct Track {
    std::string wave = "sine";
    double volume = 0.3, pan = 0;
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;
    double bpm = 120;
    std::vector<Note> notes;
};

struct Song {
    int rate = 22050;
    int channels = 1;
    std::vector<Track> tracks;
};

// Errors are "file:line: message".
bool parse(const std::string& text, const std::string& file, Song& out, std::vector<std::string>& errors);
// Interleaved samples in -1..1, `channels` per frame.
std::vector<float> render(const Song& song, int channels);
std::vector<uint8_t> wavBytes(const std::vector<float>& samples, int channels, int rate);
// False when Ogg output is not built in.
bool oggBytes(const std::vector<float>& samples, int channels, int rate, std::vector<uint8_t>& out);

}  // namespace sndgen
