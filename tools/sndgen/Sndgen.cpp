/*
 * Turns note text into sound: parse fills a Song with tracks and notes, render mixes them into
 * interleaved floats, and wavBytes or oggBytes encodes those floats. Frequencies are worked out
 * while parsing, so render deals only in Hz, beats and seconds. The channel count given to render
 * must also be given to the encoder, because the sample vector doesn't carry it. Render depends on
 * values parse has checked, such as positive beats and tempo, which it divides by.
 */
#include "Sndgen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#ifdef SNDGEN_HAVE_VORBIS
#include <vorbis/vorbisenc.h>
#endif

namespace sndgen {

namespace {

// Goes through the MIDI note number, where 69 is A4 and each step of 12 doubles the pitch. C4
// gives (4 + 1) * 12 + 0 = 60, and 440 * 2^(-9/12) is about 261.63 Hz.
bool noteFrequency(const std::string& name, double& out) {
    // Octaves start at C, so A and B are the highest notes of theirs, not the lowest.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
    int semi = kSemitone[name[0] - 'A'];
    size_t i = 1;
    // The semitone may leave 0..11 here: Cb4 becomes 59, the same pitch as B3, and B#4 becomes 72,
    // the same as C5.
    if (name[i] == '#') ++semi, ++i;
    else if (name[i] == 'b') --semi, ++i;
    if (i >= name.size()) return false;
    char* end = nullptr;
    long octave = std::strtol(name.c_str() + i, &end, 10);
    // A nonzero *end means characters were left after the octave, so "C4x" is refused.
    if (*end || octave < 0 || octave > 9) return false;
    int midi = static_cast<int>((octave + 1) * 12 + semi);
    out = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// The whole string must be a number. The empty check is needed because strtod stops at the
// terminator there too, and isfinite refuses "inf", "nan" and values too large for a double.
bool number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace

// A mistake is recorded and reading goes on, so one call reports several. The result is true only
// if the errors vector is empty at the end, which includes messages the caller had in it before.
bool parse(const std::string& text, const std::string& file, Song& song, std::vector<std::string>& errors) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    double bpm = 120;
    auto err = [&](const std::string& m) { errors.push_back(file + ":" + std::to_string(lineNo) + ": " + m); };
    while (std::getline(in, line)) {
        ++lineNo;
        if (auto c = line.find(';'); c != std::string::npos) line.erase(c);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        double v = 0;
        if (first == "rate" || first == "bpm" || first == "channels") {
            std::string arg;
            if (!(words >> arg) || !number(arg, v) || v <= 0) {
                err(first + " needs a positive number");
                continue;
            }
            if (first == "rate") song.rate = static_cast<int>(v);
            if (first == "bpm") bpm = v;
            if (first == "channels") {
                if (v != 1 && v != 2) err("channels must be 1 or 2");
                else song.channels = static_cast<int>(v);
            }
        } else if (first == "track") {
            Track t;
            // The tempo is copied into the track, so a later bpm line affects only tracks started
            // after it. The rate belongs to the whole song, and its last value counts.
            t.bpm = bpm;
            if (!(words >> t.wave)) err("track needs a wave");
            static const char* kWaves[] = {"sine", "square", "triangle", "saw", "noise"};
            if (std::none_of(std::begin(kWaves), std::end(kWaves), [&](const char* w) { return t.wave == w; }))
                err("unknown wave '" + t.wave + "'");
            std::string kv;
            while (words >> kv) {
                auto eq = kv.find('=');
                double x = 0;
                if (eq == std::string::npos || !number(kv.substr(eq + 1), x)) {
                    err("bad track setting '" + kv + "'");
                    continue;
                }
                std::string k = kv.substr(0, eq);
                if (k == "vol") t.volume = x;
                else if (k == "pan") t.pan = std::clamp(x, -1.0, 1.0);
                else if (k == "attack") t.attack = std::max(0.0, x);
                else if (k == "decay") t.decay = std::max(0.0, x);
                else if (k == "sustain") t.sustain = std::clamp(x, 0.0, 1.0);
                else if (k == "release") t.release = std::max(0.0, x);
                else err("unknown track setting '" + k + "'");
            }
            // The track is added even after a bad wave or setting, so the notes below it don't
            // cause further errors or land in the previous track.
            song.tracks.push_back(t);
        } else {
            if (song.tracks.empty()) {
                err("notes before the first track");
                continue;
            }
            Track& t = song.tracks.back();
            // Reads the line from its start again, because its first word is already a note and
            // was taken from the other stream.
            std::istringstream notes(line);
            std::string tok;
            while (notes >> tok) {
                auto colon = tok.rfind(':');
                Note n;
                if (colon == std::string::npos || !number(tok.substr(colon + 1), n.beats) || n.beats <= 0) {
                    err("bad note '" + tok + "' (NAME:BEATS)");
                    continue;
                }
                std::string names = tok.substr(0, colon);
                // A rest keeps freqs empty; render then adds no sound but still moves time on by
                // its beats.
                if (names != "-") {
                    if (auto slide = names.find('>'); slide != std::string::npos) {
                        double a = 0, b = 0;
                        if (!noteFrequency(names.substr(0, slide), a) || !noteFrequency(names.substr(slide + 1), b)) {
                            err("bad slide '" + names + "'");
                            continue;
                        }
                        // A slide is one start frequency plus a target: C5>C6 stores about 523.25
                        // and 1046.5.
                        n.freqs.push_back(a);
                        n.slideTo = b;
                    } else {
                        std::stringstream chord(names);
                        std::string one;
                        // One bad name drops the whole chord, but the loop runs on to the end of
                        // the names.
                        bool ok = true;
                        while (std::getline(chord, one, '+')) {
                            double f = 0;
                            if (!noteFrequency(one, f)) ok = false;
                            else n.freqs.push_back(f);
                        }
                        if (!ok) {
                            err("bad note name in '" + names + "'");
                            continue;
                        }
                    }
                }
                t.notes.push_back(n);
            }
        }
    }
    // Added only when nothing else went wrong, so it doesn't hide or repeat the real cause.
    if (song.tracks.empty() && errors.empty()) errors.push_back(file + ": no track");
    return errors.empty();
}

// Works in two passes: the first finds the longest track to size the buffer, the second adds each
// note into it. Tracks all start at time 0 and simply sum; the level is corrected once at the end.
std::vector<float> render(const Song& song, int channels) {
    const double rate = song.rate;
    size_t frames = 0;
    for (const Track& t : song.tracks) {
        // The release of the last note sounds past its beats, so it counts towards the length. One
        // beat at 120 bpm with release 0.05 lasts 0.55 s, or 12128 frames at 22050 Hz with the
        // extra one.
        double seconds = t.release;
        for (const Note& n : t.notes) seconds += n.beats * 60.0 / t.bpm;
        frames = std::max(frames, static_cast<size_t>(seconds * rate) + 1);
    }
    std::vector<float> out(frames * static_cast<size_t>(channels), 0.0f);
    uint32_t noise = 0x12345678u;  // a fixed generator: the same sources give the same bytes
    for (const Track& t : song.tracks) {
        double start = 0;
        // Panning only lowers the far side: pan -0.2 gives left 1.0 and right 0.8 times the
        // volume. With one channel the pan is ignored.
        const double gainL = channels == 2 ? t.volume * std::min(1.0, 1.0 - t.pan) : t.volume;
        const double gainR = t.volume * std::min(1.0, 1.0 + t.pan);
        for (const Note& n : t.notes) {
            const double length = n.beats * 60.0 / t.bpm;
            if (!n.freqs.empty()) {
                const size_t first = static_cast<size_t>(start * rate);
                // The count includes the release, while start moves on by the length alone, so a
                // note's tail overlaps the next note.
                const size_t count = static_cast<size_t>((length + t.release) * rate);
                std::vector<double> phase(n.freqs.size(), 0.0);
                for (size_t i = 0; i < count && first + i < frames; ++i) {
                    const double time = static_cast<double>(i) / rate;
                    double env;
                    // An attack or decay of 0 never enters its branch, which also keeps the
                    // division from being by zero. With attack 0.01, decay 0.05 and sustain 0.6,
                    // the level at 0.035 s is 1 - 0.4 * 0.5 = 0.8.
                    if (time < t.attack) env = time / t.attack;
                    else if (time < t.attack + t.decay) env = 1.0 - (1.0 - t.sustain) * (time - t.attack) / t.decay;
                    else env = t.sustain;
                    // The fade multiplies the curve instead of replacing it, so a note shorter
                    // than its attack fades from the level it has reached, without a jump. The
                    // small minimum avoids dividing by a zero release.
                    if (time > length) env *= std::max(0.0, 1.0 - (time - length) / std::max(t.release, 1e-6));
                    double v = 0;
                    for (size_t k = 0; k < n.freqs.size(); ++k) {
                        double f = n.freqs[k];
                        // The slide is linear in Hz: C5>C6 is at about 784.9 Hz halfway. The min
                        // holds the target pitch through the release.
                        if (n.slideTo > 0) f += (n.slideTo - f) * std::min(1.0, time / length);
                        // Phase is summed sample by sample, not computed as frequency times time,
                        // so the wave stays continuous while the pitch slides. It is kept in 0..1,
                        // one full cycle.
                        phase[k] += f / rate;
                        phase[k] -= std::floor(phase[k]);
                        const double p = phase[k];
                        if (t.wave == "sine") v += std::sin(2 * M_PI * p);
                        else if (t.wave == "square") v += p < 0.5 ? 1.0 : -1.0;
                        else if (t.wave == "triangle") v += 4.0 * std::fabs(p - 0.5) - 1.0;
                        else if (t.wave == "saw") v += 2.0 * p - 1.0;
                        else {
                            // The generator state carries on across notes and tracks, so adding or
                            // moving a noise note changes the noise after it. The upper 24 bits
                            // are mapped to -1 up to just below 1.
                            noise = noise * 1664525u + 1013904223u;
                            v += static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
                        }
                    }
                    // Dividing by the number of voices keeps a chord within the range of a single
                    // note; each note of C4+E4+G4 gets a third.
                    v *= env / static_cast<double>(n.freqs.size());
                    float* frame = &out[(first + i) * static_cast<size_t>(channels)];
                    frame[0] += static_cast<float>(v * gainL);
                    if (channels == 2) frame[1] += static_cast<float>(v * gainR);
                }
            }
            start += length;
        }
    }
    // One factor for the whole buffer keeps the balance between tracks and channels, so track
    // volumes are only relative. Quiet songs are raised as well: a peak of 0.3 is multiplied by 3.
    // Silence is left alone, as it would divide by zero.
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (float& s : out) s *= 0.9f / peak;
    return out;
}

// Writes a 44-byte header and then the samples, all little-endian byte by byte, so the result
// doesn't depend on the machine's byte order.
std::vector<uint8_t> wavBytes(const std::vector<float>& samples, int channels, int rate) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 44 - 8 = 36, plus the data.
    u32(36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    // Format 1 is uncompressed PCM.
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataSize);
    // Scaling by 32767 on both sides keeps full scale within 16 bits; 0.9 becomes 29490. The cast
    // to unsigned keeps the bit pattern of negative values.
    for (float s : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    return b;
}

// Appends a complete Ogg Vorbis stream to out. On false nothing has been added, so the caller can
// fall back to another format.
bool oggBytes(const std::vector<float>& samples, int channels, int rate, std::vector<uint8_t>& out) {
#ifdef SNDGEN_HAVE_VORBIS
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "sndgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x56414e54);  // a fixed serial keeps the output reproducible
    ogg_packet header, comments, code;
    // The three header packets must come first and in this order. They are flushed to pages before
    // any audio goes in, since Vorbis audio has to begin on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    auto put = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &page)) put(page);
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds up to 1024 frames a turn. Once all are in, n is 0, and writing 0 frames tells the
        // encoder that the input has ended, so it releases its last packets.
        const size_t n = std::min<size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // One write may complete no block or several, so each level is drained before more input:
        // blocks, then packets, then full pages.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page)) {
                    put(page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // If the end was signalled but no closing page appeared, the remaining data is flushed and
        // the loop ends here instead of running forever.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &page)) put(page);
            eos = true;
        }
    }
    // The block and the encoder state are cleared before vi, which the encoder state refers to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
#else
    (void)samples, (void)channels, (void)rate, (void)out;
    return false;
#endif
}

}  // namespace sndgen
