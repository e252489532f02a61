// The item table: the build's rows make exactly the bar, registry and saved record the
// game had before items came from data; rows that are not sound are reported and left
// out; an unknown handler costs its item, not the game; families plug in by name; the
// guns wear their art's points.
#include <algorithm>
#include <fstream>
#include <map>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "game/items/ItemFixture.h"
#include "game/items/explosives/AirStrike.h"
#include "game/items/explosives/Candy.h"
#include "game/items/explosives/F1Grenade.h"
#include "game/items/explosives/Landmine.h"
#include "game/items/explosives/WiredBomb.h"
#include "game/items/firearms/GunRaid.h"
#include "game/items/firearms/RackHandler.h"
#include "game/items/firearms/ShootableObjHandler.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/framework/Throwable.h"
#include "game/items/melee/Katana.h"
#include "game/items/melee/Mace.h"
#include "game/items/melee/Mjolnir.h"
#include "game/items/melee/NailedBat.h"
#include "game/items/melee/Nunchaku.h"
#include "game/items/melee/Sickle.h"
#include "game/items/magic/BookOfTheDarkArt.h"
#include "game/items/magic/VodooDoll.h"
#include "game/items/saws/AutoBuzzsaw.h"
#include "game/items/saws/Buzzsaw.h"
#include "game/items/saws/MovingSaw.h"
#include "game/items/magic/Dragon.h"
#include "game/items/magic/OrbitalKinetic.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

// One row of the expected bar. Its place in kBar matters as much as its values, because index i is
// matched against the table's items, the booted registry and the saved record alike. Adding,
// removing or moving an item in the build means changing kBar at the same place.
struct Expected {
  const char* id;
  const char* tab;
  const char* icon;
  // A type_index, because a std::type_info cannot be copied into a row. It is compared for
  // equality, so a class derived from the one named here does not match.
  std::type_index handler;
};

// The build's bar: ids, tabs, order, icons and handler classes (the guns, the rack and the
// candy as they were before the table, then each family's rows as they landed).
const Expected kBar[] = {
    {"ak47", "gun", "art/items/guns/icon_ak47.svg", typeid(AK47Handler)},
    {"m16", "gun", "art/items/firearms/icon_m16.svg", typeid(M16Handler)},
    {"thompson", "gun", "art/items/firearms/icon_thompson.svg", typeid(ThompsonHandler)},
    {"machine_gun", "gun", "art/items/firearms/icon_machine_gun.svg", typeid(MachineGunHandler)},
    {"beretta", "gun", "art/items/guns/icon_beretta.svg", typeid(BerettaHandler)},
    {"musket", "gun", "art/items/guns/icon_musket.svg", typeid(ShootableObjHandler)},
    {"gun_raid", "gun", "art/items/guns/icon_gun_raid.svg", typeid(GunRaidHandler)},
    {"rack", "gun", "art/items/guns/icon_rack.svg", typeid(RackHandler)},
    {"katana", "cold", "art/items/melee/icon_katana.svg", typeid(KatanaHandler)},
    {"sickle", "cold", "art/items/melee/icon_sickle.svg", typeid(SickleHandler)},
    {"mace", "cold", "art/items/melee/icon_mace.svg", typeid(MaceHandler)},
    {"nailed_bat", "cold", "art/items/melee/icon_nailed_bat.svg", typeid(NailedBatHandler)},
    {"nunchaku", "cold", "art/items/melee/icon_nunchaku.svg", typeid(NunchakuHandler)},
    {"war_hammer", "cold", "art/items/melee/icon_war_hammer.svg", typeid(MjolnirHandler)},
    {"buzzsaw", "cold", "art/items/saws/icon_buzzsaw.svg", typeid(BuzzsawHandler)},
    {"auto_buzzsaw", "cold", "art/items/saws/icon_auto_buzzsaw.svg", typeid(AutoBuzzsawHandler)},
    {"moving_saw", "cold", "art/items/saws/icon_moving_saw.svg", typeid(MovingSawHandler)},
    {"candy", "stuff", "art/items/hazards/icon_candy.svg", typeid(CandyHandler)},
    {"voodoo_doll", "stuff", "art/items/magic/icon_voodoo_doll.svg", typeid(VodooDollHandler)},
    {"book", "stuff", "art/items/magic/icon_book.svg", typeid(BookOfTheDarkArtHandler)},
    {"dragon", "stuff", "art/items/magic/icon_dragon.svg", typeid(DragonHandler)},
    {"orbital_kinetic", "stuff", "art/items/magic/icon_orbital_kinetic.svg", typeid(OrbitalKineticHandler)},
    {"dynamite", "boom", "art/items/explosives/icon_dynamite.svg", typeid(PlaceableObjHandler)},
    {"f1_grenade", "boom", "art/items/explosives/icon_f1_grenade.svg", typeid(F1GrenadeHandler)},
    {"landmine", "boom", "art/items/explosives/icon_landmine.svg", typeid(LandmineHandler)},
    {"sticky_mine", "boom", "art/items/explosives/icon_sticky_mine.svg", typeid(PlaceableObjHandler)},
    {"nuclear_bomb", "boom", "art/items/explosives/icon_nuclear_bomb.svg", typeid(PlaceableObjHandler)},
    {"wired_bomb", "boom", "art/items/explosives/icon_wired_bomb.svg", typeid(WiredBombHandler)},
    {"bomber", "boom", "art/items/explosives/icon_bomber.svg", typeid(BomberHandler)},
    {"air_fighter", "boom", "art/items/explosives/icon_air_fighter.svg", typeid(BomberHandler)},
};

// Collects the ids in the order the search under the page's content yields them, without sorting.
// The comparisons that use it therefore check the order of the buttons as well as which ones
// exist.
std::vector<std::string> ButtonIds(ScrollView* page) {
  std::vector<std::string> ids;
  for (ButtonItem* b : page->content->GetComponentsInChildren<ButtonItem>(true)) ids.push_back(b->id);
  return ids;
}

// Parses with exceptions turned off: a missing or malformed file gives a discarded value instead
// of a throw. Callers must check is_object() before they index the result.
nlohmann::json Manifest(const char* file) {
  std::ifstream in(Audio::ResolveAsset(file));
  return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

// Follows the same rows through each stage: tabs and entries straight from the table, then, after
// one boot, the handlers in the registry, the ids in the saved record and the buttons on each
// page.
TEST_F(ItemGameTest, TheTableMakesTodaysBarRegistryAndRecord) {
  const ItemTable& table = ItemTable::Build();
  std::vector<std::string> tabs;
  for (const ItemTab& t : table.Tabs()) tabs.push_back(t.name);
  EXPECT_EQ(tabs, (std::vector<std::string>{"gun", "cold", "stuff", "boom"}));
  for (const ItemTab& t : table.Tabs()) EXPECT_TRUE(std::ifstream(Audio::ResolveAsset(t.icon))) << t.icon;

  std::vector<StuffEntry> items = StuffCatalog::Items();
  // Asserted, not just expected, because the loop below indexes kBar up to items.size(). A longer
  // list would read past the end of the array.
  ASSERT_EQ(items.size(), std::size(kBar)) << "every row's handler is registered";
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].id, kBar[i].id) << i;
    EXPECT_EQ(items[i].tab, kBar[i].tab) << kBar[i].id;
    EXPECT_EQ(items[i].icon, kBar[i].icon) << kBar[i].id;
    EXPECT_TRUE(std::ifstream(Audio::ResolveAsset(items[i].icon))) << items[i].icon;
  }

  // Cleared just before the boot so that the two log checks below see what is logged from here on.
  // The same item list that was compared above is the one booted.
  Log::Clear();
  Boot(items);
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "item ")) << "the build's rows read cleanly";
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "item ")) << "the build's rows read cleanly";
  ASSERT_EQ(registry()->stuffs.size(), std::size(kBar));
  std::vector<std::string> record;
  for (const GameItemData& e : registry()->dataManager->GetStuffsData()) record.push_back(e.id);
  for (size_t i = 0; i < std::size(kBar); ++i) {
    StuffHandler* h = registry()->stuffs[i].Get();
    // Has to stop the test on null: the lines below call through h, and typeid of a dereferenced
    // null pointer throws.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->id, kBar[i].id);
    // typeid on the dereferenced pointer gives the object's most derived class, not StuffHandler.
    // The musket, for example, must be a plain ShootableObjHandler and no subclass of it.
    EXPECT_EQ(std::type_index(typeid(*h)), kBar[i].handler) << kBar[i].id << " keeps its handler class";
    EXPECT_EQ(h->UnlockType(), UnlockType::Free) << kBar[i].id;
    // Guards record[i] on the next line: a record shorter than kBar fails here instead of being
    // read out of range.
    ASSERT_LT(i, record.size());
    EXPECT_EQ(record[i], kBar[i].id) << "the saved record lists the items in the same order";
  }
  // No button has been tapped yet, so the current item is the one chosen at boot, which is
  // expected to be the first row of the first tab.
  EXPECT_EQ(registry()->CurrentStuffId(), "ak47");
  // Each page must hold the kBar rows of its own tab in the same relative order, so these four
  // lists together name all thirty rows once.
  EXPECT_EQ(ButtonIds(ui()->ScrollViewOf("gun")),
            (std::vector<std::string>{"ak47", "m16", "thompson", "machine_gun", "beretta", "musket", "gun_raid", "rack"}));
  EXPECT_EQ(ButtonIds(ui()->ScrollViewOf("stuff")),
            (std::vector<std::string>{"candy", "voodoo_doll", "book", "dragon", "orbital_kinetic"}));
  EXPECT_EQ(ButtonIds(ui()->ScrollViewOf("cold")),
            (std::vector<std::string>{"katana", "sickle", "mace", "nailed_bat", "nunchaku", "war_hammer", "buzzsaw",
                                      "auto_buzzsaw", "moving_saw"}));
  EXPECT_EQ(ButtonIds(ui()->ScrollViewOf("boom")),
            (std::vector<std::string>{"dynamite", "f1_grenade", "landmine", "sticky_mine", "nuclear_bomb",
                                      "wired_bomb", "bomber", "air_fighter"}));
  EXPECT_EQ(ui()->tabGroup->tabs.size(), 4u);
}

TEST(ItemTable, RowsThatAreNotSoundAreReportedAndLeftOutAndTheRestKeepTheirPlaces) {
  Log::Clear();
  // Nine entries go in and five come out. Dropped are the row with no id, x on the unknown tab
  // cold, the second a, and the bare string. Rows d and e each have a faulty or absent field but
  // stay, with defaults in its place.
  ItemTable t = ItemTable::Parse(R"({
    "tabs": [{"name": "gun", "icon": "ui/tab_guns.svg"}, {"name": "boom"}, {"name": "gun"}],
    "items": [
      {"id": "c", "tab": "boom", "place": 1, "handler": "H"},
      {"id": "b", "tab": "gun", "place": 2, "handler": "H", "icon": "items/b.svg"},
      {"id": "a", "tab": "gun", "place": 1, "handler": "H", "adsRequired": 3},
      {"tab": "gun", "place": 3, "handler": "H"},
      {"id": "x", "tab": "cold", "place": 1, "handler": "H"},
      {"id": "a", "tab": "boom", "place": 2, "handler": "H"},
      {"id": "d", "tab": "gun", "handler": "H"},
      {"id": "e", "tab": "gun", "place": 3, "handler": "H", "adsRequired": -1, "tuning": [1]},
      "not a row"
    ]})",
                                 "test table");
  ASSERT_EQ(t.Tabs().size(), 2u) << "a tab named twice is left out";
  // Icon paths in the table are relative to the art folder, so "ui/tab_guns.svg" gains the "art/"
  // prefix. The second gun tab has no icon, so this also shows that the first one was kept.
  EXPECT_EQ(t.Tabs()[0].icon, "art/ui/tab_guns.svg");
  std::vector<std::string> order;
  for (const ItemRow& r : t.Rows()) order.push_back(r.id);
  // The order of the tabs outranks both place and the order in the text: c is written first with
  // place 1, yet comes last because boom follows gun. Within gun the places 1, 2, 3 give a, b, e,
  // and then d.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "e", "d", "c"}))
      << "tab by tab, by place; a row without a place goes last on its tab";
  EXPECT_EQ(t.Find("a")->adsRequired, 3);
  // The two rows called a sit on different tabs, so ids must be unique across the whole table and
  // not only within a tab.
  EXPECT_EQ(t.Find("a")->tab, "gun") << "the first row of an id stays";
  EXPECT_EQ(t.Find("b")->icon, "art/items/b.svg");
  // A bad field costs only itself: the -1 becomes 0 and the array given as tuning becomes empty,
  // while row e keeps its place.
  EXPECT_EQ(t.Find("e")->adsRequired, 0);
  EXPECT_TRUE(t.Find("e")->tuning.empty());
  EXPECT_EQ(t.Find("x"), nullptr) << "a row on a tab the table does not have";
  // Matches fragments of the messages, one for each kind of fault, so the wording around them may
  // change but these words may not.
  for (const char* said : {"without an id", "names no tab", "listed twice", "has no place", "adsRequired",
                           "tuning that is not an object"})
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, said)) << said;

  // Covers empty text, broken JSON, a root that is not an object, and a sound object with no
  // items. Each must give a table without rows, and an exception from Parse would fail the test.
  for (const char* text : {"", "not json", "[1, 2]", R"({"tabs": []})"}) {
    ItemTable bad = ItemTable::Parse(text, "bad table");
    EXPECT_TRUE(bad.Rows().empty()) << text;
  }
}

TEST(ItemTable, TuningIsReadByTypeAndAWrongTypeFallsBackWithAReport) {
  ItemRow row;
  // The row is built by hand, without a table. The id is needed because the reports checked at the
  // end name the item as well as the tuning key.
  row.id = "gun";
  row.tuning = nlohmann::ordered_json::parse(
      R"({"rate": 12.5, "limit": 2, "loud": true, "art": "items/a.svg", "fire": "gun/a.ogg",
          "hits": ["gun/h1.ogg", "gun/h2.ogg", 3], "one": "gun/h.ogg", "bad": "many"})");
  Log::Clear();
  EXPECT_FLOAT_EQ(row.Float("rate", 1), 12.5f);
  EXPECT_FLOAT_EQ(row.Float("limit", 1), 2.0f) << "a whole number is a number";
  EXPECT_EQ(row.Int("limit", 0), 2);
  EXPECT_TRUE(row.Bool("loud", false));
  EXPECT_EQ(row.Art("art"), "art/items/a.svg");
  EXPECT_EQ(row.Sound("fire"), "sounds/gun/a.ogg");
  // The list holds three entries; the number 3 is skipped and the two sounds around it survive, so
  // one bad entry does not cost the whole list.
  EXPECT_EQ(row.Sounds("hits"), (std::vector<std::string>{"sounds/gun/h1.ogg", "sounds/gun/h2.ogg"}));
  EXPECT_EQ(row.Sounds("one"), (std::vector<std::string>{"sounds/gun/h.ogg"}));
  // Must stay ahead of the Int("rate", 4) call below. Up to here rate has been read only as a
  // float, which fits; that later read is what logs a complaint about it.
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "tuning \"rate\""));
  EXPECT_EQ(row.Int("missing", 7), 7);
  EXPECT_EQ(row.Art("missing"), "");
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "missing")) << "a missing value is the default, silently";
  // The fallback 4 is returned, not 12: a fraction is refused rather than cut down to a whole
  // number.
  EXPECT_EQ(row.Int("rate", 4), 4) << "12.5 is no whole number";
  EXPECT_FLOAT_EQ(row.Float("bad", 0.5f), 0.5f);
  EXPECT_TRUE(row.Sounds("bad").size() == 1) << "a text is a list of one";
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "item gun: tuning \"rate\" is not a whole number"));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "item gun: tuning \"bad\" is not a number"));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"hits\" holds something other than a sound"));
}

namespace {
// A family of this test program, registered the way every family registers.
class LampHandler : public ItemTesting::TapSpawner {
 public:
  // Starts at 0 so that the values tell cases apart: 0 means the setup never ran, 1 that the row
  // gave no glow, and 3 that the row's own number was read.
  float glow = 0;
};
// Ties each name a row may use to code: the handler class with a function that fills it from its
// row, and a template under the key "Lamp", which differs from the template's own name,
// "TestBall".
void RegisterLamps(ItemRegistry& r) {
  r.Handler<LampHandler>("LampHandler", [](LampHandler& h, const ItemRow& row) { h.glow = row.Float("glow", 1); });
  r.Template("Lamp", &ItemTesting::BallTemplate);
}
// Nothing refers to this object by name; constructing it at namespace scope is what makes the
// family known to the registry.
const ItemFamily kLamps("test lamps", &RegisterLamps);
}  // namespace

TEST_F(ItemGameTest, AFamilyPlugsInByNameAndAnUnknownHandlerCostsOnlyItsItem) {
  ItemRegistry& r = ItemRegistry::Instance();
  EXPECT_NE(std::find(r.Families().begin(), r.Families().end(), "test lamps"), r.Families().end());
  for (const char* family : {"firearms", "explosives", "toys", "framework"})
    EXPECT_NE(std::find(r.Families().begin(), r.Families().end(), family), r.Families().end()) << family;
  Log::Clear();
  // Claims a taken name with a different class. Besides the error, the first registration must
  // win: the cast to LampHandler after the boot would give null if TapSpawner had replaced it.
  r.Handler<ItemTesting::TapSpawner>("LampHandler");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "LampHandler is registered twice"));
  EXPECT_FALSE(r.FindTemplate("NoSuchTemplate"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"NoSuchTemplate\""));
  EXPECT_EQ(r.FindTemplate("Lamp").Name(), "TestBall");

  // The gun tab comes first, so ghost_gun is the first row read. It yields no entry, which leaves
  // lamp at index 0 and thrown_lamp at index 1 of the registry.
  ItemTable t = ItemTable::Parse(R"({"tabs": [{"name": "gun"}, {"name": "stuff"}], "items": [
      {"id": "lamp", "tab": "stuff", "place": 1, "handler": "LampHandler", "adsRequired": 2, "tuning": {"glow": 3}},
      {"id": "ghost_gun", "tab": "gun", "place": 1, "handler": "NoSuchHandler"},
      {"id": "thrown_lamp", "tab": "stuff", "place": 2, "handler": "ThrowableObjHandler", "tuning": {"template": "Lamp"}}
    ]})",
                                 "test table");
  std::vector<StuffEntry> items;
  // Cleared after the parse, so the ghost_gun error checked below has to come from
  // StuffCatalog::Entry. An unknown handler is found when the entry is made.
  Log::Clear();
  for (const ItemRow& row : t.Rows())
    if (auto e = StuffCatalog::Entry(row)) items.push_back(*e);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "item ghost_gun: no item family registers the handler \"NoSuchHandler\""));
  ASSERT_EQ(items.size(), 2u);
  Boot(items);
  EXPECT_EQ(ButtonIds(ui()->ScrollViewOf("stuff")), (std::vector<std::string>{"lamp", "thrown_lamp"}));
  EXPECT_TRUE(ButtonIds(ui()->ScrollViewOf("gun")).empty());
  auto* lamp = dynamic_cast<LampHandler*>(registry()->stuffs[0].Get());
  ASSERT_NE(lamp, nullptr);
  EXPECT_FLOAT_EQ(lamp->glow, 3) << "the handler is set up from its row";
  // The row states only adsRequired 2; the unlock type follows from that number.
  EXPECT_EQ(lamp->UnlockType(), UnlockType::Ads);
  EXPECT_EQ(lamp->AdsRequired(), 2);
  auto* thrown = dynamic_cast<ThrowableObjHandler*>(registry()->stuffs[1].Get());
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->throwablePrefab.Name(), "TestBall") << "the generic handler throws the template its row names";
}

// Each gun's muzzle and ejection port sit where its art's points say (from the grip),
// read from the manifests independently of the game's reader.
TEST_F(ItemGameTest, EveryGunWearsItsArtsPoints) {
  // Keyed by the path with "art/" in front, the form in which row.Art returns it, so the lookup
  // below needs no conversion.
  std::map<std::string, nlohmann::json> sprites;
  for (const char* file : {"art/manifest.json", "art/items_manifest.json"}) {
    nlohmann::json m = Manifest(file);
    ASSERT_TRUE(m.is_object()) << file;
    for (const auto& s : m["sprites"]) sprites["art/" + s["path"].get<std::string>()] = s;
  }
  Boot(StuffCatalog::Items());
  int guns = 0;
  for (auto& ref : registry()->stuffs) {
    auto* handler = dynamic_cast<ShootableObjHandler*>(ref.Get());
    if (!handler) continue;
    ++guns;
    const ItemRow& row = *ItemTable::Build().Find(handler->id);
    // Indexing the map with an unknown path inserts a null value. contains() is false on null, so
    // a gun whose art is in neither manifest fails the next assertion by name.
    const nlohmann::json& art = sprites[row.Art("art")];
    ASSERT_TRUE(art.contains("points")) << row.id;
    GameObject* g = Pool::Spawn(handler->gunPrefab, {0, 0, 0});
    ASSERT_NE(g, nullptr) << row.id;
    // A point the art does not list reads as the zero vector, so art without a grip is measured
    // from its pixel origin.
    auto px = [&](const char* name) {
      const auto& points = art["points"];
      if (!points.contains(name)) return Vector3{0, 0, 0};
      return Vector3{points[name][0].get<float>(), points[name][1].get<float>(), 0};
    };
    // Turns art pixels into an offset from the grip at 100 pixels to a unit, with no flip of y. A
    // grip at (40, 30) and a muzzle at (190, 50) give (1.5, 0.2).
    auto point = [&](const char* name) { return (px(name) - px("grip")) * 0.01f; };
    Transform* body = g->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(Vector3::Distance(body->Find("Muzzle")->LocalPosition(), point("muzzle")), 0, 1e-5f) << row.id;
    Transform* port = body->Find("Ejection");
    // Checked both ways: a port without a point in the art fails just as a point without a port
    // does.
    EXPECT_EQ(port != nullptr, art["points"].contains("ejection")) << row.id << ": casings only from a port";
    if (port) {
      EXPECT_NEAR(Vector3::Distance(port->LocalPosition(), point("ejection")), 0, 1e-5f) << row.id;
    }
    Pool::Despawn(g);
  }
  // The cast, not the tab, decides what counts as a gun here, so six are expected although the gun
  // tab has eight rows. The exact count also keeps the loop from passing with nothing checked.
  EXPECT_EQ(guns, 6);
}
