/*
 * Shows a placeholder sprite and swaps in a downloaded picture once its bytes can be decoded.
 * StartDownload sends the request, onHttpRequestRptImg stores the bytes under m_lock, and the next
 * Update takes them and builds the sprite. setUrl either starts over at once or parks the address
 * in m_strPendingUrl, which Update passes back to setUrl after the running download is used up.
 */
#include "platform/http_img.h"

#include <utility>

#include "engine/draw/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"

CHttpImg* CHttpImg::createWithUrl(const char* frame, const char* url) {
  auto* node = new CHttpImg();
  if (!node->init(frame, url)) {
    node->Release();
    return nullptr;
  }
  node->Autorelease();
  return node;
}

bool CHttpImg::init(const char* frame, const char* url) {
  if (!eng::Layer::Init() || !frame) return false;
  eng::SpriteFrame* placeholder = eng::SpriteFrameCache::Instance().GetSpriteFrameByName(frame);
  if (!placeholder) return false;
  m_pDefaultSprite = eng::Sprite::CreateWithSpriteFrame(placeholder);
  if (!m_pDefaultSprite) return false;
  AddChild(m_pDefaultSprite);
  m_strUrl = url ? url : "";
  if (!m_strUrl.empty()) StartDownload();
  ScheduleUpdate();
  return true;
}

void CHttpImg::setUrl(const char* url) {
  if (!url || m_strUrl == url) return;
  if (m_pDefaultSprite->IsVisible() && !m_strUrl.empty() && IsDownloadRunning()) {
    m_strPendingUrl = url;
    return;
  }
  m_pDefaultSprite->SetVisible(true);
  RemoveImgSprite();
  m_strUrl = url;
  if (!m_strUrl.empty()) StartDownload();
}

void CHttpImg::showDefault() {
  m_strUrl.clear();
  m_strPendingUrl.clear();
  // Cancelled before the bytes are cleared; in the other order a response landing in between would
  // leave a picture for the next Update to show.
  m_hRequest.Cancel();
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_vReceived.clear();
  }
  m_pDefaultSprite->SetVisible(true);
  RemoveImgSprite();
}

void CHttpImg::onHttpRequestRptImg(eng::HttpClient*, const eng::HttpResponse* response) {
  // An empty body is dropped because empty m_vReceived is how Update and IsDownloadRunning tell
  // that nothing waits.
  if (!response || !response->succeeded || response->body.empty()) return;
  std::lock_guard<std::mutex> lock(m_lock);
  m_vReceived = response->body;
}

void CHttpImg::Update(float) {
  // Swapping the bytes out keeps the decoding outside the lock, so the response side waits only
  // for the swap.
  std::vector<uint8_t> bytes;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    bytes.swap(m_vReceived);
  }
  eng::Texture* texture =
      bytes.empty() ? nullptr : eng::Texture::CreateFromEncoded(bytes.data(), bytes.size());
  if (texture) {
    RemoveImgSprite();
    m_pDefaultSprite->SetVisible(false);
    m_pImgSprite = eng::Sprite::CreateWithTexture(texture);
    // Shown at the placeholder's size, wherever the picture's own size.
    eng::Size want = m_pDefaultSprite->GetContentSize();
    eng::Size got = m_pImgSprite->GetContentSize();
    // A placeholder 100 wide at scale 0.5 and a picture 200 wide give 100 / 200 * 0.5 = 0.25, so
    // both show 50 wide.
    m_pImgSprite->SetScaleX(want.width / got.width * m_pDefaultSprite->GetScaleX());
    m_pImgSprite->SetScaleY(want.height / got.height * m_pDefaultSprite->GetScaleY());
    m_pImgSprite->SetPosition(m_pDefaultSprite->GetPosition());
    AddChild(m_pImgSprite, m_pDefaultSprite->GetLocalZOrder());
  }
  // The bytes were taken above, so a finished download no longer counts as running. If another URL
  // waits, setUrl removes the picture just added within this same call.
  if (!m_strPendingUrl.empty() && !IsDownloadRunning()) {
    std::string next = std::move(m_strPendingUrl);
    // A moved-from string may hold anything, and leftover text would count as another pending URL.
    m_strPendingUrl.clear();
    setUrl(next.c_str());
  }
}

void CHttpImg::StartDownload() {
  eng::HttpRequest request;
  request.url = m_strUrl;
  request.tag = m_strUrl;
  // Replacing the handle cancels a download still running for an older URL.
  m_hRequest = eng::HttpClient::Instance().Get(std::move(request), [this](const eng::HttpResponse& response) {
    onHttpRequestRptImg(&eng::HttpClient::Instance(), &response);
  });
}

bool CHttpImg::IsDownloadRunning() {
  if (m_hRequest.IsPending()) return true;
  // Bytes not yet shown count as running; otherwise setUrl could move on to a new URL and Update
  // would then show the old picture under it.
  std::lock_guard<std::mutex> lock(m_lock);
  return !m_vReceived.empty();
}

void CHttpImg::RemoveImgSprite() {
  if (!m_pImgSprite) return;
  RemoveChild(m_pImgSprite);  // the child's last reference
  m_pImgSprite = nullptr;
}
