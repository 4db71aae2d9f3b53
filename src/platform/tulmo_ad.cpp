/*
 * Stores the entries the host delivers and picks the next one to show. SetTulmoAd writes to the
 * single store; GetTulmoAd walks the ids in rotation, requests those without an image key, and
 * turns a fresh picture into a sprite frame. A request fills the same store before it returns, so
 * the entry is looked up again afterwards.
 */
#include "platform/tulmo_ad.h"

#include <algorithm>

#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"
#include "platform/platform_bridge.h"

namespace {

// GetTulmoAd looks at ids 0..9; only 1..9 can be asked for.
constexpr int32_t kLastCandidateId = 9;

// The pointer refers to the string inside the map: a new delivery for the id changes the text
// behind it, and erasing the id or clearing the store leaves it dangling.
const std::string* Find(const std::map<int32_t, std::string>& texts, int32_t id) {
  auto it = texts.find(id);
  return it == texts.end() ? nullptr : &it->second;
}

// Null removes the text, while an empty string is stored and later found as present but empty. A
// length limit of npos never cuts.
void Store(std::map<int32_t, std::string>& texts, int32_t id, const char* text, size_t maxLength) {
  if (!text) {
    texts.erase(id);
    return;
  }
  std::string value(text);
  if (value.size() > maxLength) value.resize(maxLength);
  texts[id] = std::move(value);
}

}  // namespace

CTulmoAd* CTulmoAd::shareTulmoAd() {
  static CTulmoAd store;
  return &store;
}

const std::string* CTulmoAd::getImageKey(int32_t id) const { return Find(m_mImageKeys, id); }

const std::string* CTulmoAd::getPacket(int32_t id) const { return Find(m_mPackets, id); }

const std::string* CTulmoAd::getText(int32_t id) const { return Find(m_mTexts, id); }

bool CTulmoAd::IsRequested(int32_t id) const {
  if (id < 1 || id > kMaxMarkedId) return false;
  // Id 1 is bit 0 and id 32 is bit 31; the range check above keeps the shift within the 32-bit
  // word.
  return (m_nRequested >> (id - 1)) & 1u;
}

void CTulmoAd::SetRequested(int32_t id, bool requested) {
  if (id < 1 || id > kMaxMarkedId) return;
  const uint32_t bit = 1u << (id - 1);
  m_nRequested = requested ? (m_nRequested | bit) : (m_nRequested & ~bit);
}

void CTulmoAd::SetEntry(int32_t id, std::span<const uint8_t> picture, int32_t declaredLength,
                        const char* imageKey, const char* package, const char* text) {
  // The host's stated length is not trusted to match its array.
  const size_t declared = declaredLength > 0 ? static_cast<size_t>(declaredLength) : 0;
  // With 100 bytes declared and 80 delivered, 80 are kept; with 50 declared, 50.
  const size_t kept = std::min(declared, picture.size());
  m_vPicture.assign(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(kept));
  m_bHasPicture = true;
  Store(m_mImageKeys, id, imageKey, std::string::npos);
  Store(m_mPackets, id, package, kMaxPackageLength);
  Store(m_mTexts, id, text, std::string::npos);
}

void CTulmoAd::Clear() {
  m_mImageKeys.clear();
  m_mPackets.clear();
  m_mTexts.clear();
  m_vPicture.clear();
  m_bHasPicture = false;
  m_nRequested = 0;
  m_nStartIndex = 0;
}

void SetTulmoAd(int32_t id, std::span<const uint8_t> picture, int32_t declaredLength,
                const char* imageKey, const char* package, const char* text) {
  CTulmoAd::shareTulmoAd()->SetEntry(id, picture, declaredLength, imageKey, package, text);
}

bool IPlatformBridge::GetTulmoAd(int32_t& id, std::string& imageKey, std::string& package,
                                 std::string& text) {
  CTulmoAd& store = *CTulmoAd::shareTulmoAd();
  eng::SpriteFrameCache& frames = eng::SpriteFrameCache::Instance();

  // Round robin: from the start index up to the last id, then from 0.
  std::vector<int32_t> candidates;
  // A start of 4 gives 4..9, then 0..3. After id 9 was returned the start is 10, so the first loop
  // adds nothing and the second covers 0..9.
  const int32_t start = std::clamp(store.GetStartIndex(), 0, kLastCandidateId + 1);
  for (int32_t c = start; c <= kLastCandidateId; ++c) candidates.push_back(c);
  for (int32_t c = 0; c < start; ++c) candidates.push_back(c);

  for (int32_t candidate : candidates) {
    const std::string* key = store.getImageKey(candidate);
    const std::string* packet = store.getPacket(candidate);
    if (!key) {
      // Id 0 is used only if it was delivered unasked. An id still marked without a key is passed
      // over, so the host is not asked again each round.
      if (candidate == 0 || store.IsRequested(candidate)) continue;
      store.SetRequested(candidate, true);
      // The host delivers the entry (SetTulmoAd) before this call returns.
      const bool asked = CallHost(kHostTulmoAd, "SetJniAd", "(I)V", {candidate}).has_value();
      if (!asked || !store.HasPicture()) {
        // Taking the mark back lets a later round ask for this id again.
        store.SetRequested(candidate, false);
        continue;
      }
      key = store.getImageKey(candidate);
      packet = store.getPacket(candidate);
      if (!key || !packet) continue;
      const std::vector<uint8_t>& picture = store.GetPicture();
      // The picture buffer is shared by all ids and the next delivery overwrites it, so the frame
      // has to be made now. A frame already cached under this key is kept.
      if (!key->empty() && !frames.GetSpriteFrameByName(*key) && !picture.empty()) {
        if (eng::Texture* texture = eng::Texture::CreateFromEncoded(picture.data(), picture.size())) {
          frames.AddSpriteFrameWithTexture(*key, texture);
        }
      }
    } else if (!packet) {
      continue;
    }
    // Without a package there is nothing to install and nothing to pay for.
    if (key->empty() || packet->empty()) continue;
    // Reached without a frame when the picture did not decode, or when a stored entry's frame is
    // no longer cached.
    if (!frames.GetSpriteFrameByName(*key)) continue;
    if (HasApp(packet->c_str()) || IsInMyInstallRewardAppList(packet->c_str())) continue;

    // The outputs are written only here, so a false return leaves the caller's values and the
    // start index as they were.
    id = candidate;
    imageKey = *key;
    package = *packet;
    const std::string* third = store.getText(candidate);
    text = third ? *third : std::string();
    // The id just returned comes last in the next round.
    store.SetStartIndex(candidate + 1);
    return true;
  }
  return false;
}
