#include "render/gl/TargetPool.h"

#include "core/base/Exception.h"

#include <list>
#include <map>
#include <utility>

namespace
{

using Key = std::pair<int, int>;

uint64_t cost(int w, int h) { return (uint64_t)w * (uint64_t)h * 4; }

} // namespace

struct TargetPool::Private
{
	struct LruNode;
	using Lru = std::list<LruNode>;
	struct SizeEntry
	{
		PooledTarget target;
		Lru::iterator lruPos;
	};
	using SizeList = std::list<SizeEntry>;
	struct LruNode
	{
		Key key;
		SizeList::iterator entry;
	};

	std::map<Key, SizeList> bySize;
	Lru lru; // most recently released at the front
	uint64_t budget;
	uint64_t pooledBytes = 0;
	size_t pooledCount = 0;
	bool disabled = false;
	int maxTextureSize;

	Private(uint64_t budget, int maxTextureSize) : budget(budget), maxTextureSize(maxTextureSize) {}

	void evictOldest()
	{
		LruNode &oldest = lru.back();
		auto sizes = bySize.find(oldest.key);
		PooledTarget t = oldest.entry->target;
		sizes->second.erase(oldest.entry);
		if (sizes->second.empty())
			bySize.erase(sizes);
		lru.pop_back();
		pooledBytes -= cost(t.width, t.height);
		--pooledCount;
		t.destroy();
	}
};

TargetPool::TargetPool(uint32_t budget, int maxTextureSize) : p(std::make_unique<Private>(budget, maxTextureSize)) {}

TargetPool::~TargetPool()
{
	for (Private::LruNode &node : p->lru)
		node.entry->target.destroy();
}

PooledTarget TargetPool::request(int w, int h)
{
	// Checked before the lookup: a size the driver cannot make is never a key.
	if (w > p->maxTextureSize || h > p->maxTextureSize)
		throw Exception(Exception::ZEPHError, "Texture dimensions [%d, %d] exceed hardware capabilities", w, h);
	if (w < 1 || h < 1)
		throw Exception(Exception::ZEPHError, "Invalid texture dimensions [%d, %d]", w, h);

	auto sizes = p->bySize.find(Key{w, h});
	if (sizes != p->bySize.end() && !sizes->second.empty())
	{
		Private::SizeEntry entry = sizes->second.back();
		sizes->second.pop_back();
		if (sizes->second.empty())
			p->bySize.erase(sizes);
		p->lru.erase(entry.lruPos);
		p->pooledBytes -= cost(w, h);
		--p->pooledCount;
		return entry.target;
	}
	return PooledTarget::create(w, h);
}

void TargetPool::release(PooledTarget target)
{
	const bool whole = target.texture != 0 && target.framebuffer != 0 && target.width >= 1 && target.height >= 1 &&
	                   target.width <= p->maxTextureSize && target.height <= p->maxTextureSize;
	if (!whole || p->disabled)
	{
		target.destroy();
		return;
	}

	const uint64_t c = cost(target.width, target.height);
	while (p->pooledBytes + c > p->budget && p->pooledCount != 0)
		p->evictOldest();

	const Key key{target.width, target.height};
	Private::SizeList &sizes = p->bySize[key];
	p->lru.push_front(Private::LruNode{key, {}});
	sizes.push_back(Private::SizeEntry{target, p->lru.begin()});
	p->lru.front().entry = std::prev(sizes.end());
	p->pooledBytes += c;
	++p->pooledCount;
}

void TargetPool::disable() { p->disabled = true; }

uint64_t TargetPool::pooledBytes() const { return p->pooledBytes; }

size_t TargetPool::pooledCount() const { return p->pooledCount; }
