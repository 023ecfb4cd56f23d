// The local HTTPS patch server of the patch trial: serves the files under a
// folder on 127.0.0.1 ("/patchfile/updates/<version>/patch.zip" is
// ROOT/patchfile/updates/<version>/patch.zip), with a CA and certificate it
// makes at start; the CA certificate is written to CAFILE for the client to
// trust. Prints one line per request. Runs until interrupted. With
// --seconds, each file's body is spread over about that many seconds, so
// that a person watching the trial sees the download go on.
//
//   patch_server --root ROOT --ca CAFILE [--port N] [--seconds S]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/https_server.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool SafeRequestPath(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos) return false;
  for (unsigned char c : path) {
    if (c < 0x21 || c == '\\' || c == '?' || c == '%' || c >= 0x7f) return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::string root, ca;
  long port = 0, seconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--root") root = argv[i + 1];
    else if (flag == "--ca") ca = argv[i + 1];
    else if (flag == "--port") port = std::strtol(argv[i + 1], nullptr, 10);
    else if (flag == "--seconds") seconds = std::strtol(argv[i + 1], nullptr, 10);
  }
  if (root.empty() || ca.empty() || port < 0 || port > 65535 || seconds < 0 || seconds > 600 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: patch_server --root ROOT --ca CAFILE [--port N] [--seconds S]\n");
    return 2;
  }
  fixtures::HttpsTestServer server(ca, uint16_t(port));
  if (!server.Ok()) {
    std::fprintf(stderr, "patch_server: cannot listen on 127.0.0.1:%ld\n", port);
    return 1;
  }
  server.SetHandler([root, seconds](const std::string& path, fixtures::HttpsAnswer& answer) {
    namespace fs = std::filesystem;
    std::printf("patch_server: GET %s\n", path.c_str());
    std::fflush(stdout);
    if (!SafeRequestPath(path)) return false;
    const fs::path file = fs::path(root) / path.substr(1);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    answer = {};
    answer.body = ss.str();
    answer.writeChunk = 16384;
    const size_t pieces = (answer.body.size() + answer.writeChunk - 1) / answer.writeChunk;
    if (seconds > 0 && pieces > 1) answer.pauseMs = int(seconds * 1000 / long(pieces - 1));
    return true;
  });
  std::printf("patch_server: https://127.0.0.1:%u/ serving %s, CA in %s\n", unsigned(server.Port()), root.c_str(),
              ca.c_str());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
