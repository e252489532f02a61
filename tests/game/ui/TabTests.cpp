#include "engine/tween/Tween.h"
#include "game/analytics/TrackingManager.h"
#include "game/items/ItemFixture.h"
#include "game/ui/Tab.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

class TabTest : public ItemGameTest {
 protected:
  TabGroup* group() { return ui()->tabGroup.Get(); }
  Tab* tab(int i) { return group()->tabs[i].Get(); }
  std::vector<std::string> CategoryReports() {
    std::vector<std::string> out;
    for (auto& l : FindObjectOfType<TrackingManager>(true)->Recorded())
      if (l.rfind("LogCategoryChange", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(TabTest, ATapShowsItsPageAloneAndReportsTheChangeEvenToItself) {
  Boot();
  ASSERT_EQ(group()->tabNum, 4);
  EXPECT_EQ(group()->SelectedIndex(), 0);
  EXPECT_TRUE(CategoryReports().empty()) << "the first selection had no tab before it";
  EXPECT_TRUE(ui()->ScrollViewOf("gun")->gameObject()->ActiveSelf());

  TapControl(tab(1));
  EXPECT_EQ(group()->SelectedIndex(), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(group()->pages[i]->ActiveSelf(), i == 1) << i;
    EXPECT_EQ(tab(i)->activeTab->ActiveSelf(), i == 1) << i;
    EXPECT_EQ(tab(i)->inactiveTab->ActiveSelf(), i != 1) << i;
  }
  TapControl(tab(1));
  EXPECT_EQ(CategoryReports(), (std::vector<std::string>{"LogCategoryChange gun cold", "LogCategoryChange cold cold"}));
  EXPECT_EQ(registry()->CurrentStuffId(), "ak47") << "tabs only show pages";
}

TEST_F(TabTest, ALockedTabIgnoresTaps) {
  Boot();
  tab(3)->IsLock = true;
  TapControl(tab(3));
  EXPECT_EQ(group()->SelectedIndex(), 0);
}

TEST_F(TabTest, APressedTabShrinksAndComesBack) {
  Boot();
  Vector2 at = ViewportOf(tab(2));
  char script[160];
  std::snprintf(script, sizeof script, "%.4f down 0 %.5f %.5f\n%.4f up 0\n", Now(), at.x, at.y, Now() + 0.3f);
  ItemBarScript::LoadScript(script);
  Seconds(0.2f);
  EXPECT_NEAR(tab(2)->transform()->LocalScale().x, Tab::kPressScale, 1e-3f);
  Seconds(0.3f);
  EXPECT_NEAR(tab(2)->transform()->LocalScale().x, 1, 1e-3f);
}

TEST(TabGroupSetUpTest, MismatchedTabsAndPagesAreRefused) {
  Application::ResetForTests();
  Log::Clear();
  TabGroup* g = nullptr;
  {
    ObjectBuildScope scope;
    auto* root = GameObject::Create("Group");
    auto* pages = GameObject::Create("Pages", root->transform());
    auto* tabs = GameObject::Create("Tabs", root->transform());
    for (int i = 0; i < 3; ++i) GameObject::Create("page", pages->transform());
    for (int i = 0; i < 2; ++i) GameObject::Create("tab", tabs->transform())->AddComponent<Tab>();
    g = root->AddComponent<TabGroup>();
  }
  EXPECT_TRUE(Log::Contains("Number of tabs does not match number of pages"));
  EXPECT_TRUE(g->tabs.empty());
  Application::ResetForTests();
}
