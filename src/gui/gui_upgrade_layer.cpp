/*
 * Builds the screen's nodes once, during Init, and afterwards moves them, switches them and reacts
 * to presses. Initialize makes the backdrop, the tabs and two page nodes, then the Build methods
 * fill the pages and store the nodes that change later in arrays indexed by attribute or by row.
 * The texts set while building are placeholders until SetVisible(true) calls UpdateUIInfo. Update
 * then runs the sparkle and the scroll thumb from frame to frame. Positions are design units times
 * GuiScale(), and a stored pointer stays null when its node could not be made.
 */
#include "gui/gui_upgrade_layer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/audio_manager.h"
#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/scale9_sprite.h"
#include "engine/draw/sprite.h"
#include "engine/ui/menu.h"
#include "gui/gui_layout.h"
#include "gui/gui_manager.h"
#include "gui/menu_anim_item.h"

namespace {

constexpr eng::Color3B kGreen{0, 255, 0};
constexpr eng::Color3B kGreyTab{125, 125, 125};
constexpr eng::Color3B kPriceColour{230, 197, 126};

// Design sizes of the cue list.
constexpr float kListWidth = 888.f;
constexpr float kListViewHeight = 375.f;
constexpr float kRowHeight = 88.f;
// The offset that shows the top rows: 10.75 rows of the content.
constexpr float kTopOffsetRows = 10.75f;

struct _stAttrCard {
  const char* caption;
  const char* icon;
};
// Indexed by attribute, like kRowPlaces and the m_ap...[CAT_COUNT] arrays, so the entries must
// stay in the order of the attribute constants. The icon numbers do not follow that order.
constexpr _stAttrCard kAttrCards[CAT_COUNT] = {
    {"Power:", "Upgrade_Btn_Icon01.png"}, {"Cue:", "Upgrade_Btn_Icon03.png"},
    {"Time:", "Upgrade_Btn_Icon02.png"},  {"Aim:", "Upgrade_Btn_Icon04.png"},
    {"Reward:", "Upgrade_Btn_Icon05.png"},
};

// Where a row shows each attribute: column 0 or 1, line 0 (top) to 2.
struct _stRowPlace {
  int column;
  int line;
};
constexpr _stRowPlace kRowPlaces[CAT_COUNT] = {
    {0, 0},  // Power
    {0, 2},  // Cue
    {0, 1},  // Time
    {1, 0},  // Aim
    {1, 1},  // Reward
};

// Accepts null because AddImg and AddMenuItem return null when they cannot make their node; a
// missing picture then costs only itself.
void SetShown(eng::Node* node, bool shown) {
  if (node) node->SetVisible(shown);
}

// The label's right edge in its parent's space (it is anchored at its left).
float RightOf(const eng::LabelBMFont* label) {
  // The content size is unscaled, so it is multiplied by the label's own scale: x 100, width 50
  // and scale 0.8 give 140. With a centred anchor the result would be half a width too far right.
  return label->GetPosition().x + label->GetContentSize().width * label->GetScaleX();
}

}  // namespace

CGuiUpgradeLayer* CGuiUpgradeLayer::Create() { return eng::CreateAutoreleased<CGuiUpgradeLayer>(); }

CGuiUpgradeLayer::~CGuiUpgradeLayer() {
  // The base destructors run after this body, so the list lets go of its delegate while the layer
  // is still whole. The pointer is null if Init failed before the list was built.
  if (m_pScrollView) m_pScrollView->SetDelegate(nullptr);
}

bool CGuiUpgradeLayer::Init() {
  if (!OrraLayer::Init()) return false;
  Initialize();
  // Must follow Initialize: both forms of each tab are created visible, and this call hides the
  // one that does not apply.
  SelectPage(PAGE_CUE);
  ScheduleUpdate();
  return true;
}

void CGuiUpgradeLayer::Initialize() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const float W = view.width;
  const float H = view.height;

  const float cover = GuiCoverScale();
  // Added to the layer and not to m_pPageRoot, so the backdrop stays still while the page slides
  // in.
  AddImg(this, "Level_Img_Background.png", {W / 2, H / 2}, cover, cover);

  m_pPageRoot = eng::Node::Create();
  AddChild(m_pPageRoot);

  // The panel hangs from under the title bar: two mirrored halves.
  const float panelTop = H - 115 * s;
  const float panelY = panelTop - 250 * s;
  // The halves overlap by a pixel so that no seam shows at any scale.
  AddImg(m_pPageRoot, "Share_Img_Background.png", {W / 2 - 235 * s + 0.5f, panelY});
  if (eng::Sprite* right = AddImg(m_pPageRoot, "Share_Img_Background.png", {W / 2 + 235 * s - 0.5f, panelY})) {
    right->SetFlippedX(true);
  }

  // Tabs on the panel's top edge, at its left: the selected one as a
  // picture, the other as a grey button in the same place.
  const eng::Vec2 cueTab{W / 2 - 360 * s, panelTop - 2 * s};
  const eng::Vec2 upgradeTab{W / 2 - 150 * s, panelTop - 2 * s};
  m_pCueTabImg = AddImg(m_pPageRoot, "Upgrade_Btn_Cue.png", cueTab);
  m_pUpgradeTabImg = AddImg(m_pPageRoot, "Upgrade_Btn_Upgrade.png", upgradeTab);
  m_pCueTabBtn = AddMenuItem("Upgrade_Btn_Cue.png", "Upgrade_Btn_Cue.png", nullptr,
                             [this](eng::Ref* sender) { CallbackSelectCuePage(sender); }, cueTab,
                             MENU_ANIM_EFFECT_SHRINK, 1.f);
  m_pUpgradeTabBtn = AddMenuItem("Upgrade_Btn_Upgrade.png", "Upgrade_Btn_Upgrade.png", nullptr,
                                 [this](eng::Ref* sender) { CallbackSelectUpgradePage(sender); }, upgradeTab,
                                 MENU_ANIM_EFFECT_SHRINK, 1.f);
  std::vector<eng::MenuItem*> tabs;
  // Buttons that could not be made are left out, so the menu gets no null items. The grey reaches
  // the images because CMenuAnimItem::create turns on colour cascading.
  for (CMenuAnimItem* tab : {m_pCueTabBtn, m_pUpgradeTabBtn}) {
    if (!tab) continue;
    tab->SetColor(kGreyTab);
    tabs.push_back(tab);
  }
  eng::Menu* tabMenu = eng::Menu::Create(tabs);
  // The buttons were placed in page coordinates, so their menu has to sit at the origin or they
  // would all shift with it.
  tabMenu->SetPosition(0, 0);
  m_pPageRoot->AddChild(tabMenu);

  m_pCuePage = eng::Node::Create();
  m_pUpgradePage = eng::Node::Create();
  m_pPageRoot->AddChild(m_pCuePage);
  m_pPageRoot->AddChild(m_pUpgradePage);

  // Upgrade page: cards in two columns; the free reward takes the sixth place.
  m_pUpgradeMenu = eng::Menu::Create();
  // Has to exist before the cards and the free reward are built, since both put their buttons into
  // it.
  m_pUpgradeMenu->SetPosition(0, 0);
  for (int a = 0; a < CAT_COUNT; ++a) {
    // Cards fill left to right, then down. Attribute 3 gets column 1, row 1, so its centre is (W/2
    // + 220s, H - 350s). Index 5 would get column 1, row 2, at H - 480s, which is where the free
    // reward goes.
    const int column = a % 2;
    const int row = a / 2;
    BuildUpgradeCard(a, {W / 2 - 220 * s + 440 * s * column, H - 220 * s - 130 * s * row});
  }
  BuildFreeReward({W / 2 + 220 * s, H - 480 * s});
  // Joins the page after the card artwork so that the buttons are drawn over it.
  m_pUpgradePage->AddChild(m_pUpgradeMenu);

  BuildCueList();

  m_pUpgradePage->SetVisible(false);
}

// c is the card's centre in screen units, already scaled; at() turns design offsets from that
// centre into positions. The card has three text lines, at 34, 0 and -34, with the two rules
// between them at 17 and -17.
void CGuiUpgradeLayer::BuildUpgradeCard(int a, eng::Vec2 c) {
  const float s = GuiScale();
  eng::Node* page = m_pUpgradePage;
  auto at = [&](float x, float y) { return eng::Vec2{c.x + x * s, c.y + y * s}; };

  // The size stays in design terms because AddImg9 scales the finished sprite. Only the 10 by 10
  // middle of the picture stretches, which keeps the corners in shape.
  AddImg9(page, "Share_Img_Background02.png", c, eng::Rect(35, 35, 10, 10), {440, 128});
  AddImg(page, "Shop_Img_Item_Background.png", at(-150, 0));
  AddImg(page, kAttrCards[a].icon, at(-150, 0));
  AddImg(page, "Upgrade_Img_Line.png", at(-4, 17), 0.7f, 1.f);
  AddImg(page, "Upgrade_Img_Line.png", at(-4, -17), 0.7f, 1.f);

  constexpr float kTextScale = 0.8f;
  auto text = [&](const char* value, eng::Vec2 where, bool green) {
    eng::LabelBMFont* label = AddLabel(page, "Rez/fonts/AGB30.fnt", value, where, kTextScale);
    if (!label) return label;
    label->SetAnchorPoint({0.f, 0.5f});
    label->SetAdditionalKerning(1.f);
    if (green) label->SetColor(kGreen);
    return label;
  };
  const float gap = 6 * s;
  // The value starts where the caption really ends, so captions of different lengths keep the same
  // gap. The lambda has set the left anchor by then, as RightOf needs, and a longer number grows
  // to the right, away from the caption.
  if (eng::LabelBMFont* caption = text(kAttrCards[a].caption, at(-86, 34), false)) {
    m_apCurValue[a] = text("+0", {RightOf(caption) + gap, caption->GetPosition().y}, true);
  }
  if (eng::LabelBMFont* next = text("Next:", at(-86, 0), false)) {
    m_apNextValue[a] = text("+0", {RightOf(next) + gap, next->GetPosition().y}, true);
  }
  AddImg(page, "Level_Img_Money.png", at(-72, -34), 0.6f, 0.6f);
  m_apUpPrice[a] = text("0", at(-52, -34), false);

  // The badge and the button below share one spot as alternatives, for an attribute at its limit
  // and for one that can still be raised.
  m_apMaxBadge[a] = AddImg(page, "Upgrade_Btn_Max.png", at(150, 0));
  m_apUpBtn[a] = AddMenuItem("Upgrade_Btn_Up.png", "Upgrade_Btn_Up.png", nullptr,
                             [this](eng::Ref* sender) { CallbackUpgrade(sender); }, at(150, 0),
                             MENU_ANIM_EFFECT_SHRINK, 1.f);
  if (m_apUpBtn[a]) m_pUpgradeMenu->AddChild(m_apUpBtn[a]);
}

void CGuiUpgradeLayer::BuildFreeReward(eng::Vec2 at) {
  const float s = GuiScale();
  m_pFreeBtn = AddMenuItem("Upgrade_Btn_Free_Background.png", "Upgrade_Btn_Free_Background.png", nullptr,
                           [this](eng::Ref* sender) { CallbackFreeGet(sender); }, at, MENU_ANIM_EFFECT_SHRINK,
                           1.f);
  // Without the button the icon and the sparkle are not built either; their pointers stay null,
  // which Update tolerates through SetShown.
  if (!m_pFreeBtn) return;
  m_pUpgradeMenu->AddChild(m_pFreeBtn);
  eng::Size size = m_pFreeBtn->GetContentSize();
  if (eng::Sprite* free = eng::Sprite::CreateWithSpriteFrameName("Upgrade_Img_Free.png")) {
    // This sprite is a child of the button and inherits its gViewRate scale, so the offset from
    // the centre takes gTextureRate alone. Using s here would apply the view scale twice.
    free->SetPosition(size.width / 2 + 14 * gTextureRate, size.height / 2);
    m_pFreeBtn->AddChild(free);
  }
  // The pulsing icon rides on the left end of the button, over the page's
  // menu; the sparkle frames play beside it.
  const eng::Vec2 iconAt{at.x - 72 * s, at.y + 36 * s};
  m_pFreeIcon = AddImg(m_pUpgradePage, "Upgrade_Btn_Icon05.png", iconAt);
  if (m_pFreeIcon) {
    // The menu joins the page later, in Initialize, and would cover the icon if both had the same
    // z order.
    m_pUpgradePage->ReorderChild(m_pFreeIcon, 1);
    // One cycle lasts 3.5 seconds: half a second of growing and shrinking, with the closing 2
    // seconds and the next opening second making a 3 second rest.
    m_pFreeIcon->RunAction(eng::RepeatForever::Create(eng::Sequence::Create(
        eng::DelayTime::Create(1.f), eng::ScaleTo::Create(0.25f, 1.2f * s), eng::ScaleTo::Create(0.25f, s),
        eng::DelayTime::Create(2.f))));
  }
  // The pictures are numbered from 01 while the array starts at 0. They are stacked on one spot
  // with the first showing, and Update changes which one is visible.
  for (int i = 0; i < kFreeFrames; ++i) {
    char frame[40];
    std::snprintf(frame, sizeof frame, "Level_Img_Animation%02d.png", i + 1);
    m_apFreeFrame[i] = AddImg(m_pUpgradePage, frame, {iconAt.x + 34 * s, iconAt.y + 26 * s});
    SetShown(m_apFreeFrame[i], i == 0);
    if (m_apFreeFrame[i]) m_pUpgradePage->ReorderChild(m_apFreeFrame[i], 1);
  }
}

void CGuiUpgradeLayer::BuildCueList() {
  const float s = GuiScale();
  const eng::Size view = GuiViewSize();
  const float W = view.width;
  const float H = view.height;

  eng::Node* content = eng::Node::Create();
  // 15 rows of 88 units make 1320 units of content behind a 375 unit window, so a little over four
  // rows show at a time.
  content->SetContentSize({kListWidth * s, kRowHeight * kCueRows * s});
  m_pScrollView = eng::ScrollView::Create({kListWidth * s, kListViewHeight * s}, content);
  // The viewport's bottom-left corner; the list is centred across the screen.
  m_pScrollView->SetPosition(W / 2 - kListWidth / 2 * s, H - 567.5f * s);
  m_pScrollView->SetDelegate(this);
  m_pCuePage->AddChild(m_pScrollView);

  AddImg(m_pCuePage, "Game_Img_Scroll01.png", {W / 2 + 455 * s, H - 380 * s});
  // The thumb starts at the upper end of its 400 unit travel, 200 units above the track's centre,
  // to match the offset set below.
  m_pScrollThumb = AddImg(m_pCuePage, "Game_Img_Scroll02.png", {W / 2 + 455 * s, H - 180 * s});

  for (int row = 0; row < kCueRows; ++row) BuildCueRow(row, content);
  // Row 0 is at the bottom, so the content is pushed down to bring the top rows into the window.
  // 10.75 rows are 946 units, which is about the 1320 - 375 = 945 units that do not fit.
  m_pScrollView->SetContentOffset({0, -kRowHeight * s * kTopOffsetRows});
}

void CGuiUpgradeLayer::BuildCueRow(int row, eng::Node* content) {
  const float s = GuiScale();
  // The row pitch is cut to a whole number and each centre is rounded down, so rows are evenly
  // spaced and start on whole pixels. With s = 0.7 the pitch is 61, not 61.6, and rows 0 and 1 sit
  // at 30 and 91.
  const unsigned u = static_cast<unsigned>(kRowHeight * s);
  eng::Node* node = eng::Node::Create();
  node->SetPosition(0, std::floor(u / 2.f + static_cast<float>(u) * row));
  content->AddChild(node);
  m_apRow[row] = node;
  auto at = [&](float x, float y) { return eng::Vec2{x * s, y * s}; };

  // The cue lies on its shelf with its price under the butt end; the
  // attributes follow in two columns; the state sits at the right end.
  AddImg9(node, "Share_Img_Background02.png", at(250, 0), eng::Rect(35, 35, 10, 10), {490, 65});
  // A row reaches from -44 to 44 around its node, so the line runs just inside its lower edge and
  // parts it from the row below.
  AddImg(node, "Upgrade_Img_Line.png", at(kListWidth / 2, -42), 880.f / 240.f, 1.f);
  m_apCuePic[row] = AddImg(node, "Game_Img_Gun001.png", at(240, 12));
  if (m_apCuePic[row]) m_apCuePic[row]->SetRotation(90.f);
  m_apTag[row] = AddImg(node, "Shop_Img_More_05.png", at(44, 22));
  if (m_apTag[row]) m_apTag[row]->SetRotation(-30.f);
  m_apCoin[row] = AddImg(node, "Level_Img_Money.png", at(316, -14), 0.6f, 0.6f);
  m_apPrice[row] = AddLabel(node, "Rez/fonts/VTT272.fnt", "0", at(336, -14), 0.64f);
  if (m_apPrice[row]) {
    m_apPrice[row]->SetColor(kPriceColour);
    m_apPrice[row]->SetAdditionalKerning(-10.f);
    m_apPrice[row]->SetAnchorPoint({0.f, 0.5f});
  }

  const float columnX[2] = {508, 630};
  const float lineY[3] = {22, 0, -22};
  // The place comes from the table and not from the attribute's index: Cue is {0, 2}, which gives
  // (508, -22), and Reward is {1, 1}, which gives (630, 0). If a label cannot be made, that value
  // pointer stays null and the other attributes are still built.
  for (int a = 0; a < CAT_COUNT; ++a) {
    const _stRowPlace& place = kRowPlaces[a];
    eng::Vec2 where = at(columnX[place.column], lineY[place.line]);
    eng::LabelBMFont* caption = AddLabel(node, "Rez/fonts/AGB30.fnt", kAttrCards[a].caption, where, 0.64f);
    if (!caption) continue;
    caption->SetAnchorPoint({0.f, 0.5f});
    eng::LabelBMFont* value =
        AddLabel(node, "Rez/fonts/AGB30.fnt", "+0", {RightOf(caption) + 4 * s, where.y}, 0.64f);
    if (!value) continue;
    value->SetAnchorPoint({0.f, 0.5f});
    value->SetColor(kGreen);
    m_apAttrValue[row][a] = value;
  }

  // The badge, the lock and both buttons are stacked on this point, and all are created visible.
  // They stand for different states of a cue, so the refresh has to choose among them before the
  // row makes sense.
  const eng::Vec2 state = at(818, 0);
  m_apUsing[row] = AddImg(node, "Upgrade_Btn_Using.png", state);
  m_apLock[row] = AddImg(node, "Upgrade_Img_Lock.png", state);
  m_apLockLabel[row] = AddLabel(node, "Rez/fonts/AGB30.fnt", "1", {state.x, state.y - 8 * s}, 0.75f);
  // The callback gets only the sender and no row number. The handler must find the row by looking
  // for that button in m_apUseBtn; the buy button below works the same way with m_apBuyBtn.
  m_apUseBtn[row] = AddMenuItem("Upgrade_Btn_Use.png", "Upgrade_Btn_Use.png", nullptr,
                                [this](eng::Ref* sender) { CallbackCueUse(sender); }, state,
                                MENU_ANIM_EFFECT_SHRINK, 1.f);
  m_apBuyBtn[row] = AddMenuItem("Shop_Btn_Item_Buy.png", "Shop_Btn_Item_Buy.png", nullptr,
                                [this](eng::Ref* sender) { CallbackCueBuy(sender); }, state,
                                MENU_ANIM_EFFECT_SHRINK, 1.f);
  std::vector<eng::MenuItem*> items;
  for (CMenuAnimItem* item : {m_apUseBtn[row], m_apBuyBtn[row]}) {
    if (item) items.push_back(item);
  }
  // Each row has a menu of its own inside the row node, so its buttons scroll with the row.
  eng::Menu* menu = eng::Menu::Create(items);
  menu->SetPosition(0, 0);
  node->AddChild(menu);
}

void CGuiUpgradeLayer::SetVisible(bool visible) {
  OrraLayer::SetVisible(visible);
  if (!visible) return;
  if (m_pPageRoot) {
    // A slide still running from an earlier showing is stopped first; otherwise two moves would
    // pull at the node together.
    m_pPageRoot->StopAllActions();
    m_pPageRoot->SetPosition(0, -640 * GuiScale());
    m_pPageRoot->RunAction(eng::MoveTo::Create(0.5f, {0, 0}));
  }
  UpdateUIInfo();
}

void CGuiUpgradeLayer::SelectPage(int page) {
  // Any value other than PAGE_UPGRADE selects the cue page, so m_nPage holds one of the two
  // constants. The selected tab shows its picture and the other its button. No values are
  // refreshed here.
  m_nPage = page == PAGE_UPGRADE ? PAGE_UPGRADE : PAGE_CUE;
  const bool cues = m_nPage == PAGE_CUE;
  SetShown(m_pCuePage, cues);
  SetShown(m_pCueTabImg, cues);
  SetShown(m_pCueTabBtn, !cues);
  SetShown(m_pUpgradeTabBtn, cues);
  SetShown(m_pUpgradeTabImg, !cues);
  SetShown(m_pUpgradePage, !cues);
}

void CGuiUpgradeLayer::Update(float dt) {
  m_fElapsed += dt;
  const unsigned ms = static_cast<unsigned>(m_fElapsed * 1000.f);
  // Each picture shows for 100 ms and six make a 600 ms loop: at 1.37 s, 1370 % 600 = 170 gives
  // picture 1. The 600 must change together with kFreeFrames.
  const int shown = static_cast<int>((ms % 600) / 100);
  for (int i = 0; i < kFreeFrames; ++i) SetShown(m_apFreeFrame[i], i == shown);

  if (m_pScrollView && m_pScrollThumb) {
    const float s = GuiScale();
    const float H = GuiViewSize().height;
    // The content offset is negative at the top of the list, so distances are compared without
    // their sign. At the full 10.75 rows r is 1 and the thumb is at H - 180s; at offset 0 r is 0
    // and it is at H - 580s; halfway gives H - 380s. The clamp holds the thumb on its track when
    // the list is pulled past the top, and the test on top avoids dividing by zero.
    const int offset = std::abs(static_cast<int>(m_pScrollView->GetContentOffset().y));
    const int top = std::abs(static_cast<int>(-kRowHeight * gViewRate * gTextureRate * kTopOffsetRows));
    float r = top > 0 ? static_cast<float>(offset) / static_cast<float>(top) : 0.f;
    r = std::fmin(1.f, std::fmax(0.f, r));
    m_pScrollThumb->SetPositionY((H - 180 * s) - (1 - r) * 400 * s);
  }
}

void CGuiUpgradeLayer::CallbackSelectCuePage(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  SelectPage(PAGE_CUE);
}

void CGuiUpgradeLayer::CallbackSelectUpgradePage(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  SelectPage(PAGE_UPGRADE);
}

// Pays nothing itself: it asks the manager for the reward layer. With no manager, only the click
// is heard.
void CGuiUpgradeLayer::CallbackFreeGet(eng::Ref* /*sender*/) {
  GuiPlayEffect(kSoundClick);
  if (CGuiManager* gui = GuiManager()) gui->ShowRewardLayer();
}
