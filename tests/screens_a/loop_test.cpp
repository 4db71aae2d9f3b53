// The way around the table as a player takes it, by touches: menu, stage
// select, a level (a life spent on the way), back to the map, the upgrade
// screen, and back out to the menu.

#include "gui/gui_stage_layer.h"
#include "gui/gui_title_layer.h"
#include "gui/gui_upgrade_layer.h"
#include "gui/menu_anim_item.h"
#include "screens_fixture.h"
#include "table/world_layer.h"

namespace {

using screens::kSecond;

class Loop : public screens::ScreensTest {};

TEST_F(Loop, MenuStageTableStageUpgradeStageMenu) {
  ASSERT_TRUE(Gui().GetMenu()->IsVisible());
  OpenStageSelect();
  CGuiStageLayer* stage = Gui().GetStageLayer();
  ASSERT_TRUE(stage->IsVisible());

  Tap(stage->GetLevelButton(0));
  Step(2 * kSecond);
  ASSERT_TRUE(GameWorld()->IsVisible());
  EXPECT_EQ(User().lives, 4u);
  for (_eScreen other : {SCREEN_STAGE, SCREEN_MENU, SCREEN_TITLE, SCREEN_UPGRADE}) {
    EXPECT_FALSE(Gui().GetScreen(other)->IsVisible()) << "screen " << other;
  }

  // The table's menu buttons go back through the screen manager.
  GameWorld()->SetVisible(false);
  Gui().BackMenu();
  Settle();
  ASSERT_TRUE(stage->IsVisible());
  EXPECT_FALSE(Gui().IsDlgLayerShow()) << "lives left: no video offer";
  EXPECT_TRUE(stage->GetLevelButton(0)->IsVisible());

  User().coins = 600;
  TapButton("Level_Btn_Upgrade.png");
  Settle();
  CGuiUpgradeLayer* upgrade = Gui().GetUpgradeLayer();
  ASSERT_TRUE(upgrade->IsVisible());
  TapButton("Shop_Btn_Item_Buy.png");
  EXPECT_LT(User().coins, 600) << "the first buyable cue in view was bought";

  TapButton("Level_Btn_Back.png");
  Settle();
  EXPECT_TRUE(stage->IsVisible());
  TapButton("Level_Btn_Back.png");
  Settle();
  EXPECT_TRUE(Gui().GetMenu()->IsVisible());
  EXPECT_FALSE(Gui().GetScreen(SCREEN_TITLE)->IsVisible());
}

}  // namespace
