#include "tests/support/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/support/image_fixtures.h"
#include "tests/support/sound_fixtures.h"

namespace demo_sounds {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// A float buffer mixed into, then written as 16-bit samples.
struct Track {
  explicit Track(double seconds) : s(size_t(seconds * kRate), 0.0f) {}
  std::vector<float> s;
  // At a sample index taken round the track's length (a loop).
  void AddLooped(int64_t at, float v) {
    const int64_t n = int64_t(s.size());
    s[size_t(((at % n) + n) % n)] += v;
  }
  // Scales to `peak` of full scale and writes a WAVE image.
  std::vector<uint8_t> Wave(float peak) const {
    float top = 1e-6f;
    for (float v : s) top = std::max(top, std::fabs(v));
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = int16_t(std::lround(s[i] / top * peak * 32767.0f));
    return fixtures::WriteWav(out, kSampleRate);
  }
};

// Deterministic noise in -1 .. 1.
struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 23) - 1.0f;
  }
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A short tick: a bright decaying ping over a burst of noise.
std::vector<uint8_t> Click() {
  Track t(0.04);
  Noise n{7};
  for (size_t i = 0; i < t.s.size(); ++i) {
    const double time = double(i) / kRate;
    const double env = std::exp(-time / 0.004);
    t.s[i] = float(env * (0.6 * std::sin(2 * kPi * 2400 * time) + 0.4 * n.Next()));
  }
  return t.Wave(0.7f);
}

// A bell: inharmonic partials, each fading at its own pace.
std::vector<uint8_t> Chime() {
  Track t(1.2);
  const double base = 1046.5;  // C6
  const double partials[][3] = {{1.0, 1.0, 0.6}, {2.76, 0.5, 0.35}, {5.4, 0.25, 0.18}, {8.93, 0.12, 0.1}};
  for (size_t i = 0; i < t.s.size(); ++i) {
    const double time = double(i) / kRate;
    double v = 0;
    for (const auto& p : partials) v += p[1] * std::exp(-time / p[2]) * std::sin(2 * kPi * base * p[0] * time);
    t.s[i] = float(v * std::min(1.0, time / 0.002));
  }
  return t.Wave(0.6f);
}

// A swish: noise through a one-pole low-pass whose cut-off sweeps, with a
// rise and fall.
std::vector<uint8_t> Swish(double seconds, double fromHz, double toHz, uint32_t seed) {
  Track t(seconds);
  Noise n{seed};
  double low = 0, lower = 0;
  for (size_t i = 0; i < t.s.size(); ++i) {
    const double x = double(i) / double(t.s.size());
    const double cut = fromHz * std::pow(toHz / fromHz, x);
    const double a = 1.0 - std::exp(-2 * kPi * cut / kRate);
    low += a * (n.Next() - low);
    lower += a * (low - lower);
    const double env = std::sin(kPi * std::pow(x, 0.6));
    t.s[i] = float((low - lower * 0.5) * env * env);
  }
  return t.Wave(0.6f);
}

// A thud: a low tone falling in pitch, with a soft knock on top.
std::vector<uint8_t> Thud(double hz, double seconds, uint32_t seed) {
  Track t(seconds);
  Noise n{seed};
  double phase = 0, low = 0;
  for (size_t i = 0; i < t.s.size(); ++i) {
    const double time = double(i) / kRate;
    const double f = hz * (1.0 + 1.5 * std::exp(-time / 0.02));
    phase += 2 * kPi * f / kRate;
    low += 0.2 * (n.Next() - low);
    t.s[i] = float(std::exp(-time / (seconds / 4)) * (std::sin(phase) + 0.4 * low * std::exp(-time / 0.01)));
  }
  return t.Wave(0.8f);
}

// One voice of a pad: a few detuned sines with a slow rise and fall.
void Pad(Track& t, double start, double length, double hz, float level) {
  const int64_t a = std::llround(start * kRate);
  const size_t n = size_t(length * kRate);
  for (size_t i = 0; i < n; ++i) {
    const double time = double(i) / kRate;
    const double x = double(i) / double(n);
    const double env = std::pow(std::sin(kPi * x), 1.5);
    const double v = std::sin(2 * kPi * hz * time) + 0.5 * std::sin(2 * kPi * hz * 1.003 * time) +
                     0.25 * std::sin(2 * kPi * hz * 2.0 * time);
    t.AddLooped(a + int64_t(i), float(level * env * v));
  }
}

// A plucked note: a bright start that mellows and fades.
void Pluck(Track& t, double start, double length, double hz, float level) {
  const int64_t a = std::llround(start * kRate);
  const size_t n = size_t(length * kRate);
  for (size_t i = 0; i < n; ++i) {
    const double time = double(i) / kRate;
    const double env = std::exp(-time / (length / 3)) * std::min(1.0, time / 0.003) *
                       std::min(1.0, double(n - i) / (0.01 * kRate));
    const double v = std::sin(2 * kPi * hz * time) + 0.4 * std::exp(-time / 0.05) * std::sin(4 * kPi * hz * time) +
                     0.2 * std::exp(-time / 0.03) * std::sin(6 * kPi * hz * time);
    t.AddLooped(a + int64_t(i), float(level * env * v));
  }
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> DemoEffects() {
  return {
      {"click.wav", Click()},
      {"9209.wav", Chime()},
      {"1.wav", Swish(0.22, 800, 5000, 11)},
      {"2.wav", Swish(0.30, 4000, 600, 12)},
      {"3.wav", Swish(0.18, 1500, 7000, 13)},
      {"4.wav", Swish(0.40, 300, 2500, 14)},
      {"5.wav", Thud(70, 0.25, 15)},
      {"6.wav", Thud(110, 0.18, 16)},
      {"7.wav", Thud(55, 0.35, 17)},
      {"8.wav", Thud(90, 0.22, 18)},
  };
}

std::vector<uint8_t> LogonMusic() {
  // Cmaj7, Am7, Fmaj7, G6, 2.5 s each; every chord swells in before its
  // turn and fades after it, and what runs past the end continues at the
  // start, so the loop has no seam.
  const double chordLength = 2.5;
  const int chords[4][4] = {{48, 55, 64, 71}, {45, 52, 60, 67}, {41, 48, 57, 64}, {43, 50, 59, 64}};
  Track t(4 * chordLength);
  for (int c = 0; c < 4; ++c)
    for (int v = 0; v < 4; ++v)
      Pad(t, c * chordLength - 0.4, chordLength + 0.8, NoteHz(chords[c][v]), v == 0 ? 0.35f : 0.22f);
  return t.Wave(0.45f);
}

std::vector<uint8_t> FieldMusic() {
  // 144 beats a minute, 24 beats (10 s): a pentatonic line over a walking bass.
  const double beat = 60.0 / 144.0;
  const int melody[] = {72, 74, 76, 79, 76, 74, 72, 69, 72, 74, 76, 74, 79, 81, 79, 76,
                        74, 72, 74, 76, 72, 69, 67, 69, 72, 76, 79, 81, 79, 76, 74, 72,
                        74, 76, 79, 76, 74, 72, 74, 69, 67, 69, 72, 74, 76, 74, 72, 72};
  const int bass[] = {48, 48, 55, 55, 45, 45, 52, 52, 41, 41, 48, 48, 43, 43, 50, 50,
                      48, 48, 55, 55, 45, 45, 52, 52};
  Track t(24 * beat);
  for (size_t i = 0; i < std::size(melody); ++i) Pluck(t, double(i) * beat / 2, beat * 0.9, NoteHz(melody[i]), 0.3f);
  for (size_t i = 0; i < std::size(bass); ++i) Pluck(t, double(i) * beat, beat * 0.95, NoteHz(bass[i]), 0.45f);
  return t.Wave(0.5f);
}

bool WriteDemoSounds(const std::string& root) {
  std::vector<fixtures::ZmwEntry> entries;
  for (auto& [name, data] : DemoEffects()) entries.emplace_back(name, std::move(data));
  return fixtures::WriteBytes(root + "/wav/effect.zmw", fixtures::WriteZmw(entries)) &&
         fixtures::WriteBytes(root + "/wav/logon.mp3", LogonMusic()) &&
         fixtures::WriteBytes(root + "/wav/field.mp3", FieldMusic());
}

}  // namespace demo_sounds
