/*
 * Tests the guard that allows one running window per folder. The first SingleInstance to Acquire
 * the folder holds it; a later one fails to Acquire with an empty error and uses Ask to send a
 * request, which the holder answers through the callback it passed to Serve. Serving happens on
 * the GLib default main context, so each test calls the blocking Ask on another thread and
 * iterates that context on the test thread until the reply arrives.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/window/SingleInstance.h"

namespace zorel::window {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern buffer holds the new folder's path.
    char pattern[] = "/tmp/zorel-instance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Asks on another thread while this one runs the main loop that serves.
  std::optional<std::string> AskServed(const SingleInstance& asker, const std::string& request) {
    // The reply comes only while this thread turns the main context, so the wait polls with a zero
    // timeout instead of blocking on the future.
    auto reply = std::async(std::launch::async, [&] { return asker.Ask(request, 3000); });
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
      g_main_context_iteration(nullptr, FALSE);
    return reply.get();
  }

  std::string folder;
};

TEST_F(SingleInstanceTest, TheSecondFindsTheFirstAndAsksIt) {
  SingleInstance first(folder);
  std::string error;
  ASSERT_TRUE(first.Acquire(error)) << error;
  std::vector<std::string> requests;
  first.Serve([&](const std::string& request) {
    requests.push_back(request);
    return request == "present" ? std::string("presented\n") : std::string("?\n");
  });

  SingleInstance second(folder);
  EXPECT_FALSE(second.Acquire(error));
  // A failed Acquire with an empty error means another instance holds the folder, not that
  // something went wrong.
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(AskServed(second, "present"), "presented\n");
  EXPECT_EQ(AskServed(second, "state"), "?\n");
  EXPECT_EQ(requests, (std::vector<std::string>{"present", "state"}));
}

TEST_F(SingleInstanceTest, AnInstanceThatEndedLeavesNothingThatBlocks) {
  {
    SingleInstance first(folder);
    std::string error;
    ASSERT_TRUE(first.Acquire(error));
  }
  // A socket file left behind as after a crash: the next start replaces it.
  std::ofstream(folder + "/ZorelControl.socket") << "stale";
  SingleInstance next(folder);
  std::string error;
  ASSERT_TRUE(next.Acquire(error)) << error;
  EXPECT_TRUE(error.empty()) << error;
  next.Serve([](const std::string&) { return std::string("here\n"); });
  SingleInstance asker(folder);
  EXPECT_EQ(AskServed(asker, "present"), "here\n");
}

TEST_F(SingleInstanceTest, AskingWhenNoneRunsGivesUp) {
  SingleInstance lone(folder);
  // With nothing serving the folder, Ask returns nullopt instead of a reply.
  EXPECT_EQ(lone.Ask("present", 100), std::nullopt);
}

// A query (the state dump) never takes the lock, so a window starting in the
// same instant is not turned away; it is answered once the window listens.
TEST_F(SingleInstanceTest, AQueryTakesNoLockAndReachesTheWindowOnceItListens) {
  SingleInstance query(folder);
  // Without waiting for a listener, the query gets nullopt at once while no window serves.
  EXPECT_EQ(query.Ask("state", 3000, /*waitForListener=*/false), std::nullopt);
  SingleInstance window(folder);
  std::string error;
  ASSERT_TRUE(window.Acquire(error)) << error;
  window.Serve([](const std::string& request) { return request + " shown\n"; });
  auto reply = std::async(std::launch::async,
                          [&] { return query.Ask("state", 3000, /*waitForListener=*/false); });
  while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(reply.get(), "state shown\n");
}

TEST_F(SingleInstanceTest, AnOverlongOrEndlessRequestIsDropped) {
  SingleInstance first(folder);
  std::string error;
  ASSERT_TRUE(first.Acquire(error));
  int handled = 0;
  first.Serve([&](const std::string&) {
    ++handled;
    return std::string("x\n");
  });
  SingleInstance asker(folder);
  // The connection gets an empty reply and the handler never runs for a request this long.
  EXPECT_EQ(AskServed(asker, std::string(1000, 'a')), "");
  EXPECT_EQ(handled, 0);
}

TEST_F(SingleInstanceTest, RuntimeFolderIsPreferredWhenItExists) {
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  // DefaultFolder takes XDG_RUNTIME_DIR when that folder exists and otherwise falls back to the
  // folder it is given.
  EXPECT_EQ(SingleInstance::DefaultFolder("/lib/root"), folder);
  setenv("XDG_RUNTIME_DIR", (folder + "/missing").c_str(), 1);
  EXPECT_EQ(SingleInstance::DefaultFolder("/lib/root"), "/lib/root");
  // Restores the variable as it was, so later tests see the same environment.
  if (old)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace zorel::window
