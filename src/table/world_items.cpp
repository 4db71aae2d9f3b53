// Pocket items (blocks, foul pockets, stars, lives, coins, fixed or moving)
// and desk items (bomb, star, life, coins) of the table.

#include <cstdio>
#include <cstdlib>

#include <box2d/box2d.h>

#include "engine/action/composite_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/draw/label_bmfont.h"
#include "engine/draw/sprite.h"
#include "table/body_sprite.h"
#include "table/table_scale.h"
#include "table/world_layer.h"

namespace {

// Where a pocket's or item's pictures go.
eng::Vec2 PixelPosition(const b2Body* body) { return ScreenPosition(body); }

}  // namespace

void CGuiWorldLayer::CreatePoolItemUI() {
  for (uint32_t p = 0; p < 6 && p < m_vBodySprites.size(); ++p) {
    const eng::Vec2 centre = PixelPosition(m_vBodySprites[p]->m_pBody);
    for (int item = SLOT_ITEM_BLOCK; item < kSlotItemCount; ++item) {
      char frame[32];
      std::snprintf(frame, sizeof frame, "Game_Img_Slot_%03d.png", SlotItemPicture(item));
      eng::Sprite* picture = AddImg(this, frame, centre, 1.f, 1.f, 255);
      m_pSlotItemImages[p][item] = picture;
      if (!picture) continue;
      ReorderChild(picture, 1000);
      picture->SetVisible(false);
      if (item >= SLOT_ITEM_RANDOM_FOUL) {
        // The mark of an item that moves, turning forever.
        eng::Sprite* mark = AddImg(picture, "Game_Img_Random.png", eng::Vec2(17.f, 17.f), 1.f, 1.f, 255);
        if (mark) {
          mark->SetScale(1.f);
          mark->RunAction(eng::RepeatForever::Create(eng::RotateBy::Create(15.f, -3600.f)));
        }
      }
      if (!IsBlockSlotItem(item)) {
        picture->RunAction(eng::RepeatForever::Create(eng::Sequence::Create(
            {eng::ScaleTo::Create(1.f, 0.9f * gViewRate), eng::ScaleTo::Create(1.f, gViewRate)})));
      }
    }
  }
}

void CGuiWorldLayer::SetPoolItem(uint32_t pocket, _eSlotItem item) {
  if (pocket > 5) return;
  m_eSlotItems[pocket] = item;
  if (pocket < m_vBodySprites.size()) {
    // A blocked pocket is a solid bumper; otherwise balls roll over it.
    b2Body* body = m_vBodySprites[pocket]->m_pBody;
    b2Fixture* fixture = body->GetFixtureList();
    if (fixture && fixture->IsSensor() != !IsBlockSlotItem(item)) {
      fixture->SetSensor(!IsBlockSlotItem(item));
      // Box2D refreshes a contact only while one of its bodies is awake. A
      // ball asleep in the pocket's mouth would keep its sensor contact,
      // touching but without points, and the first hit that wakes it would
      // hand that contact to the solver as a solid one, which it cannot
      // take. Waking the balls that touch the pocket refreshes them in the
      // next step: a new block pushes them out, an opened pocket lets them be.
      for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
    }
  }
  for (eng::Sprite* picture : m_pSlotItemImages[pocket]) {
    if (picture) picture->SetVisible(false);
  }
  if (item > SLOT_ITEM_NONE && item < kSlotItemCount && m_pSlotItemImages[pocket][item]) {
    m_pSlotItemImages[pocket][item]->SetVisible(true);
  }
}

void CGuiWorldLayer::UpdatePoolItem() {
  _eSlotItem next[6];
  uint32_t freePockets[6];
  uint32_t freeCount = 0;
  for (uint32_t p = 0; p < 6; ++p) {
    if (IsFixedSlotItem(m_eSlotItems[p])) {
      next[p] = m_eSlotItems[p];
    } else {
      next[p] = SLOT_ITEM_NONE;
      freePockets[freeCount++] = p;
    }
  }
  for (uint32_t p = 0; p < 6; ++p) {
    if (!IsMovingSlotItem(m_eSlotItems[p]) || freeCount == 0) continue;
    const uint32_t r = static_cast<uint32_t>(lrand48() % static_cast<long>(freeCount));
    next[freePockets[r]] = m_eSlotItems[p];
    for (uint32_t k = r; k + 1 < freeCount; ++k) freePockets[k] = freePockets[k + 1];
    --freeCount;
  }
  for (uint32_t p = 0; p < 6; ++p) SetPoolItem(p, next[p]);
}

void CGuiWorldLayer::SetMoneyLabel() {
  if (!m_pMoneyLabel) return;
  const uint32_t value = m_pLevelCfg ? m_pLevelCfg->coinItemValue : 0;
  char text[24];
  std::snprintf(text, sizeof text, "x%u", m_nMoneyItemCount * value);
  m_pMoneyLabel->SetString(text);
}

void CGuiWorldLayer::SetLifeLabel() {
  if (!m_pLifeLabel) return;
  char text[24];
  std::snprintf(text, sizeof text, "x%u", m_nLifeItemCount);
  m_pLifeLabel->SetString(text);
}

void CGuiWorldLayer::CollectPocketItem(uint32_t pocket, _eSlotItem item) {
  if (pocket > 5) return;
  const float s = TableScale();
  const eng::Vec2 centre = pocket < m_vBodySprites.size() ? PixelPosition(m_vBodySprites[pocket]->m_pBody) : eng::Vec2();
  const eng::Vec2 above(centre.x, centre.y + 150.f * s);
  switch (item) {
    case SLOT_ITEM_STAR:
    case SLOT_ITEM_RANDOM_STAR:
      PlayEffect("Rez/media/EatItem.ogg");
      ++m_nStarCount;
      AddValEffect(nullptr, "Game_Img_Slot_003.png", centre, above, "", eng::Color3B{}, true, false, false);
      if (item == SLOT_ITEM_STAR) SetPoolItem(pocket, SLOT_ITEM_NONE);
      break;
    case SLOT_ITEM_LIFE:
    case SLOT_ITEM_RANDOM_LIFE:
      PlayEffect("Rez/media/EatItem.ogg");
      ++m_nLifeItemCount;
      SetLifeLabel();
      AddValEffect(nullptr, "Game_Img_Slot_004.png", centre, above, "", eng::Color3B{}, true, false, false);
      if (item == SLOT_ITEM_LIFE) SetPoolItem(pocket, SLOT_ITEM_NONE);
      PlayEffect("Rez/media/EatItem.ogg");
      break;
    case SLOT_ITEM_MONEY:
    case SLOT_ITEM_RANDOM_MONEY:
      ++m_nMoneyItemCount;
      SetMoneyLabel();
      AddValEffect(nullptr, "Game_Img_Slot_005.png", centre, above, "", eng::Color3B{}, true, false, false);
      if (item == SLOT_ITEM_MONEY) SetPoolItem(pocket, SLOT_ITEM_NONE);
      PlayEffect("Rez/media/EatItem.ogg");
      break;
    default:
      break;
  }
}

void CGuiWorldLayer::OnCollisonDeskItem(_ePhysicsType kind, eng::Vec2 position) {
  const float s = TableScale();
  const eng::Vec2 above(position.x, position.y + 150.f * s);
  switch (kind) {
    case PHYSICS_BOMB:
      if (IsCueMode(m_eGameMode)) {
        m_nCueChange = -static_cast<int32_t>(m_nCueLeft);
      } else if (IsTimeMode(m_eGameMode) && !m_bFoul) {
        m_fTimeLeft = 3.f;
      }
      m_bFoul = true;
      if (GetEffectsVolume() > 0.f) PlayEffect("Rez/media/Bomb.ogg");
      break;
    case PHYSICS_STAR:
      ++m_nStarCount;
      AddValEffect(nullptr, "Game_Img_Slot_003.png", position, above, "", eng::Color3B{}, true, false, false);
      PlayEffect("Rez/media/EatItem.ogg");
      break;
    case PHYSICS_LIFE:
      ++m_nLifeItemCount;
      SetLifeLabel();
      AddValEffect(nullptr, "Game_Img_Slot_004.png", position, above, "", eng::Color3B{}, true, false, false);
      PlayEffect("Rez/media/EatItem.ogg");
      break;
    case PHYSICS_MONEY:
      ++m_nMoneyItemCount;
      SetMoneyLabel();
      AddValEffect(nullptr, "Game_Img_Slot_005.png", position, above, "", eng::Color3B{}, true, false, false);
      PlayEffect("Rez/media/EatItem.ogg");
      break;
    default:
      break;
  }
}
