// Chiptune — the show's music (data/zxtune.mp3): an original tune in A minor at 125 beats a
// minute, composed here as bars of tracker-like patterns (lead, arpeggio chords, bass, drums),
// rendered by our synthesiser (Synth) and encoded with LAME at 192 kbit/s, 44.1 kHz stereo,
// with a gapless tag so that the loop closes without a pause.
// Usage: tarnis-chiptune <repository root>. Depends on Synth, Song.h, GeneratedFile and
// libmp3lame.
#include "GeneratedFile.h"
#include "Song.h"
#include "Synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- instruments and voices -------------------------------------------------------------

enum InstrumentId { Lead, LeadBright, Pluck, Arp, Bass, Kick, Snare, Hat, OpenHat };
enum VoiceId { LeadVoice, ArpVoice, BassVoice, DrumVoice, voiceCount };

std::vector<Instrument> Instruments() {
    std::vector<Instrument> list(9);
    list[Lead] = {{12, 14, 15, 15, 15, 14, 14, 13}, 2, 0.5f, true, 0, {}, 0, 0.18f, 14, 0.85f};
    list[LeadBright] = {{13, 14, 15, 15, 14, 14, 13}, 2, 0.25f, true, 0, {}, 0, 0.22f, 10, 0.85f};
    list[Pluck] = {{15, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 4, 0.5f, true, 0, {}, 0, 0, 0, 0.75f};
    list[Arp] = {{14, 14, 13, 13, 12, 12, 11, 11, 11, 10}, 3, 0.5f, true, 0, {}, 0, 0, 0, 0.6f};
    list[Bass] = {{15, 15, 14, 14, 13, 13, 12}, 4, 0.5f, true, 0, {}, 0, 0, 0, 0.9f};
    list[Kick] = {{15, 15, 14, 13, 11, 9, 6, 3, 0}, 6, 0.5f, true, 3000, {1}, -4.0f, 0, 0, 1.0f};
    list[Snare] = {{15, 14, 13, 11, 10, 8, 7, 5, 4, 3, 2, 1, 0}, 6, 0.5f, true, 9000, {}, -1.0f, 0, 0, 0.7f};
    list[Hat] = {{9, 6, 3, 0}, 6, 0.5f, false, 22000, {}, 0, 0, 0, 0.45f};
    list[OpenHat] = {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 6, 0.5f, false, 20000, {}, 0, 0, 0, 0.4f};
    return list;
}

// ---- notation ---------------------------------------------------------------------------

// "A4", "G#5", "Bb3" to a MIDI note number.
int ParseNote(const std::string& token) {
    static const int offsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int pitch = offsets[token[0] - 'A'];
    size_t i = 1;
    if (token[i] == '#') pitch += 1, ++i;
    else if (token[i] == 'b') pitch -= 1, ++i;
    return pitch + 12 * (std::atoi(token.c_str() + i) + 1);
}

std::vector<std::string> Tokens(const std::string& row) {
    std::istringstream in(row);
    std::vector<std::string> out;
    std::string token;
    while (in >> token) out.push_back(token);
    return out;
}

// A melody bar: a note per row or "." to hold the last one or "-" for silence.
void AddMelodyBar(Voice& voice, long barTick, const std::string& bar, int instrument) {
    std::vector<std::string> tokens = Tokens(bar);
    for (size_t row = 0; row < tokens.size(); ++row) {
        if (tokens[row] == "." || tokens[row] == "-") continue;
        size_t end = row + 1;
        while (end < tokens.size() && tokens[end] == ".") ++end;
        int length = int(end - row) * ticksPerRow - 1;  // a tick's gap keeps notes apart
        voice.notes.push_back({barTick + long(row) * ticksPerRow, length, float(ParseNote(tokens[row])), instrument, {}});
    }
}

struct Chord {
    int root;    // pitch class, C = 0
    bool minor;
};

const Chord Am{9, true}, Dm{2, true}, Em{4, true}, C{0, false}, F{5, false}, G{7, false}, E{4, false};

enum class BassStyle { Octaves, Gallop, Long };
enum class ArpStyle { Beats, Offbeat, Sustained };

// Bass in the second octave: the root and its octave in one of three rhythms.
void AddBassBar(Voice& voice, long barTick, Chord chord, BassStyle style) {
    int root = 36 + chord.root;
    if (root < 40) root += 12;  // keep the bass between E2 and D#3
    static const char* patterns[3] = {"R . O . R . O . R . O . R . O .", "R . R O R . R O R . R O R . R O",
                                      "R . . . . . . . R . . . O . . ."};
    std::vector<std::string> tokens = Tokens(patterns[int(style)]);
    for (size_t row = 0; row < tokens.size(); ++row) {
        if (tokens[row] == ".") continue;
        size_t end = row + 1;
        while (end < tokens.size() && tokens[end] == ".") ++end;
        int length = int(end - row) * ticksPerRow - 2;
        voice.notes.push_back({barTick + long(row) * ticksPerRow, length, float(root + (tokens[row] == "O" ? 12 : 0)), Bass, {}});
    }
}

// Chords as fast arpeggios (one chord note per tick), struck on the beats.
void AddArpBar(Voice& voice, long barTick, Chord chord, ArpStyle style, bool withOctave) {
    int root = 57 + (chord.root - 9 + 12) % 12;  // A3 .. G#4
    std::vector<int> shape = {0, chord.minor ? 3 : 4, 7};
    if (withOctave) shape.push_back(12);
    switch (style) {
        case ArpStyle::Beats:
            for (int beat = 0; beat < 4; ++beat)
                voice.notes.push_back({barTick + beat * 4L * ticksPerRow, 3 * ticksPerRow, float(root), Arp, shape});
            break;
        case ArpStyle::Offbeat:
            for (int row : {0, 3, 6, 8, 11, 14})
                voice.notes.push_back({barTick + long(row) * ticksPerRow, 2 * ticksPerRow, float(root), Arp, shape});
            break;
        case ArpStyle::Sustained:
            voice.notes.push_back({barTick, rowsPerBar * ticksPerRow - 2, float(root), Arp, shape});
            break;
    }
}

// A broken chord in the fifth octave, for the quiet middle.
void AddBrokenChordBar(Voice& voice, long barTick, Chord chord) {
    int root = 69 + (chord.root - 9 + 12) % 12;
    int tones[4] = {0, chord.minor ? 3 : 4, 7, 12};
    const int order[8] = {0, 2, 3, 2, 1, 2, 3, 2};
    for (int i = 0; i < 8; ++i)
        voice.notes.push_back({barTick + i * 2L * ticksPerRow, 2 * ticksPerRow - 1, float(root + tones[order[i]]), Pluck, {}});
}

// Drums: K kick, S snare, h closed hat, o open hat, "." nothing.
void AddDrumBar(Voice& voice, long barTick, const std::string& bar) {
    std::vector<std::string> tokens = Tokens(bar);
    for (size_t row = 0; row < tokens.size(); ++row) {
        const std::string& t = tokens[row];
        long tick = barTick + long(row) * ticksPerRow;
        if (t == "K") voice.notes.push_back({tick, 8, 50, Kick, {}});
        else if (t == "S") voice.notes.push_back({tick, 10, 55, Snare, {}});
        else if (t == "h") voice.notes.push_back({tick, 3, 60, Hat, {}});
        else if (t == "o") voice.notes.push_back({tick, 10, 60, OpenHat, {}});
    }
}

// ---- the tune ---------------------------------------------------------------------------

const char* const introDrums = "K . h . h . h . K . h . h . h .";
const char* const mainDrums = "K . h . S . h . K . h K S . h .";
const char* const chorusDrums = "K . o . S . h K K . o . S . h h";
const char* const quietDrums = "K . . . h . . . K . . . h . . .";
const char* const fillDrums = "K . h . S . h . S S . S S S S S";
const char* const rollDrums = "S . . . S . . . S . S . S S S S";

// The verse's melody over Am F C G Am F G E; the second time its end turns back home.
const char* const verse[8] = {
    "E5 . . . . . A4 . C5 . E5 . D5 . C5 .", "C5 . . . A4 . . . F4 . A4 . C5 . D5 .",
    "E5 . . . . . G5 . E5 . D5 . C5 . . .", "D5 . . . B4 . . . G4 . . . - . . .",
    "E5 . . . . . A5 . G5 . E5 . D5 . C5 .", "C5 . . . A4 . C5 . F5 . E5 . D5 . C5 .",
    "D5 . . . . . B4 . D5 . G5 . F5 . D5 .", "E5 . . . . . . . G#5 . . . B5 . . .",
};
const char* const verseEnding[2] = {"D5 . B4 . G4 . B4 . D5 . G5 . F5 . E5 .", "E5 . . . . . . . - . . . E4 . G#4 ."};

// The chorus over F G Em Am F G E E.
const char* const chorus[8] = {
    "A5 . . . G5 . F5 . . . E5 . F5 . . .", "G5 . . . F5 . D5 . . . B4 . D5 . . .",
    "E5 . . . D5 . E5 . G5 . . . B5 . . .", "A5 . . . . . . . . . . . - . E5 .",
    "A5 . C6 . A5 . F5 . . . A5 . G5 . F5 .", "G5 . . . D5 . G5 . B5 . . . A5 . G5 .",
    "G#5 . . . . . E5 . . . B4 . . . E5 .", "G#5 . . . A5 . . . B5 . . . - . . .",
};

// The intro's rising call over Am F C G.
const char* const introLead[4] = {"A4 . . . E5 . . . A5 . . . E5 . . .", "A4 . . . F5 . . . A5 . . . F5 . . .",
                                  "G4 . . . E5 . . . G5 . . . E5 . . .", "G4 . . . D5 . . . G5 . . . B5 . . ."};

struct Bar {
    Chord chord;
    const char* lead;  // melody bar, or nullptr
    int leadInstrument;
    bool brokenChord;
    BassStyle bass;
    ArpStyle arp;
    bool arpOctave;
    const char* drums;
};

std::vector<Bar> Arrangement() {
    std::vector<Bar> bars;
    const Chord introChords[8] = {Am, F, C, G, Am, F, C, G};
    const Chord verseChords[8] = {Am, F, C, G, Am, F, G, E};
    const Chord chorusChords[8] = {F, G, Em, Am, F, G, E, E};
    const Chord quietChords[8] = {Am, Am, F, F, C, C, G, E};
    // Intro: bass, chords and drums, then the call.
    for (int i = 0; i < 8; ++i)
        bars.push_back({introChords[i], i < 4 ? nullptr : introLead[i - 4], Lead, false, BassStyle::Octaves, ArpStyle::Beats,
                        false, i == 7 ? fillDrums : (i < 4 ? introDrums : mainDrums)});
    auto verses = [&](int instrument) {
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 8; ++i) {
                const char* lead = pass == 1 && i >= 6 ? verseEnding[i - 6] : verse[i];
                bars.push_back({verseChords[i], lead, instrument, false, BassStyle::Octaves, ArpStyle::Offbeat, false,
                                pass == 1 && i == 7 ? fillDrums : mainDrums});
            }
    };
    auto choruses = [&](int instrument) {
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 8; ++i)
                bars.push_back({chorusChords[i], chorus[i], instrument, false, BassStyle::Gallop, ArpStyle::Beats, true,
                                pass == 1 && i == 7 ? fillDrums : chorusDrums});
    };
    verses(Lead);
    choruses(Lead);
    // The quiet middle: broken chords over long bass notes, building up with a snare roll.
    for (int i = 0; i < 8; ++i)
        bars.push_back({quietChords[i], nullptr, Pluck, true, BassStyle::Long, ArpStyle::Sustained, false,
                        i == 7 ? rollDrums : quietDrums});
    verses(LeadBright);
    choruses(LeadBright);
    return bars;
}

std::vector<Voice> Compose() {
    std::vector<Voice> voices(voiceCount);
    // Fixed stereo places, as the chips were wired: lead left, chords right, bass and drums in the middle.
    voices[LeadVoice].left = 0.78f, voices[LeadVoice].right = 0.38f, voices[LeadVoice].echoMix = 0.33f;
    voices[ArpVoice].left = 0.38f, voices[ArpVoice].right = 0.78f, voices[ArpVoice].echoMix = 0.08f;
    voices[BassVoice].left = 0.62f, voices[BassVoice].right = 0.62f;
    voices[DrumVoice].left = 0.6f, voices[DrumVoice].right = 0.6f;
    std::vector<Bar> bars = Arrangement();
    if (int(bars.size()) != songBars) {
        std::fprintf(stderr, "chiptune: arrangement has %zu bars, the song %d\n", bars.size(), songBars);
        std::exit(1);
    }
    for (size_t b = 0; b < bars.size(); ++b) {
        long tick = long(b) * rowsPerBar * ticksPerRow;
        const Bar& bar = bars[b];
        if (bar.lead) AddMelodyBar(voices[LeadVoice], tick, bar.lead, bar.leadInstrument);
        if (bar.brokenChord) AddBrokenChordBar(voices[LeadVoice], tick, bar.chord);
        AddArpBar(voices[ArpVoice], tick, bar.chord, bar.arp, bar.arpOctave);
        AddBassBar(voices[BassVoice], tick, bar.chord, bar.bass);
        AddDrumBar(voices[DrumVoice], tick, bar.drums);
    }
    return voices;
}

// ---- encoding ---------------------------------------------------------------------------

// The whole MP3 file, or empty when LAME fails.
std::string EncodeMp3(const std::vector<float>& stereo) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, songSampleRate);
    lame_set_out_samplerate(lame, songSampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);  // the Info tag carries the encoder delay and padding: gapless
    if (lame_init_params(lame) < 0) {
        std::fprintf(stderr, "chiptune: LAME rejects the settings\n");
        lame_close(lame);
        return "";
    }
    const int chunk = 8192;
    std::vector<unsigned char> buffer(size_t(1.25 * chunk) + 7200);
    std::string mp3;
    bool ok = true;
    size_t frames = stereo.size() / 2;
    for (size_t at = 0; at < frames && ok; at += chunk) {
        int n = int(std::min<size_t>(chunk, frames - at));
        int bytes = lame_encode_buffer_interleaved_ieee_float(lame, &stereo[at * 2], n, buffer.data(), int(buffer.size()));
        ok = bytes >= 0;
        if (ok) mp3.append(reinterpret_cast<const char*>(buffer.data()), size_t(bytes));
    }
    int bytes = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    ok = ok && bytes >= 0;
    if (ok) mp3.append(reinterpret_cast<const char*>(buffer.data()), size_t(bytes));
    // The first frame was reserved for the tag; now that the length is known, fill it in.
    std::vector<unsigned char> tag(8192);
    size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    ok = ok && tagSize > 0 && tagSize <= mp3.size();
    if (ok) mp3.replace(0, tagSize, reinterpret_cast<const char*>(tag.data()), tagSize);
    lame_close(lame);
    if (!ok) {
        std::fprintf(stderr, "chiptune: encoding failed\n");
        return "";
    }
    return mp3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
        return 2;
    }
    std::vector<Voice> voices = Compose();
    const int echoSamples = 3 * ticksPerRow * samplesPerTick;  // three rows: a dotted eighth
    std::vector<float> stereo = RenderLoop(Instruments(), voices, songTicks, songSampleRate, samplesPerTick, echoSamples);
    // Master: the rare peaks (kick on bass on lead) pass a soft knee, which lifts everything
    // else by about 2.5 dB; the ceiling is -1.5 dBFS, leaving the encoder room so the decoded
    // file never clips.
    float peak = 0;
    for (float s : stereo) peak = std::max(peak, std::fabs(s));
    const float drive = peak > 0 ? 1.35f / peak : 1.0f, knee = 0.6f, ceiling = 0.84f;
    for (float& s : stereo) {
        float x = std::fabs(s) * drive;
        if (x > knee) x = knee + (1 - knee) * std::tanh((x - knee) / (1 - knee));
        s = std::copysign(x * ceiling, s);
    }
    const std::string mp3 = EncodeMp3(stereo);
    if (mp3.empty()) return 1;
    char about[120];
    std::snprintf(about, sizeof about, "%.1f s, %ld samples a channel, peak before gain %.3f",
                  double(songSamples) / songSampleRate, songSamples, double(peak));
    return WriteGeneratedFile(std::string(argv[1]) + "/data/zxtune.mp3", mp3, about) ? 0 : 1;
}
