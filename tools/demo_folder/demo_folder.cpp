// demo_folder <target folder>: writes a client folder the game starts in:
// everything the start-up file check asks for, each file made by its writer
// in tests/support.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "build_settings.h"
#include "engine/kw_image.h"
#include "platform/paths.h"
#include "shell/main_form/startup.h"
#include "tests/support/attrib_art.h"
#include "tests/support/bottom_bar_art.h"
#include "tests/support/char_attrib_art.h"
#include "tests/support/char_art.h"
#include "tests/support/chat_art.h"
#include "tests/support/dialog_art.h"
#include "tests/support/animation_tables.h"
#include "tests/support/login_art.h"
#include "tests/support/magic_tables_writer.h"
#include "tests/support/map_window_art.h"
#include "tests/support/data_fixtures.h"
#include "tests/support/demo_effects.h"
#include "tests/support/demo_map.h"
#include "tests/support/account_art.h"
#include "tests/support/demo_sounds.h"
#include "tests/support/demo_banners.h"
#include "tests/support/gourd_art.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/label_art.h"
#include "tests/support/object_art.h"
#include "tests/support/pgk_packer.h"
#include "tests/support/scene_art.h"
#include "tests/support/selection_art.h"
#include "tests/support/tools_art.h"
#include "tests/support/workshop_art.h"
#include "tests/support/world_art.h"
#include "tests/support/updater_art.h"
#include "tests/support/wear_art.h"

namespace {

// The user-interface archive: a sample picture and the dialogs' skins.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BmpArchive(const TKwImage& sample,
                                                                    std::vector<uint8_t> itemSheet) {
  auto files = dialog_art::ArchivePictures();
  for (auto& f : account_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : selection_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : map_window_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : tools_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : chat_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : wear_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : char_attrib_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : bottom_bar_art::ArchivePictures()) files.push_back(std::move(f));
  for (auto& f : workshop_art::ArchivePictures()) files.push_back(std::move(f));
  files.emplace_back("sample.bmp", fixtures::WriteBmpOf(sample));
  files.emplace_back("item1000.bmp", std::move(itemSheet));
  return files;
}

// The sprite archive: a sample library, the map objects' libraries and the
// characters' layered sprites.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SpriteArchive(std::vector<uint8_t> sample) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {{"sample.zim", std::move(sample)}};
  for (fixtures::PgkEntry& e : object_art::SpriteArchiveEntries()) files.emplace_back(e.name, std::move(e.data));
  for (fixtures::PgkEntry& e : char_art::SpriteArchiveEntries()) files.emplace_back(e.name, std::move(e.data));
  for (fixtures::PgkEntry& e : demo_effects::SpriteArchiveEntries()) files.emplace_back(e.name, std::move(e.data));
  return files;
}

// The effect archive: a sample library and the demo world's effects.
std::vector<std::pair<std::string, std::vector<uint8_t>>> EffectArchive(std::vector<uint8_t> sample) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {{"sample.eft", std::move(sample)}};
  for (fixtures::PgkEntry& e : demo_effects::EffectArchiveEntries()) files.emplace_back(e.name, std::move(e.data));
  return files;
}

// The archives: each packed from a staging folder of generated files with
// the archive packer; eft_w.pgk and temp.pgk start as empty archives.
bool WriteArchives(const std::string& root) {
  std::string stage = root + "/.pgk_stage";
  std::string error;
  struct Archive {
    const char* name;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  };
  TKwImage sample = fixtures::PatternImage(32, 32);
  const std::string table = fixtures::WriteSdbText({"Name", "X", "Y"}, {{"sample", "0", "0"}});
  // The placement values of the demo effects.
  const std::string positions = animation_tables::DemoEffectPositions();
  // One image library of each kind: a paletted ZIM0 for the sprites, a
  // 16-bit ZIM1 for the miscellaneous pictures and an effect library.
  std::vector<uint32_t> palette(256);
  for (uint32_t i = 0; i < 256; ++i) palette[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
  std::vector<fixtures::Zim0Picture> sprites;
  for (int32_t n = 0; n < 4; ++n) {
    fixtures::Zim0Picture pic{32, 48, -16, -40 + n, {}};
    pic.indexes.resize(size_t(AlignWidth4(pic.width)) * size_t(pic.height));
    for (size_t i = 0; i < pic.indexes.size(); ++i) pic.indexes[i] = uint8_t((i / 4 + size_t(n) * 37) % 256);
    sprites.push_back(std::move(pic));
  }
  const std::vector<TKwImage> misc = {fixtures::PatternImage(24, 24, 1), fixtures::PatternImage(30, 16, 2)};
  const std::vector<uint8_t> effect = fixtures::WriteEffectLib(
      '1', {{-8, -8}, {-12, -10}},
      {fixtures::WriteBmpOf(fixtures::PatternImage(16, 16, 3)), fixtures::WriteBmpOf(fixtures::PatternImage(24, 20, 4))});
  // The map archive: the world's tile, object and roof libraries and the map.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> mapFiles;
  for (fixtures::PgkEntry& e : world_art::DemoMapArchiveEntries()) mapFiles.emplace_back(e.name, std::move(e.data));
  mapFiles.emplace_back(demo_map::kDemoMap.MapFile, demo_map::WriteDemoMap());
  // The miscellaneous archive: the rain and snow particles.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> ectFiles = {{"sample.zim", fixtures::WriteZim1(misc)}};
  for (fixtures::PgkEntry& e : scene_art::EctArchiveEntries()) ectFiles.emplace_back(e.name, std::move(e.data));
  for (fixtures::PgkEntry& e : attrib_art::EctArchiveEntries()) ectFiles.emplace_back(e.name, std::move(e.data));
  const Archive archives[] = {
      {"bmp.pgk", BmpArchive(sample, scene_art::ItemSheetBmp())},
      {"sys.pgk", {{"sample.sdb", std::vector<uint8_t>(table.begin(), table.end())},
                   {"ZimPosXY.sdb", std::vector<uint8_t>(positions.begin(), positions.end())}}},
      {"sprite.pgk", SpriteArchive(fixtures::WriteZim0(palette, sprites))},
      {"ect.pgk", ectFiles},
      {"eft.pgk", EffectArchive(effect)},
      {"map.pgk", mapFiles},
      {"eft_w.pgk", {}},
      {"temp.pgk", {}},
  };
  for (const Archive& a : archives) {
    std::error_code ec;
    std::filesystem::remove_all(stage, ec);
    std::filesystem::create_directories(stage, ec);
    for (const auto& [name, bytes] : a.files)
      if (!fixtures::WriteBytes(stage + "/" + name, bytes)) return false;
    if (!fixtures::PackFolder(stage, root + "/" + a.name, &error)) {
      std::fprintf(stderr, "demo_folder: %s\n", error.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(stage, ec);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: demo_folder <target folder>\n");
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (!platform::MakeFolders(root)) {
    std::fprintf(stderr, "demo_folder: cannot create %s: %s\n", root.c_str(), std::strerror(errno));
    return 1;
  }
  // The art and sound folders the start-up check asks for, and the two the
  // client makes itself.
  for (auto folders : {RequiredClientFolders(), CreatedClientFolders()}) {
    for (const char* folder : folders) {
      std::string path = root + "/" + folder;
      if (!platform::MakeFolders(path)) {
        std::fprintf(stderr, "demo_folder: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
      }
    }
  }
  // The martial-art level tables as the last login left them; the demo
  // server sends the same tables, so the client takes the cache-hit path.
  const std::string magicBase = root + "/MagicBase.cur";
  if (!platform::WriteFileAtomic(magicBase, fixtures::WriteMagicBaseCacheFile(fixtures::DemoMagicTables()))) {
    std::fprintf(stderr, "demo_folder: cannot write %s\n", magicBase.c_str());
    return 1;
  }
  // The picture every loose-picture load falls back on.
  const std::string fallback = root + "/UI/item/missing_image.bmp";
  if (!platform::MakeFolders(root + "/UI/item") ||
      !fixtures::WriteBytes(fallback, fixtures::WriteBmpOf(fixtures::PatternImage(32, 32, 5)))) {
    std::fprintf(stderr, "demo_folder: cannot write %s\n", fallback.c_str());
    return 1;
  }
  // The item and magic icons the main form needs, the character painter's
  // markers and the windows' miscellaneous pictures.
  if (!scene_art::WriteIconLibraries(root) || !scene_art::WriteLooseSceneArt(root) ||
      !scene_art::WriteBattleHudArt(root) || !attrib_art::WriteLooseLibraries(root) ||
      !gourd_art::WriteGourdPictures(root) || !demo_banners::WriteMapIntroCards(root) ||
      !label_art::WriteLabelArt(root)) {
    std::fprintf(stderr, "demo_folder: cannot write the icon and marker libraries\n");
    return 1;
  }
  if (!WriteArchives(root)) {
    std::fprintf(stderr, "demo_folder: cannot write the archives\n");
    return 1;
  }
  // The 200 action tables: the players' and the monsters' in full, the
  // rest present and empty.
  if (!animation_tables::WriteActionTables(root)) {
    std::fprintf(stderr, "demo_folder: cannot write the action tables\n");
    return 1;
  }
  // The login window's pictures, and one server entry: every entry leads
  // to the balance endpoint of the build (the loopback test server).
  const std::string addr = "Local,127.0.0.1," + std::to_string(build_settings::kBalancePort) +
                           ",Local test server\r\n";
  if (!login_art::WriteLoginArt(root) || !dialog_art::WriteLoosePictures(root) ||
      !account_art::WriteLoosePictures(root) || !selection_art::WriteLoosePictures(root) ||
      !tools_art::WriteLoosePictures(root) || !chat_art::WriteLoosePictures(root) ||
      !wear_art::WriteLoosePictures(root) || !char_attrib_art::WriteLoosePictures(root) ||
      !bottom_bar_art::WriteLoosePictures(root) || !workshop_art::WriteLoosePictures(root) ||
      !platform::WriteFileAtomic(root + "/addr.txt", addr)) {
    std::fprintf(stderr, "demo_folder: cannot write the login files\n");
    return 1;
  }
  // The patcher's files: the installed patch version is the client's own,
  // and the server name leads to the local test server's balance port.
  if (!updater_art::WriteUpdaterArt(root) ||
      !platform::WriteFileAtomic(root + "/Balance.ini", "[ver]\r\nver=260702\r\n") ||
      !platform::WriteFileAtomic(root + "/Client.ini", std::string("[CLIENT]\r\nservername=") +
                                                           build_settings::kDefaultServerName + "\r\n")) {
    std::fprintf(stderr, "demo_folder: cannot write the patcher files\n");
    return 1;
  }
  // The effect archive and the music.
  if (!demo_sounds::WriteDemoSounds(root)) {
    std::fprintf(stderr, "demo_folder: cannot write the sounds\n");
    return 1;
  }
  std::printf("demo_folder: client folder written to %s\n", root.c_str());
  return 0;
}
