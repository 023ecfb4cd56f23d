// Saves a window screenshot (0xRRGGBB pixels, rows top first) as a PNG.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

bool WriteScreenshotPng(const std::string& path, const std::vector<uint32_t>& pixels, int width,
                        int height);

// The folder for test artefacts ($CLIENT_ARTEFACT_DIR, else the temp folder),
// created when missing.
std::string ArtefactDir();

}  // namespace test_support
