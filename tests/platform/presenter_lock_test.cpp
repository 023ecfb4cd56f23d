// The presenter lends its surface for the frame's own copy: the SDL one in
// its texture's format, the fake in whatever form a test sets.
#include <gtest/gtest.h>

#include <SDL.h>

#include "tests/support/fake_presenter.h"
#include "platform/presenter.h"

namespace {

TEST(PresenterLock, SdlSoftwareRendererLendsTheThirtyTwoBitTexture) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    platform::SdlPresenter p;
    platform::SurfaceLock lock;
    EXPECT_FALSE(p.LockSurface(lock)) << "no texture before Initialize";
    p.Initialize();
    ASSERT_TRUE(p.LockSurface(lock));
    // The dummy driver's software renderer: its own 15-bit path is a slow
    // generic blit, so the texture is 32-bit RGB.
    EXPECT_EQ(lock.BitsPerPixel, 32);
    EXPECT_EQ(lock.RedMask, 0xFF0000u);
    EXPECT_EQ(lock.GreenMask, 0x00FF00u);
    EXPECT_EQ(lock.BlueMask, 0x0000FFu);
    EXPECT_GE(lock.Pitch, 800 * 4);
    ASSERT_NE(lock.Bits, nullptr);
    lock.Bits[lock.Pitch * 599 + 799 * 4] = 0xF8;
    p.UnlockSurface();
    p.Finalize();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(PresenterLock, FakeLendsItsFormOnceAtATime) {
  platform::FakePresenter f;
  platform::SurfaceLock lock;
  EXPECT_FALSE(f.LockSurface(lock)) << "not initialised";
  f.Initialize();
  ASSERT_TRUE(f.LockSurface(lock));
  EXPECT_EQ(lock.BitsPerPixel, 16);
  EXPECT_EQ(lock.Pitch, 1600);
  platform::SurfaceLock second;
  EXPECT_FALSE(f.LockSurface(second)) << "already locked";
  reinterpret_cast<uint16_t*>(lock.Bits)[800 * 2 + 5] = 0x7FFF;
  f.UnlockSurface();
  EXPECT_EQ(f.surface[800 * 2 + 5], 0x7FFF);
  EXPECT_EQ(f.updates, 1);
  f.lockBitsPerPixel = 32;
  ASSERT_TRUE(f.LockSurface(lock));
  EXPECT_EQ(lock.Pitch, 3200);
  f.UnlockSurface();
  EXPECT_EQ(f.updates, 1) << "only the 5-5-5 form is what the fake shows";
  f.SurfaceLost();
  EXPECT_FALSE(f.LockSurface(lock));
}

}  // namespace
