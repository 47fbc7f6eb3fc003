/*
 * Puts the offline tile store interface over a single TileCache that is opened on first use. Each
 * operation goes through cache(), and when the file cannot be opened it answers false or an empty
 * count instead of failing loudly.
 */
#include "platform/tile_cache_store.h"

#include "platform/tile_cache.h"

namespace crestova {

TileCacheStore::TileCacheStore(QString path) : path_(std::move(path)) {}

// Defined here because deleting the unique_ptr needs the full TileCache type, which the header
// only declares.
TileCacheStore::~TileCacheStore() = default;

TileCache* TileCacheStore::cache() {
  // A cache that failed to open is tried again on the next use (the file may have been repaired).
  if (!cache_ || !cache_->isOpen()) cache_ = std::make_unique<TileCache>(path_);
  return cache_->isOpen() ? cache_.get() : nullptr;
}

// Not a plain query: it can open the file and create it.
bool TileCacheStore::isOpen() { return cache() != nullptr; }

bool TileCacheStore::contains(std::string_view url) {
  TileCache* c = cache();
  return c != nullptr && c->contains(url);
}

namespace {

// Copies status, headers and body only; the outcome and the fromCache flag are not kept.
CachedResponse asStored(const HttpResponse& response) {
  CachedResponse stored;
  stored.status = response.status;
  stored.headers = response.headers;
  stored.body = response.body;
  return stored;
}

}  // namespace

bool TileCacheStore::store(std::string_view url, const HttpResponse& response) {
  TileCache* c = cache();
  return c != nullptr && c->store(url, asStored(response));
}

bool TileCacheStore::storeMapFile(std::string_view url, const HttpResponse& response) {
  TileCache* c = cache();
  return c != nullptr && c->storeMapFile(url, asStored(response));
}

std::optional<std::int64_t> TileCacheStore::count() {
  TileCache* c = cache();
  return c != nullptr ? c->count() : std::nullopt;
}

bool TileCacheStore::clear() {
  TileCache* c = cache();
  return c != nullptr && c->clear();
}

}  // namespace crestova
