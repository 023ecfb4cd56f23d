// Blits of TKwImage beside SDL_BlitSurface on RGB555 surfaces (with and
// without SDL's RLE colour key) and beside memcpy of the same bytes: 200
// sprites of 64 x 96 spread over an 800 x 600 screen (some clipped at the
// edges), as solid shapes and as per-pixel noise at 60% opacity, and one
// full-screen image.
//   scripts/bench image_blit
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/kw_image.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600, kSpriteW = 64, kSpriteH = 96, kSprites = 200;

struct Scene {
  TKwImage screen{kScreenW, kScreenH};
  TKwImage full{kScreenW, kScreenH};
  std::vector<TKwImage> sprites, noise;
  std::vector<std::pair<int, int>> at;
  SDL_Surface* sdlScreen = nullptr;
  SDL_Surface* sdlFull = nullptr;
  std::vector<SDL_Surface*> sdlKeyed, sdlOpaque, sdlRle, sdlNoiseKeyed, sdlNoiseRle;
  std::vector<uint16_t> memDst, memSrc;

  Scene() {
    InitKwColorTables();
    std::mt19937 rng(42);
    // A sprite: a body ellipse of colours on key 0, with a band of key 31
    // (the darkening shadow) at the feet: about the mix real sprites show.
    for (int i = 0; i < kSprites; ++i) {
      TKwImage s(kSpriteW, kSpriteH);
      for (int y = 0; y < kSpriteH; ++y)
        for (int x = 0; x < kSpriteW; ++x) {
          double dx = (x - 32) / 28.0, dy = (y - 44) / 44.0;
          uint16_t v = 0;
          if (dx * dx + dy * dy < 1.0) v = uint16_t(KwRGB(x & 31, y & 31, (x + y + i) & 31) | 0x0400);
          else if (y > 86 && x > 8 && x < 56) v = 31;
          s.Row(y)[x] = v;
        }
      sprites.push_back(std::move(s));
      at.push_back({int(rng() % (kScreenW + 40)) - 20, int(rng() % (kScreenH + 40)) - 20});
    }
    for (auto& v : full.Bits) v = uint16_t(rng() & 0x7FFF);
    for (auto& v : screen.Bits) v = uint16_t(rng() & 0x7FFF);

    sdlScreen = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 15, SDL_PIXELFORMAT_RGB555);
    sdlFull = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 15, SDL_PIXELFORMAT_RGB555);
    CopyInto(sdlFull, full);
    for (const auto& s : sprites) {
      sdlKeyed.push_back(SpriteSurface(s, true, false));
      sdlOpaque.push_back(SpriteSurface(s, false, false));
      sdlRle.push_back(SpriteSurface(s, true, true));
    }
    // Noise: every pixel opaque with probability 0.6, 200 distinct sprites.
    for (int i = 0; i < kSprites; ++i) {
      TKwImage s(kSpriteW, kSpriteH);
      for (auto& v : s.Bits) v = rng() % 10 < 6 ? uint16_t(1 + rng() % 0x7FFF) : 0;
      sdlNoiseKeyed.push_back(SpriteSurface(s, true, false));
      sdlNoiseRle.push_back(SpriteSurface(s, true, true));
      noise.push_back(std::move(s));
    }
    memDst.resize(size_t(kScreenW) * kScreenH);
    memSrc.resize(size_t(kScreenW) * kScreenH);
  }
  // The sprite as an SDL surface, colour-keyed on 0 and RLE-accelerated as
  // asked.
  static SDL_Surface* SpriteSurface(const TKwImage& im, bool keyed, bool rle) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSpriteW, kSpriteH, 15, SDL_PIXELFORMAT_RGB555);
    CopyInto(s, im);
    if (keyed) SDL_SetColorKey(s, SDL_TRUE, 0);
    if (rle) SDL_SetSurfaceRLE(s, 1);
    return s;
  }
  static void CopyInto(SDL_Surface* s, const TKwImage& im) {
    for (int y = 0; y < im.Height; ++y)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, im.Row(y), size_t(im.Width) * 2);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Bytes one pass over the sprites covers after clipping, for memcpy and the
// throughput figures.
struct Clipped {
  int dx, dy, sx, sy, w, h;
};
std::vector<Clipped> SpriteAreas() {
  std::vector<Clipped> out;
  for (auto [x, y] : TheScene().at) {
    int l = std::max(x, 0), t = std::max(y, 0), r = std::min(x + kSpriteW, kScreenW), b = std::min(y + kSpriteH, kScreenH);
    if (r > l && b > t) out.push_back({l, t, l - x, t - y, r - l, b - t});
  }
  return out;
}
int64_t SpriteBytes() {
  int64_t n = 0;
  for (const auto& c : SpriteAreas()) n += int64_t(c.w) * c.h * 2;
  return n;
}

// Sprite i of the 200 draws is set[i % distinct].
template <typename Draw>
void OurSprites(benchmark::State& state, Draw draw, std::vector<TKwImage>& set, size_t distinct = kSprites) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i)
      draw(s.screen, set[size_t(i) % distinct], s.at[size_t(i)].first, s.at[size_t(i)].second);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SpriteBytes());
}

template <typename Draw>
void OurFull(benchmark::State& state, Draw draw) {
  Scene& s = TheScene();
  for (auto _ : state) {
    draw(s.screen, s.full, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kScreenW) * kScreenH * 2);
}

// The blits measured, each on sprites and on the full screen.
constexpr auto kKeyed = [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImage(&s, x, y, true); };
constexpr auto kOpaque = [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImage(&s, x, y, false); };
constexpr auto kHalfBright = [](TKwImage& d, const TKwImage& s, int x, int y) {
  d.DrawImageRemap(&s, x, y, 31, HalfBrightTable);
};
constexpr auto kDarkenRemap = [](TKwImage& d, const TKwImage& s, int x, int y) {
  d.DrawImageRemap(&s, x, y, 31, DarkerBy5Table);
};
constexpr auto kOverlay = [](TKwImage& d, const TKwImage& s, int x, int y) { d.DrawImageOverlay(&s, x, y, 50); };

// ---- sprites

void BM_Sprites_Keyed_Ours(benchmark::State& st) { OurSprites(st, kKeyed, TheScene().sprites); }
void BM_Sprites_Opaque_Ours(benchmark::State& st) { OurSprites(st, kOpaque, TheScene().sprites); }
void BM_Sprites_HalfBright_Ours(benchmark::State& st) { OurSprites(st, kHalfBright, TheScene().sprites); }
void BM_Sprites_DarkenRemap_Ours(benchmark::State& st) { OurSprites(st, kDarkenRemap, TheScene().sprites); }
void BM_Sprites_Overlay_Ours(benchmark::State& st) { OurSprites(st, kOverlay, TheScene().sprites); }

void SdlSprites(benchmark::State& state, std::vector<SDL_Surface*>& from, size_t distinct = kSprites) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      SDL_Rect r{s.at[size_t(i)].first, s.at[size_t(i)].second, kSpriteW, kSpriteH};
      SDL_BlitSurface(from[size_t(i) % distinct], nullptr, s.sdlScreen, &r);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SpriteBytes());
}
void BM_Sprites_Keyed_SDL(benchmark::State& st) { SdlSprites(st, TheScene().sdlKeyed); }

// The same 200 draws at the same places made from only the first N distinct
// sprites (N = the argument): with few, the sources stay in the core's own
// cache, so the gap between these and the 200-sprite figures is what
// fetching the art from farther away costs.
void BM_Sprites_Keyed_Ours_Distinct(benchmark::State& st) {
  OurSprites(st, kKeyed, TheScene().sprites, size_t(st.range(0)));
}
void BM_Sprites_Keyed_SDL_RLE_Distinct(benchmark::State& st) {
  SdlSprites(st, TheScene().sdlRle, size_t(st.range(0)));
}
void BM_Noise_Keyed_Ours(benchmark::State& st) { OurSprites(st, kKeyed, TheScene().noise); }
void BM_Noise_Keyed_SDL(benchmark::State& st) { SdlSprites(st, TheScene().sdlNoiseKeyed); }
void BM_Noise_Keyed_SDL_RLE(benchmark::State& st) { SdlSprites(st, TheScene().sdlNoiseRle); }
void BM_Sprites_Keyed_SDL_RLE(benchmark::State& st) { SdlSprites(st, TheScene().sdlRle); }
void BM_Sprites_Opaque_SDL(benchmark::State& st) { SdlSprites(st, TheScene().sdlOpaque); }

void BM_Sprites_Memcpy(benchmark::State& state) {
  Scene& s = TheScene();
  const auto areas = SpriteAreas();
  for (auto _ : state) {
    for (size_t i = 0; i < areas.size(); ++i) {
      const auto& c = areas[i];
      const uint16_t* src = s.sprites[i % kSprites].Row(0);
      for (int r = 0; r < c.h; ++r)
        std::memcpy(&s.memDst[size_t(c.dy + r) * kScreenW + size_t(c.dx)], src + size_t(c.sy + r) * kSpriteW + size_t(c.sx),
                    size_t(c.w) * 2);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * SpriteBytes());
}

// ---- full screen

void BM_Full_Keyed_Ours(benchmark::State& st) { OurFull(st, kKeyed); }
void BM_Full_Opaque_Ours(benchmark::State& st) { OurFull(st, kOpaque); }
void BM_Full_HalfBright_Ours(benchmark::State& st) { OurFull(st, kHalfBright); }
void BM_Full_DarkenRemap_Ours(benchmark::State& st) { OurFull(st, kDarkenRemap); }
void BM_Full_Overlay_Ours(benchmark::State& st) { OurFull(st, kOverlay); }
void SdlFull(benchmark::State& state, bool keyed) {
  Scene& s = TheScene();
  SDL_SetColorKey(s.sdlFull, keyed ? SDL_TRUE : SDL_FALSE, 0);
  for (auto _ : state) {
    SDL_BlitSurface(s.sdlFull, nullptr, s.sdlScreen, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kScreenW) * kScreenH * 2);
}
void BM_Full_Keyed_SDL(benchmark::State& st) { SdlFull(st, true); }
void BM_Full_Opaque_SDL(benchmark::State& st) { SdlFull(st, false); }
void BM_Full_Memcpy(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    std::memcpy(s.memDst.data(), s.memSrc.data(), s.memDst.size() * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kScreenW) * kScreenH * 2);
}

}  // namespace

BENCHMARK(BM_Sprites_Keyed_Ours);
BENCHMARK(BM_Sprites_Keyed_SDL);
BENCHMARK(BM_Sprites_Keyed_SDL_RLE);
BENCHMARK(BM_Sprites_Keyed_Ours_Distinct)->Arg(10)->Arg(50)->Arg(200);
BENCHMARK(BM_Sprites_Keyed_SDL_RLE_Distinct)->Arg(10)->Arg(50)->Arg(200);
BENCHMARK(BM_Noise_Keyed_Ours);
BENCHMARK(BM_Noise_Keyed_SDL);
BENCHMARK(BM_Noise_Keyed_SDL_RLE);
BENCHMARK(BM_Sprites_Opaque_Ours);
BENCHMARK(BM_Sprites_Opaque_SDL);
BENCHMARK(BM_Sprites_Memcpy);
BENCHMARK(BM_Sprites_HalfBright_Ours);
BENCHMARK(BM_Sprites_DarkenRemap_Ours);
BENCHMARK(BM_Sprites_Overlay_Ours);
BENCHMARK(BM_Full_Keyed_Ours);
BENCHMARK(BM_Full_Keyed_SDL);
BENCHMARK(BM_Full_Opaque_Ours);
BENCHMARK(BM_Full_Opaque_SDL);
BENCHMARK(BM_Full_Memcpy);
BENCHMARK(BM_Full_HalfBright_Ours);
BENCHMARK(BM_Full_DarkenRemap_Ours);
BENCHMARK(BM_Full_Overlay_Ours);
