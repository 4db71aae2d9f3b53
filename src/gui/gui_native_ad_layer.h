#pragma once
// CGuiNativeAdLayer: the full-screen cross-promotion dialog. It shows one
// promoted app's picture with an install button and the 1000-coin reward.
// Installing remembers the app's package in the profile; the coins are paid
// once the host reports the app installed (TestTulmoAdInstallReward).
//
// The stage select hands it the entry to show (SetTulmoAdInfo) every time
// it is shown.

#include <cstdint>
#include <string>

#include "gui/orra_layer.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class CGuiNativeAdLayer : public OrraLayer {
 public:
  static constexpr int32_t kInstallCoins = 1000;

  static CGuiNativeAdLayer* Create();
  bool Init() override;

  void Initialize();
  void Update(float dt) override;
  // Shown: the banner advert goes, the dialog drops in, the entry's picture
  // is put up and the host is told the entry was seen.
  void SetVisible(bool visible) override;

  // The entry to show next, as GetTulmoAd returned it.
  void SetTulmoAdInfo(uint32_t id, const std::string& imageKey, const std::string& package,
                      const std::string& text);

  // Install: the package becomes the one to pay for, the host opens it.
  void CallbackDownload(eng::Ref* sender);
  // Back: to the stage select.
  void CallbackExit(eng::Ref* sender);

  uint32_t GetAdId() const { return m_nAdId; }
  const std::string& GetImageKey() const { return m_strImageKey; }
  const std::string& GetPackage() const { return m_strPackage; }
  const std::string& GetText() const { return m_strText; }
  eng::Sprite* GetPicture() const { return m_pPicture; }
  eng::Sprite* GetDim() const { return m_pDim; }

  CGuiNativeAdLayer() = default;

 protected:
  ~CGuiNativeAdLayer() override = default;

 private:
  // Fits the picture into the space above the banner.
  void FitPicture();

  uint32_t m_nAdId = 0;
  std::string m_strImageKey;
  std::string m_strPackage;
  std::string m_strText;
  eng::Sprite* m_pDim = nullptr;
  eng::Sprite* m_pPicture = nullptr;
  eng::Menu* m_pMenu = nullptr;
};
