#pragma once
// CTulmoAd: the cross-promotion entries the host delivers, by id, with the
// picture bytes of the last delivery.
//
// The game asks the host for entry id ("SetJniAd", from GetTulmoAd); the
// host answers through its native entry point, which calls SetTulmoAd
// before the request returns. Both run on the game's thread, so the store
// has no lock. It lives from its first use to the end of the process and
// only grows: a delivery replaces the entry of its id.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class CTulmoAd {
 public:
  // Ids 1..32 can be marked as asked for.
  static constexpr int32_t kMaxMarkedId = 32;
  // Longest package kept: what the profile's 64-byte text fields hold.
  static constexpr size_t kMaxPackageLength = 63;

  // The one store of the process.
  static CTulmoAd* shareTulmoAd();

  // An entry's texts; null when the id has none.
  const std::string* getImageKey(int32_t id) const;
  const std::string* getPacket(int32_t id) const;
  const std::string* getText(int32_t id) const;

  // The picture of the last delivery (one buffer for all entries). A
  // delivery of no bytes still counts as holding a picture.
  bool HasPicture() const { return m_bHasPicture; }
  const std::vector<uint8_t>& GetPicture() const { return m_vPicture; }

  // The host has been asked for `id`; always false outside 1..32.
  bool IsRequested(int32_t id) const;
  void SetRequested(int32_t id, bool requested);

  // Where GetTulmoAd starts its next round.
  int32_t GetStartIndex() const { return m_nStartIndex; }
  void SetStartIndex(int32_t index) { m_nStartIndex = index; }

  // One delivery; see SetTulmoAd. A null text leaves the entry without it.
  void SetEntry(int32_t id, std::span<const uint8_t> picture, int32_t declaredLength,
                const char* imageKey, const char* package, const char* text);

  // Forgets entries, picture, requests and rotation, as at process start.
  void Clear();

 private:
  CTulmoAd() = default;

  std::map<int32_t, std::string> m_mImageKeys;
  std::map<int32_t, std::string> m_mPackets;
  std::map<int32_t, std::string> m_mTexts;
  std::vector<uint8_t> m_vPicture;
  bool m_bHasPicture = false;
  uint32_t m_nRequested = 0;  // bit (id - 1) per asked id
  int32_t m_nStartIndex = 0;
};

// What the host's native entry point hands over for entry `id`: `picture`
// is the array as delivered, `declaredLength` the length the host states
// for it. At most the delivered bytes are kept, whatever the declared
// length (a negative one keeps none), and a package longer than
// CTulmoAd::kMaxPackageLength is cut to it.
void SetTulmoAd(int32_t id, std::span<const uint8_t> picture, int32_t declaredLength,
                const char* imageKey, const char* package, const char* text);
