/*
 * Checks that engine start-up creates the shared globals (font, drag item, tick source, archives)
 * and that shutdown clears them again, with steps registered by other modules running inside that
 * span. The fakes for message boxes and text raster are in place before EngineInitialize. No
 * archives are put in the scratch folder, so start-up takes its fallback paths. Both tests end
 * with EngineFinalize, since this state is global to the process.
 */
#include "engine/engine_init.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/drag_item.h"
#include "engine/file_pgk.h"
#include "engine/game_tick.h"
#include "engine/kw_font.h"
#include "engine/kw_image.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text_raster.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_text_raster.h"
#include "tests/support/fake_message_box.h"

namespace {

TEST(EngineInit, BringsEverythingUpAndDownInOrder) {
  test_support::ScratchProgramFolder folder;
  platform::ScopedMessageBoxRecorder boxes;
  platform::ScopedFakeTextRaster fake;
  EngineFinalize();  // harmless before start
  EngineInitialize();
  ASSERT_TRUE(EngineInitialized());
  // 0x7FFF holds 31 in each 5-bit channel, and 31 halved rounds down to 15.
  EXPECT_EQ(HalfBrightTable[0x7FFF], KwRGB(15, 15, 15));
  ASSERT_NE(KwFontClass, nullptr);
  EXPECT_GT(KwTextWidth("a"), 0);
  EXPECT_NE(DragItem, nullptr);
  EXPECT_TRUE(GameTickRunning());
  for (Tfilepgk* a : {EftWPgk, BmpPgk, SysPgk, MapPgk, EftPgk, SpritePgk, EctPgk}) EXPECT_NE(a, nullptr);
  EXPECT_TRUE(platform::PathExists(".\\temp.pgk"));
  EXPECT_EQ(MapPgk->Path(), ".\\temp.pgk");
  EXPECT_EQ(boxes.boxes().size(), 2u);  // bmp.pgk and sys.pgk are missing
  EngineInitialize();                   // a second call does nothing
  EXPECT_EQ(boxes.boxes().size(), 2u);
  EngineFinalize();
  EXPECT_FALSE(EngineInitialized());
  EXPECT_EQ(KwFontClass, nullptr);
  EXPECT_EQ(DragItem, nullptr);
  EXPECT_FALSE(GameTickRunning());
  for (Tfilepgk* a : {EftWPgk, BmpPgk, SysPgk, MapPgk, EftPgk, SpritePgk, EctPgk}) EXPECT_EQ(a, nullptr);
}

std::string g_steps;

TEST(EngineInit, RegisteredModuleStepsRunLastAndEndFirst) {
  test_support::ScratchProgramFolder folder;
  platform::ScopedMessageBoxRecorder boxes;
  platform::ScopedFakeTextRaster fake;
  g_steps.clear();
  // The first module's steps test MapPgk, so a "-" in the string would show that one ran while the
  // archives were closed.
  RegisterModuleInit({[] { g_steps += MapPgk ? "A" : "-"; }, [] { g_steps += MapPgk ? "a" : "-"; }});
  RegisterModuleInit({[] { g_steps += "B"; }, [] { g_steps += "b"; }});
  EngineInitialize();
  // Registered while running: not run now, and so not finalised either.
  RegisterModuleInit({[] { g_steps += "C"; }, [] { g_steps += "c"; }});
  EngineFinalize();
  EXPECT_EQ(g_steps, "ABba");  // after the archives open, before they close
  EngineInitialize();
  EngineFinalize();
  // Registrations outlive EngineFinalize: the second run adds ABC and then cba to the earlier
  // ABba.
  EXPECT_EQ(g_steps, "ABbaABCcba");
}

}  // namespace
