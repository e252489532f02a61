// Skins, ropes, rooms and the knock-out jingle in the real game scene.
#include <set>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/character/CharacterTest.h"
#include "game/character/KOScreen.h"
#include "game/character/PlonkoRope.h"
#include "game/character/PlonkoRoom.h"
#include "game/character/Skins.h"
#include "game/character/SkinsRooms.h"

using namespace Engine;
using namespace Thumperoo;

class SkinRoomTest : public CharacterTest {
 protected:
  // Gives an empty string for a missing renderer or sprite, so a bare slot fails a path comparison
  // instead of crashing.
  static std::string PathOf(const SpriteRenderer* r) { return r && r->sprite ? r->sprite->Path() : ""; }
  // A destroyed child can stay listed until the frame ends, so those already marked are not
  // counted.
  static int LiveChildren(Transform* t) {
    int n = 0;
    for (Transform* c : t->Children())
      if (!c->gameObject()->IsDestroyPending()) ++n;
    return n;
  }
};

TEST_F(SkinRoomTest, EverySkinDressesAllSixPiecesAndAMixUnlocksByAds) {
  const auto& defs = SkinDefs();
  ASSERT_GE(defs.size(), 6u);
  int free = 0, ads = 0, armoured = 0;
  for (const SkinDef& d : defs) {
    (d.adsRequired == 0 ? free : ads)++;
    armoured += d.armor;
  }
  EXPECT_GT(free, 0);
  EXPECT_GT(ads, 0);
  EXPECT_GE(armoured, 1);
  ASSERT_EQ(plonko->Parts().size(), 6u);
  for (const SkinDef& d : defs) {
    SCOPED_TRACE(d.id);
    plonko->ChangeBodySkin(d.id);
    for (auto& p : plonko->Parts()) {
      SpriteRenderer* shown = p->currentSkin.Get();
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->gameObject()->ActiveInHierarchy());
      // Position 0 means the path starts with the skin's folder. A sprite left over from another
      // skin would give a different position or none.
      EXPECT_EQ(PathOf(shown).find(d.folder), 0u) << PathOf(shown);
      EXPECT_NE(p->Wound(), nullptr) << "every skin shows wounds";
    }
    EXPECT_NE(Head()->currentSkin->GetComponentInChildren<PlonkoEmotionController>(true), nullptr)
        << "every head skin has its faces";
  }
}

TEST_F(SkinRoomTest, ASkinSwitchedInPlayShowsItsFaceAtOnce) {
  // From the settings panel, with the character idle: nothing else refreshes the face.
  for (const SkinDef& d : SkinDefs()) {
    SCOPED_TRACE(d.id);
    plonko->ChangeBodySkin(d.id);
    Frames(1);
    int shown = 0;
    // Adds one for each face shown, so both a blank head and two overlapping faces miss the
    // expected 1.
    for (auto* face : Head()->currentSkin->GetComponentsInChildren<PlonkoEmotion>(true)) shown += Shown(face->gameObject());
    EXPECT_EQ(shown, 1) << "one face, on the new head";
    EXPECT_EQ(plonko->Emotion(), Head()->currentSkin->GetComponentInChildren<PlonkoEmotionController>(true));
  }
}

TEST_F(SkinRoomTest, RopesFollowTheSkinAndAnUnknownIdFallsBackToTheFirstEntry) {
  PlonkoRope* ropes = plonko->Ropes();
  ASSERT_NE(ropes, nullptr);
  ASSERT_FALSE(ropes->anchors.empty());
  // Read before any switch, so this is the look of the skin the character starts with. The
  // fallback check at the end relies on that being the first entry.
  std::string first = PathOf(ropes->anchors[0].Get());
  plonko->ChangeBodySkin("clown");
  EXPECT_NE(PathOf(ropes->anchors[0].Get()).find("character/clown/rope_anchor"), std::string::npos);
  for (auto& a : ropes->anchors) EXPECT_EQ(PathOf(a.Get()), PathOf(ropes->anchors[0].Get()));
  ropes->ChangeRopeSkin("no such skin");
  EXPECT_EQ(PathOf(ropes->anchors[0].Get()), first);
}

TEST_F(SkinRoomTest, TheArmouredHeadTiltsItsHatAmongThreePosesOnHeadHitsOnly) {
  plonko->ChangeBodySkin("knight");
  auto* armor = Head()->currentSkin->GetComponent<SkinArmor>();
  // This pointer is used again after the change to the default skin, so a skin taken off must be
  // hidden and not destroyed.
  ASSERT_NE(armor, nullptr);
  ASSERT_TRUE(armor->hat);
  EXPECT_TRUE(armor->hat->ActiveInHierarchy());
  Frames(2);  // it listens from its first frame
  Transform* hat = armor->hat->transform();
  float before = hat->LocalEulerAngles().z;
  // Hits on another piece come first, while the hat's starting angle is known, to show that only
  // the head's own hits move it.
  for (int i = 0; i < 10; ++i) LeftHand()->GetDamage(1, DamageType::ByToy);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(hat->LocalEulerAngles().z, before) << "other pieces' hits leave it";
  std::set<int> poses;
  // Poses are picked at random, so many hits are needed to see all three. With even odds, 40 hits
  // would miss one about three times in ten million.
  for (int i = 0; i < 40; ++i) {
    Head()->GetDamage(1, DamageType::ByToy);
    Seconds(0.3f);
    float z = hat->LocalEulerAngles().z;
    // Angles above 180 are folded to negative ones, so 350 becomes -10, and rounding stops tiny
    // differences from counting as new poses.
    poses.insert(static_cast<int>(std::lround(z > 180 ? z - 360 : z)));
  }
  EXPECT_EQ(poses.size(), 3u);
  plonko->ChangeBodySkin("default");
  EXPECT_FALSE(armor->hat->ActiveInHierarchy());
}

TEST_F(SkinRoomTest, BaseSkinShowsItsObjectsWithTheSkin) {
  auto* skin = GameObject::Create("Skin");
  // It is not a child of the skin, so only BaseSkin can make it follow the skin's state.
  auto* extra = GameObject::Create("Extra");
  auto* b = skin->AddComponent<BaseSkin>();
  b->components = {extra};
  skin->SetActive(false);
  EXPECT_FALSE(extra->ActiveSelf());
  skin->SetActive(true);
  EXPECT_TRUE(extra->ActiveSelf());
}

TEST_F(SkinRoomTest, RoomsSwitchWithOneDecorationFallBackAndAreRemembered) {
  auto* room = FindObjectOfType<PlonkoRoom>(true);
  ASSERT_NE(room, nullptr);
  ASSERT_GE(room->skins.size(), 7u);
  int decorated = 0;
  for (auto& r : room->skins) decorated += bool(r.decoration);
  EXPECT_GE(decorated, 3);
  room->ChangeRoom("room_2");
  room->ChangeRoom("room_7");
  // Gives the replaced decoration a frame to go before the children are counted.
  Frames(1);
  EXPECT_EQ(LiveChildren(room->transform()), 1) << "one decoration after two switches";
  EXPECT_EQ(PathOf(room->currentRoom.Get()), "art/room/room_7.svg");
  room->ChangeRoom("room_1");  // no decoration
  Frames(1);
  EXPECT_EQ(LiveChildren(room->transform()), 0);
  // An unknown name must not leave the old room up. The first entry of the list is shown instead.
  room->ChangeRoom("no such room");
  EXPECT_EQ(PathOf(room->currentRoom.Get()), room->skins.front().skin);
  room->ChangeRoom("room_4");
  EXPECT_EQ(room->dataManager->GetCurrentRoom().value_or(""), "room_4");
}

TEST_F(SkinRoomTest, ThePineTreeJinglePlaysOnceThenTheUsualOne) {
  auto* card = GameObject::Create("KO");
  // The card is switched off before the component is added, so the jingle's delay starts only when
  // the loop shows the card.
  card->SetActive(false);
  auto* ko = card->AddComponent<KOScreen>();
  KOScreen::hasSantaLaught = true;
  // The flag is raised once, before the loop. The first showing uses it up, so the second gets the
  // usual jingle. The extension in the second name keeps it from matching the other clip.
  struct Case {
    const char* heard;
  } cases[] = {{"jingle/ko_santa"}, {"jingle/ko.ogg"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.heard);
    Audio::ClearRecorded();
    card->SetActive(true);
    // The two waits bracket the delay: silence at 0.3 s, and exactly one jingle by 0.6 s.
    Seconds(0.3f);
    EXPECT_EQ(Played("jingle/"), 0) << "not before the delay";
    Seconds(0.3f);
    EXPECT_EQ(Played(k.heard), 1);
    EXPECT_EQ(Played("jingle/"), 1);
    card->SetActive(false);
  }
  EXPECT_EQ(KOScreen::Instance.Get(), ko);
  EXPECT_FALSE(KOScreen::hasSantaLaught);
}
