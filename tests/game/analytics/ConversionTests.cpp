// The conversion-data lookup through the engine's web client, answered by a test
// double: what is sent, what is kept and reported, and that the endpoint's access key
// never reaches the log or the sink.
#include <nlohmann/json.hpp>

#include "engine/services/Device.h"
#include "engine/services/Prefs.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/AppsFlyerManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/TrackingManager.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;
using Json = nlohmann::ordered_json;

namespace {

// Distinctive enough to be searched for in the log and the sink, and made only of letters and
// digits, so neither a URL nor a JSON dump would escape it.
const char* const kKey = "K3yK3yK3yK3yK3yK3y20";

// Keeps each request for inspection and answers all of them from the same two fields, which a test
// sets before Launch.
class AnsweringClient : public IWebClient {
 public:
  struct Request {
    std::string url, body;
  };
  bool ok = true;
  std::string answer;
  std::vector<Request> requests;
  void Post(const std::string& url, const std::string& body, Callback done) override {
    requests.push_back({url, body});
    // Answers a frame later, as a network reply would come after Post has returned. The fields ok
    // and answer are read when the callback runs, not when the request is made, and the client has
    // to live until then.
    Device::RunNextFrame([this, done] { done(ok, ok ? 200 : 0, answer); });
  }
  // Goes through Post with no body, so an empty request list rules out both kinds of request.
  void Get(const std::string& url, Callback done) override { Post(url, "", std::move(done)); }
};

}  // namespace

class ConversionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A new client for every SetUp, so tests that loop over cases start each one with no recorded
    // requests.
    client = std::make_shared<AnsweringClient>();
    Device::SetWebClient(client);
    FirebaseManager::settings.conversionAccessKey = kKey;
    FirebaseManager::settings.conversionEndpoint = "https://conversion.thumperoo.example/v1/{key}/install";
  }
  // The three services as the project container makes them, run until the lookup is over.
  void Launch() {
    // Marked before the services exist, so Properties sees everything this launch writes and
    // nothing from an earlier one.
    firstLine = AnalyticsSink::Lines().size();
    services = {GameObject::Create("tracking"), GameObject::Create("fb"), GameObject::Create("af")};
    services[0]->AddComponent<TrackingManager>();
    services[1]->AddComponent<FirebaseManager>();
    services[2]->AddComponent<AppsFlyerManager>();
    Frames(10);
  }
  // The services go and the store is read again from its file, as on a new launch.
  void Relaunch() {
    // The client stays in place, so the requests of both launches add up unless a test clears them
    // in between.
    for (GameObject* g : services) Object::Destroy(g);
    Frames(1);
    Restart();
    Launch();
  }
  // The user properties set since the last launch.
  std::map<std::string, std::string> Properties() const {
    std::map<std::string, std::string> out;
    const auto& lines = AnalyticsSink::Lines();
    // A property set twice keeps its later value, since the lines are read in order.
    for (size_t i = firstLine; i < lines.size(); ++i)
      if (lines[i].contains("user_property")) out[lines[i]["user_property"]] = lines[i]["value"];
    return out;
  }
  std::vector<GameObject*> services;
  size_t firstLine = 0;
  // Covers the lines of all launches, not only the last, and dumps each sink line whole so that a
  // key inside any field or name is found.
  static bool KeyLeaked() {
    for (auto& l : Log::Lines())
      if (l.text.find(kKey) != std::string::npos) return true;
    for (auto& l : AnalyticsSink::Lines())
      if (l.dump().find(kKey) != std::string::npos) return true;
    return false;
  }
  std::shared_ptr<AnsweringClient> client;
};

TEST_F(ConversionTest, AnAnswerIsKeptSanitizedAndReportedAndTheRequestCarriesTheInstall) {
  // The campaign is 99 letters plus one letter of two bytes, 101 bytes in all. The 99 that are
  // stored show that the last letter is dropped whole, not split in half. The site id is a number
  // on purpose, and the last field is one the lookup does not know.
  client->answer = Json{{"mediasource", "  social\tads  "},
                        {"campaign", std::string(99, 'c') + "\xC3\xA9"},
                        {"afsiteid", 42},
                        {"afcostvalue", "0.25"},
                        {"extra", "ignored"}}
                       .dump();
  Launch();
  ASSERT_EQ(client->requests.size(), 1u);
  EXPECT_EQ(client->requests[0].url, std::string("https://conversion.thumperoo.example/v1/") + kKey + "/install");
  auto* af = FindObjectOfType<AppsFlyerManager>();
  // Compared as text, and ordered_json keeps insertion order, so the order of the three fields
  // matters here too.
  EXPECT_EQ(client->requests[0].body, Json({{"fromclient", "yes"},
                                             {"bundle_id", Device::AppIdentifier()},
                                             {"appsflyer_id", af->GetAppsFlyerId()}})
                                          .dump());
  EXPECT_EQ(Prefs::GetString(FirebaseManager::KEY_MEDIA_SOURCE), "socialads") << "control characters and outer spaces go";
  EXPECT_EQ(Prefs::GetString(FirebaseManager::KEY_CAMPAIGN), std::string(99, 'c')) << "cut, never inside a character";
  EXPECT_FALSE(Prefs::HasKey(FirebaseManager::KEY_SITE)) << "not a string: not taken";
  EXPECT_EQ(Prefs::GetString(FirebaseManager::KEY_CPI), "0.25");
  auto props = Properties();
  EXPECT_EQ(props["target_media_source"], "socialads");
  EXPECT_EQ(props["target_cpi"], "0.25");
  // Uses count, because operator[] on a map would add the missing name with an empty value.
  EXPECT_EQ(props.count("target_site_id"), 0u);
  EXPECT_EQ(props["target_user"], "non-organic");
  EXPECT_EQ(props.count("device_model"), 1u);
  EXPECT_FALSE(KeyLeaked());

  // The next launch has its values: it reports them without asking again.
  client->requests.clear();
  Relaunch();
  EXPECT_TRUE(client->requests.empty());
  EXPECT_EQ(Properties()["target_media_source"], "socialads");
}

TEST_F(ConversionTest, AnAnswerWithNothingToKeepStoresNothingAndReportsNoCampaign) {
  // Each answer fails at a different point: a bare word, blanks, an array at the top, a value that
  // is an object, text that is no JSON, and a field with nothing in it.
  const char* answers[] = {"na", "   ", "[\"mediasource\"]", "{\"mediasource\": {\"a\": [1]}}", "not json",
                           "{\"mediasource\": \"\"}"};
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    TearDown();
    SetUp();
    client->answer = answer;
    Launch();
    EXPECT_EQ(client->requests.size(), 1u);
    EXPECT_FALSE(Prefs::HasKey(FirebaseManager::KEY_MEDIA_SOURCE));
    // Without a stored media source the install must not be reported as coming from a campaign.
    EXPECT_EQ(Properties().count("target_user"), 0u);
  }
}

TEST_F(ConversionTest, AFailedRequestIsLoggedWithoutItsKeyAndTriedAgainNextLaunch) {
  client->ok = false;
  // The error text repeats the full address, key included, so the key must be taken out before the
  // text is logged.
  client->answer = std::string("could not reach https://conversion.thumperoo.example/v1/") + kKey + "/install";
  Launch();
  EXPECT_TRUE(Log::Contains("Error====>could not reach"));
  EXPECT_FALSE(KeyLeaked());
  EXPECT_FALSE(Prefs::HasKey(FirebaseManager::KEY_MEDIA_SOURCE));
  Relaunch();
  // One request from each launch: the failure stored nothing, so the second launch asks again.
  EXPECT_EQ(client->requests.size(), 2u);
}

TEST_F(ConversionTest, TheKeyGoesOnlyToAnHttpsEndpointAndOnlyWhenItIsOne) {
  struct Case {
    const char* endpoint;
    const char* key;
  };
  // The first three rows spoil the endpoint (plain http, no scheme, no place for the key) and keep
  // a good key. The others keep a good endpoint and spoil the key; the one with punctuation has
  // the same 20 characters in length as kKey, so its characters alone rule it out.
  const Case cases[] = {
      {"http://conversion.thumperoo.example/v1/{key}/install", kKey},
      {"conversion.thumperoo.example/{key}", kKey},
      {"https://conversion.thumperoo.example/v1/install", kKey},
      {"https://conversion.thumperoo.example/v1/{key}/install", "short"},
      {"https://conversion.thumperoo.example/v1/{key}/install", "K3y/K3y?K3yK3yK3y..."},
      {"https://conversion.thumperoo.example/v1/{key}/install", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint + std::string(" / ") + c.key);
    TearDown();
    SetUp();
    // Replaces the valid pair from SetUp, and must come before Launch, which creates the services
    // that use it.
    FirebaseManager::settings.conversionEndpoint = c.endpoint;
    FirebaseManager::settings.conversionAccessKey = c.key;
    Launch();
    EXPECT_TRUE(client->requests.empty());
    // A refusal has to leave a line in the log, so a lookup that never ran at all would not pass.
    EXPECT_TRUE(Log::Contains("Conversion lookup:"));
    EXPECT_FALSE(KeyLeaked());
  }
}
