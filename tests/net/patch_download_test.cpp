// The patch download against a local HTTPS server that trusts only its own
// CA: the answers the patcher accepts and the ones it refuses, the size cap,
// the progress line and the byte sizes it shows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "net/net_caps.h"
#include "net/patch_download.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "tests/support/https_server.h"
#include "tests/support/scratch_folder.h"

namespace {

using fixtures::HttpsAnswer;
using fixtures::HttpsTestServer;
using platform::CpText;

// What one Download call leaves behind. If done is false after a successful start, the time limit
// ran out, so ok says something about the transfer only when done is true.
struct Outcome {
  bool started = false;
  bool done = false;
  bool ok = false;
  std::vector<std::string> log;
  std::vector<TDownloadProgress> progress;
  std::string file;  // the bytes on disk afterwards
  // Kept apart from the contents, since an empty file and a missing one would both leave file
  // empty.
  bool fileExists = false;
};

// Runs one transfer to its end on an event loop of its own and returns what was seen. The default
// limit is the real archive cap; a smaller one lets a test reach the cap with little data.
Outcome Download(const std::string& url, const std::string& caFile, int64_t maxBytes = net_caps::kMaxPatchArchiveBytes) {
  test_support::ScratchProgramFolder dir("patch_download");
  platform::EventLoop loop;
  TPatchDownload download(loop);
  download.CaFile = caFile;
  download.MaxBytes = maxBytes;
  Outcome out;
  // The callbacks are set before Start because a refused address is logged from within Start,
  // before the loop ever runs.
  download.Log = [&](const std::string& line) { out.log.push_back(line); };
  download.ShowProgress = [&](const TDownloadProgress& p) { out.progress.push_back(p); };
  download.OnDone = [&](bool ok) {
    out.done = true;
    out.ok = ok;
  };
  const std::string file = (dir.Path() / "_update" / "patch.zip").string();
  out.started = download.Start(url, file);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The loop is entered only after a successful start, as a refused one would leave it waiting out
  // the full 20 seconds. The deadline keeps a stuck transfer from hanging the test run.
  if (out.started) {
    loop.RunUntil([&] { return out.done || std::chrono::steady_clock::now() > until; });
  }
  out.fileExists = std::filesystem::exists(file);
  // Copied into the result while the scratch folder is still in scope.
  if (out.fileExists) out.file = dir.Read("_update/patch.zip");
  return out;
}

// The rows use length in three ways: -1 leaves it to the server, -2 sends no length, and a
// positive value announces that number whatever the body holds.
HttpsAnswer Answer(int status, std::string body, int64_t length = -1, bool chunked = false, std::string location = {},
                   size_t writeChunk = 0) {
  HttpsAnswer a;
  a.status = status;
  a.body = std::move(body);
  a.contentLength = length;
  a.chunked = chunked;
  a.location = std::move(location);
  a.writeChunk = writeChunk;
  return a;
}

std::string Body(size_t n) {
  std::string s(n, '\0');
  // The pattern repeats every 23 bytes, which does not divide round block sizes. Losing a
  // 1000-byte block shifts the rest by 11 letters, so the comparison fails instead of matching by
  // chance.
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + i % 23);
  return s;
}

bool Logged(const Outcome& o, const std::string& needle) {
  for (const std::string& l : o.log) {
    if (l.find(needle) != std::string::npos) return true;
  }
  return false;
}

TEST(PatchDownloadTest, AnswersTheDownloadAcceptsAndRefuses) {
  HttpsTestServer server;
  ASSERT_TRUE(server.Ok());
  const std::string body = Body(20000);
  struct Row {
    const char* name;
    HttpsAnswer answer;
    bool ok;
    const char* logged;  // a log line that must appear, or ""
  };
  // The 206 row carries the whole body and is taken like a 200. The short row announces 30000
  // bytes and sends 20000, so the connection ends early and the download must fail. An empty 200
  // fails too, though no log text is required of it.
  const std::vector<Row> rows = {
      {"200 with length", Answer(200, body), true, ""},
      {"206 is taken, logged", Answer(206, body), true, "status=206"},
      {"304", Answer(304, "", -2), false, "DownloadFile HTTP status=304 url="},
      {"404", Answer(404, "gone"), false, "DownloadFile HTTP status=404 url="},
      {"no content length", Answer(200, body, -2), true, ""},
      {"chunked, no length", Answer(200, body, -1, true), true, ""},
      {"short body", Answer(200, body, 30000), false, "DownloadFile failed"},
      {"empty body", Answer(200, ""), false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row replaces the answer at the same path, so the address never varies between rows.
    server.Route("/p/patch.zip", row.answer);
    Outcome o = Download(server.Url("/p/patch.zip"), server.CaFile());
    ASSERT_TRUE(o.started);
    ASSERT_TRUE(o.done);
    EXPECT_EQ(o.ok, row.ok);
    if (*row.logged) {
      EXPECT_TRUE(Logged(o, row.logged)) << (o.log.empty() ? "" : o.log.back());
    }
    if (row.ok) {
      EXPECT_EQ(o.file, body);
    }
    // The absent file shows that the target is opened only once the status is known to be
    // acceptable.
    if (row.answer.status == 404) {
      EXPECT_TRUE(Logged(o, server.Url("/p/patch.zip")));
      EXPECT_FALSE(o.fileExists) << "no file is made for a refused answer";
    }
  }
  // The request: the launcher's agent, no cache.
  const auto requests = server.Requests();
  // Stops the test before requests[0] would index an empty list.
  ASSERT_FALSE(requests.empty());
  // The closing line break makes this match the whole header value, so a longer agent name fails
  // as well.
  EXPECT_NE(requests[0].head.find("User-Agent: OrvaneLauncher\r\n"), std::string::npos);
  EXPECT_NE(requests[0].head.find("Cache-Control: no-cache\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].path, "/p/patch.zip");
}

TEST(PatchDownloadTest, TheSizeCapStopsTheTransfer) {
  HttpsTestServer server;
  ASSERT_TRUE(server.Ok());
  // An announced length one past the real cap is refused on the head alone.
  server.Route("/big", Answer(200, "PK", net_caps::kMaxPatchArchiveBytes + 1));
  // The body is only 2 bytes, so the refusal can come from nothing but the announced length.
  Outcome o = Download(server.Url("/big"), server.CaFile());
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(Logged(o, "past the cap"));
  EXPECT_FALSE(o.fileExists);
  // The cap itself is announced fine (the body then falls short).
  server.Route("/edge", Answer(200, "PK", net_caps::kMaxPatchArchiveBytes));
  o = Download(server.Url("/edge"), server.CaFile());
  EXPECT_FALSE(Logged(o, "past the cap"));

  // A body without a length stops at the first byte past a cap.
  const int64_t cap = 50000;
  server.Route("/stream", Answer(200, Body(size_t(cap) + 1), -1, true, "", 1000));
  // The body is one byte over the cap and chunked, so no announced length gives it away. The count
  // of received bytes has to stop it, after 50 writes of 1000 bytes and one of a single byte.
  o = Download(server.Url("/stream"), server.CaFile(), cap);
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(Logged(o, "stopped at the size cap"));
  // What was written may stay on disk, but the byte past the cap must not be part of it.
  EXPECT_LE(int64_t(o.file.size()), cap);
  server.Route("/stream", Answer(200, Body(size_t(cap)), -1, true, "", 1000));
  o = Download(server.Url("/stream"), server.CaFile(), cap);
  EXPECT_TRUE(o.ok) << "exactly the cap is allowed";
}

TEST(PatchDownloadTest, OnlyVerifiedHttpsIsFetched) {
  // Two servers, each with its own CA, so the stranger's CA file is well formed and still wrong
  // for this server.
  HttpsTestServer server, stranger;
  ASSERT_TRUE(server.Ok() && stranger.Ok());
  server.Route("/p", Answer(200, "PKdata"));
  // A certificate made by a CA the client was not given.
  Outcome o = Download(server.Url("/p"), stranger.CaFile());
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(Logged(o, "DownloadFile failed"));
  // Nor is it trusted from the system's store.
  o = Download(server.Url("/p"), "");
  EXPECT_FALSE(o.ok);

  // A redirect to plain http is not followed; one to https is.
  server.Route("/to-http", Answer(302, "", -1, false, "http://127.0.0.1:" + std::to_string(server.Port()) + "/p"));
  o = Download(server.Url("/to-http"), server.CaFile());
  EXPECT_FALSE(o.ok);
  // The first letter is left out so that the match holds for both "Protocol" and "protocol".
  EXPECT_TRUE(Logged(o, "rotocol")) << (o.log.empty() ? "" : o.log.back());
  server.Route("/to-https", Answer(302, "", -1, false, server.Url("/p")));
  o = Download(server.Url("/to-https"), server.CaFile());
  EXPECT_TRUE(o.ok) << (o.log.empty() ? "" : o.log.back());
  EXPECT_EQ(o.file, "PKdata");

  // A plain http address fails before anything is sent.
  o = Download("http://127.0.0.1:" + std::to_string(server.Port()) + "/p", server.CaFile());
  // Start itself returns false here, so no completion follows and the log is the only place the
  // reason appears.
  EXPECT_FALSE(o.started);
  EXPECT_TRUE(Logged(o, "https only"));
}

TEST(PatchDownloadTest, ProgressLine) {
  HttpsTestServer server;
  ASSERT_TRUE(server.Ok());
  server.Route("/p", Answer(200, Body(40000)));
  Outcome o = Download(server.Url("/p"), server.CaFile());
  ASSERT_TRUE(o.ok);
  // At least three reports: the opening line, something in between, and the final one.
  ASSERT_GE(o.progress.size(), 3u);
  // First 0 of 100 bytes, the last at 100 %.
  EXPECT_EQ(o.progress.front().text, CpText("패치 다운로드중... 0% (0 B / 100 B)"));
  EXPECT_EQ(o.progress.front().gauge, 20);
  // 40000 / 1024 is 39.06, shown with one decimal and rounded up to 39.1.
  EXPECT_EQ(o.progress.back().text, CpText("패치 다운로드중... 100% (39.1 KB / 39.1 KB)"));
  EXPECT_EQ(o.progress.back().gauge, 75);

  // Without a length: percent 0, no sizes, no time.
  server.Route("/p", Answer(200, Body(40000), -2));
  o = Download(server.Url("/p"), server.CaFile());
  ASSERT_TRUE(o.ok);
  // Skips the opening line, which shows sizes even here, and the final one. Writing i + 1 < size()
  // avoids the unsigned wrap that size() - 1 would have on an empty list.
  for (size_t i = 1; i + 1 < o.progress.size(); ++i) EXPECT_EQ(o.progress[i].text, CpText("패치 다운로드중... 0%"));
}

TEST(PatchDownloadTest, TheLoopKeepsTurningWhileBytesArrive) {
  HttpsTestServer server;
  ASSERT_TRUE(server.Ok());
  // 20000 bytes in writes of 2000 make ten writes, and so the nine pauses counted below.
  HttpsAnswer slow = Answer(200, Body(20000), -1, false, "", 2000);
  slow.pauseMs = 60;
  server.Route("/slow", slow);
  test_support::ScratchProgramFolder dir("patch_download_live");
  platform::EventLoop loop;
  int ticks = 0, ticksWhileRunning = 0;
  // The download and the timer share one loop, so a transfer that blocked it would also keep the
  // timer from firing.
  TPatchDownload download(loop);
  download.CaFile = server.CaFile();
  bool done = false, ok = false;
  download.OnDone = [&](bool result) {
    done = true;
    ok = result;
  };
  loop.AddTimer(10, [&] {
    ++ticks;
    // Only ticks during the transfer count; those before or after it would prove nothing about
    // blocking.
    if (download.Running()) ++ticksWhileRunning;
  });
  ASSERT_TRUE(download.Start(server.Url("/slow"), (dir.Path() / "patch.zip").string()));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  loop.RunUntil([&] { return done || std::chrono::steady_clock::now() > until; });
  EXPECT_TRUE(ok);
  // Nine pauses of 60 ms: the 10 ms timer ran all along.
  EXPECT_GE(ticksWhileRunning, 20);
}

TEST(PatchDownloadTest, ProgressText) {
  struct Row {
    int64_t received, expected, elapsedMs;
    const char* text;
    int gauge;
  };
  // The time left is the elapsed time scaled by what remains: 3000 ms for 1 of 3 bytes gives 3000
  // * 2 / 1, or 6 seconds. The gauge fits 20 plus 55 hundredths of the percent, rounded down: 50
  // gives 47.5 and so 47, 33 gives 38. An expected size of 0 means unknown, which drops the sizes
  // and the time and keeps the percent at 0.
  const Row rows[] = {
      {512, 1024, 500, "패치 다운로드중... 50% (512 B / 1.0 KB)", 47},   // under a second: no time
      {512, 1024, 4000, "패치 다운로드중... 50% (512 B / 1.0 KB) 약 4초 남음", 47},
      {1, 3, 3000, "패치 다운로드중... 33% (1 B / 3 B) 약 6초 남음", 38},
      {2048, 2048, 9000, "패치 다운로드중... 100% (2.0 KB / 2.0 KB)", 75},
      {5000, 0, 9000, "패치 다운로드중... 0%", 20},
      {9000, 1000, 9000, "패치 다운로드중... 100% (8.8 KB / 1000 B)", 75},  // at most 100
  };
  for (const Row& r : rows) {
    TDownloadProgress p = DownloadProgress(r.received, r.expected, r.elapsedMs);
    // The texts are compared in the game's code page, and converted back to UTF-8 only to be
    // readable in a failure message.
    EXPECT_EQ(p.text, CpText(r.text)) << platform::ToUtf8(p.text);
    EXPECT_EQ(p.gauge, r.gauge) << r.text;
  }
}

TEST(PatchDownloadTest, FormatByteSize) {
  EXPECT_EQ(FormatByteSize(1023), "1023 B");
  EXPECT_EQ(FormatByteSize(1024), "1.0 KB");
  EXPECT_EQ(FormatByteSize(1536), "1.5 KB");
  // The unit is chosen from the byte count before rounding. One byte short of a megabyte is still
  // KB, and 1023.999 then rounds to 1024.0.
  EXPECT_EQ(FormatByteSize(1048575), "1024.0 KB");
  EXPECT_EQ(FormatByteSize(1048576), "1.0 MB");
}

}  // namespace
