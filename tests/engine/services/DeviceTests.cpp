/*
 * Covers the device layer: opening addresses, web requests, vibration, and the settings that
 * describe the app and screen. Outcomes are read from the log or from callbacks, so nothing
 * outside the process has to respond. Web answers from the built-in client arrive when frames are
 * run, so those tests step frames between asking and checking. Replacements installed by a test
 * are undone with a null client or an application reset.
 */
#include "engine/services/Device.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineTest.h"

using namespace Engine;

namespace {

using DeviceTest = EngineTest;

TEST_F(DeviceTest, OnlyWebAddressesAreOpened) {
  Application::options.headless = true;
  // The upper-case entry shows that the scheme is matched without regard to case.
  for (const char* url : {"http://example.com", "https://example.com/a?b=c&d=e", "HTTPS://EXAMPLE.COM"}) {
    // Cleared for each address so that a match must come from this call and not from the one
    // before.
    Log::Clear();
    EXPECT_TRUE(Device::OpenURL(url)) << url;
    EXPECT_TRUE(Log::Contains(LogLevel::Info, std::string("OpenURL ") + url)) << url;
  }
  // Refused whether headless or not, so nothing is ever started for them.
  for (bool headless : {true, false}) {
    Application::options.headless = headless;
    // Includes near misses of the accepted form: one slash, no host, a leading space, and text
    // shaped like a command-line option.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "http:/x", "http://",
                            "", "--help", " https://example.com", "market://details?id=x"}) {
      Log::Clear();
      EXPECT_FALSE(Device::OpenURL(url)) << url;
      EXPECT_TRUE(Log::Contains(LogLevel::Warning, "OpenURL refused")) << url;
    }
  }
}

TEST_F(DeviceTest, OfflineClientFailsOnTheNextFrameOnTheMainThread) {
  // Thread and frame are captured inside the callback, since they cannot be worked out afterwards.
  struct Answer {
    bool ok;
    int status;
    std::string text;
    std::thread::id thread;
    int frame;
  };
  std::vector<Answer> answers;
  auto record = [&](bool ok, int status, const std::string& text) {
    answers.push_back({ok, status, text, std::this_thread::get_id(), Time::frameCount});
  };
  Device::WebClient().Get("https://example.com/config", record);
  Device::WebClient().Post("https://example.com/convert", R"({"a":1})", record);
  EXPECT_TRUE(answers.empty()) << "never from inside the request";
  Frames(1);
  ASSERT_EQ(answers.size(), 2u);
  for (auto& a : answers) {
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.text, "offline");
    EXPECT_EQ(a.thread, std::this_thread::get_id());
  }
  // A request made during a frame is answered on the following one.
  Application::AddHook(FramePhase::Routines, [&] {
    // The frame test limits this to a single request. It is made in frame 2, so the next check
    // still finds two answers, and the third arrives in frame 3.
    if (Time::frameCount == 2) Device::WebClient().Get("https://example.com", record);
  });
  Frames(1);
  EXPECT_EQ(answers.size(), 2u);
  Frames(1);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2].frame, 3);
  Frames(2);
  EXPECT_EQ(answers.size(), 3u) << "each answer comes once";
}

TEST_F(DeviceTest, WebClientCanBeReplacedAndRestored) {
  // Answers from inside the call, unlike the built-in client, so the status can be checked without
  // running a frame.
  struct StandIn : IWebClient {
    std::vector<std::string> seen;
    void Post(const std::string& url, const std::string& body, Callback done) override {
      seen.push_back("POST " + url + " " + body);
      done(true, 200, "{}");
    }
    void Get(const std::string& url, Callback done) override {
      seen.push_back("GET " + url);
      done(true, 200, "[]");
    }
  };
  // Shared ownership lets the test keep reading the seen list after handing the client over.
  auto standIn = std::make_shared<StandIn>();
  Device::SetWebClient(standIn);
  int status = 0;
  Device::WebClient().Post("https://x", "{\"k\":1}", [&](bool, int s, const std::string&) { status = s; });
  EXPECT_EQ(status, 200);
  EXPECT_EQ(standIn->seen, (std::vector<std::string>{"POST https://x {\"k\":1}"}));
  // Null brings the built-in offline client back, whose answer again needs a frame.
  Device::SetWebClient(nullptr);
  // Starts as true so that a false value afterwards can only have come from the callback.
  bool called = false, ok = true;
  Device::WebClient().Get("https://x", [&](bool k, int, const std::string&) { called = true, ok = k; });
  Frames(1);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
}

TEST_F(DeviceTest, SettingsAndStandIns) {
  Device::Vibrate(50);
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "Vibrate 50 ms"));
  int felt = 0;
  Device::SetVibrator([&](int ms) { felt = ms; });
  Device::Vibrate(20);
  EXPECT_EQ(felt, 20);
  // An installed vibrator takes the place of the log entry instead of adding to it.
  EXPECT_FALSE(Log::Contains("Vibrate 20 ms"));

  EXPECT_EQ(Device::AppVersion(), "0.1.0");
  EXPECT_FALSE(Device::DeviceModel().empty());
  EXPECT_EQ(Device::AppIdentifier(), "com.thumperoo.game");
  EXPECT_FALSE(Device::InternetReachable()) << "offline unless told otherwise";
  Device::SetAppIdentifier("com.example.other");
  Device::SetInternetReachable(true);
  // These are globals, so the old size is kept and put back for whatever runs next.
  const int w = Screen::width, h = Screen::height;
  Screen::width = 1920;
  Screen::height = 1080;
  EXPECT_EQ(Device::ScreenWidth(), 1920);
  EXPECT_EQ(Device::ScreenHeight(), 1080);
  Screen::width = w;
  Screen::height = h;

  // Also drops the vibrator, which holds a reference to a local of this test; the logged 5 ms
  // below shows the default is back.
  Application::ResetForTests();
  EXPECT_EQ(Device::AppIdentifier(), "com.thumperoo.game");
  EXPECT_FALSE(Device::InternetReachable());
  Device::Vibrate(5);
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "Vibrate 5 ms"));
}

}  // namespace
