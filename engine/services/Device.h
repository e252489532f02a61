#pragma once
// What the game asks of the device: vibration, model and app identity, screen size,
// reachability, opening a web address, and web requests. On a desktop or a server
// most of these are stand-ins that log what a phone would do.
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class IWebClient {
 public:
  // ok: a response with a 2xx status arrived. status: its HTTP status, 0 when no
  // response arrived. text: the response body, or why there is none. Always called on
  // the main thread, never from inside Post or Get.
  using Callback = std::function<void(bool ok, int status, const std::string& text)>;
  virtual ~IWebClient() = default;
  virtual void Post(const std::string& url, const std::string& jsonBody, Callback done) = 0;
  virtual void Get(const std::string& url, Callback done) = 0;
};

// The default client: no network. Every request fails on the next frame, with
// ok false, status 0 and the text "offline".
class OfflineWebClient final : public IWebClient {
 public:
  void Post(const std::string& url, const std::string& jsonBody, Callback done) override;
  void Get(const std::string& url, Callback done) override;
};

class Device {
 public:
  // Without a vibrator (desktop, headless) this logs "Vibrate N ms".
  static void Vibrate(int milliseconds);
  // The platform layer's vibrator; an empty function goes back to logging.
  static void SetVibrator(std::function<void(int milliseconds)> vibrator);

  static std::string DeviceModel();
  static std::string AppVersion();  // the project's version, "0.1.0"
  // A setting, "com.thumperoo.game" unless set.
  static std::string AppIdentifier();
  static void SetAppIdentifier(const std::string& identifier);

  static int ScreenWidth();
  static int ScreenHeight();
  static float ScreenDpi();

  // A setting, false unless set, so the game runs offline.
  static bool InternetReachable();
  static void SetInternetReachable(bool reachable);

  // Opens an http:// or https:// address in the desktop's browser (xdg-open, started
  // directly, never through a shell); any other address is refused with a warning.
  // Headless runs only log "OpenURL <url>". False when refused or not started.
  static bool OpenURL(const std::string& url);

  static IWebClient& WebClient();
  // Replaces the web client (tests, stand-ins, a real client); null restores the
  // offline one.
  static void SetWebClient(std::shared_ptr<IWebClient> client);

  // Runs fn at the start of the next frame (its input phase), on the main thread.
  // Clients use it to deliver their answers asynchronously.
  static void RunNextFrame(std::function<void()> fn);
};

}  // namespace Engine
