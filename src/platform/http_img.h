#pragma once
// CHttpImg: a picture from a web address (a friend's profile picture) that
// shows a placeholder frame until the download has arrived, then the
// picture at the placeholder's place and shown size.
//
// States: placeholder (no URL), downloading (placeholder shown, URL set),
// showing (the picture). A new URL asked for while a download runs waits as
// the pending URL and is loaded once that download has finished. A failed
// download, or bytes that are not a picture, leave the placeholder showing;
// nothing is retried. Pictures are not kept on disk.
//
// Downloads go through the engine's shared HTTP client. The node owns its
// request, so a node that goes away cancels it and no response reaches a
// dead node. The response's bytes are handed over under the node's lock
// (the client may answer from another thread); every change to the node
// happens in Update, on the engine's thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/scene/layer.h"

namespace eng {
class Sprite;
}  // namespace eng

class CHttpImg : public eng::Layer {
 public:
  // Autoreleased; null when the placeholder frame is not in the sprite-frame
  // cache.
  static CHttpImg* createWithUrl(const char* frame, const char* url);
  // The placeholder from the cached frame `frame`; starts downloading `url`
  // unless it is empty or null. False when the frame is not cached.
  bool init(const char* frame, const char* url);

  // Shows `url` instead: nothing for null or the current URL; while a
  // download runs it waits as the pending URL.
  void setUrl(const char* url);
  // Back to the placeholder with no URL: the picture, a running download and
  // a pending URL are dropped.
  void showDefault();
  // The HTTP client's answer: keeps the bytes of a successful, non-empty
  // response for the next Update. Any thread.
  void onHttpRequestRptImg(eng::HttpClient* client, const eng::HttpResponse* response);

  // Every frame: turns received bytes into the picture, then loads the
  // pending URL once no download runs.
  void Update(float dt) override;

  const std::string& GetUrl() const { return m_strUrl; }
  const std::string& GetPendingUrl() const { return m_strPendingUrl; }
  eng::Sprite* GetDefaultSprite() const { return m_pDefaultSprite; }
  // Null while the placeholder shows.
  eng::Sprite* GetImgSprite() const { return m_pImgSprite; }

  const char* GetTypeName() const override { return "CHttpImg"; }

  CHttpImg() = default;

 protected:
  ~CHttpImg() override = default;

 private:
  void StartDownload();
  // Sent and not answered, or answered with bytes not yet shown.
  bool IsDownloadRunning();
  void RemoveImgSprite();

  eng::Sprite* m_pDefaultSprite = nullptr;  // a child for the node's life
  eng::Sprite* m_pImgSprite = nullptr;      // a child while present
  std::string m_strUrl;
  std::string m_strPendingUrl;
  eng::HttpRequestHandle m_hRequest;

  // Guards the received bytes: the response side fills them, Update empties
  // them.
  std::mutex m_lock;
  std::vector<uint8_t> m_vReceived;
};
