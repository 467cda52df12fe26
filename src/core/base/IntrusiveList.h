#pragma once
// A doubly linked ring whose links live inside the objects they list, so that adding and removing
// cost no allocation and removal is constant-time. Scenes keep their elements in one, `Graphics`
// keeps every live disposable object in another. The list never owns the objects.
#include <cstddef>

template <typename T> class IntrusiveList;

template <typename T> class IntrusiveLink
{
public:
	explicit IntrusiveLink(T *owner = nullptr) : owner(owner) {}
	// An object that dies while listed takes itself out, so the list never points at freed memory.
	~IntrusiveLink() { unlink(); }
	IntrusiveLink(const IntrusiveLink &) = delete;
	IntrusiveLink &operator=(const IntrusiveLink &) = delete;

	bool isLinked() const { return next != nullptr; }
	T *object() const { return owner; }
	const IntrusiveLink *nextLink() const { return next; }

	void unlink()
	{
		if (!next)
			return;
		prev->next = next;
		next->prev = prev;
		prev = next = nullptr;
	}

private:
	friend class IntrusiveList<T>;
	IntrusiveLink *prev = nullptr;
	IntrusiveLink *next = nullptr;
	T *owner;
};

template <typename T> class IntrusiveList
{
public:
	using Link = IntrusiveLink<T>;

	IntrusiveList() { root.prev = root.next = &root; }
	// Detaches every link, so objects that outlive the list find themselves unlinked rather than
	// pointing at a dead sentinel.
	~IntrusiveList() { clear(); }
	IntrusiveList(const IntrusiveList &) = delete;
	IntrusiveList &operator=(const IntrusiveList &) = delete;

	bool empty() const { return root.next == &root; }

	// Walks the ring; only tests and diagnostics need it.
	size_t size() const
	{
		size_t n = 0;
		for (const Link *l = root.next; l != &root; l = l->next)
			++n;
		return n;
	}

	T *front() const { return empty() ? nullptr : root.next->owner; }

	T *back() const { return empty() ? nullptr : root.prev->owner; }

	// Inserts `link` before `before` (a member of this list, or null for the tail). A link that is
	// already in some list is moved.
	void insertBefore(Link &link, Link *before)
	{
		link.unlink();
		Link *at = before ? before : &root;
		link.next = at;
		link.prev = at->prev;
		at->prev->next = &link;
		at->prev = &link;
	}

	void append(Link &link) { insertBefore(link, nullptr); }

	// Links the members again in the order `linkAt(0)` .. `linkAt(n - 1)`, which must name every
	// member exactly once. Only the members' own links are written, so no neighbour is read.
	template <typename F> void relinkInOrder(size_t n, F linkAt)
	{
		Link *last = &root;
		for (size_t i = 0; i < n; ++i)
		{
			Link &l = linkAt(i);
			last->next = &l;
			l.prev = last;
			last = &l;
		}
		last->next = &root;
		root.prev = last;
	}

	// The first member's link, and the sentinel the last one leads back to.
	const Link *firstLink() const { return root.next; }
	const Link *endLink() const { return &root; }

	void remove(Link &link) { link.unlink(); }

	// Unlinks every member, front to back.
	void clear()
	{
		while (!empty())
			root.next->unlink();
	}

	// Moves every member of `other`, in order, to the tail of this list.
	void takeAll(IntrusiveList &other)
	{
		while (!other.empty())
			append(*other.root.next);
	}

	// Iteration yields the owners in list order. Do not unlink the current link while iterating;
	// callers that may change the list take the members out first (see takeAll).
	class iterator
	{
	public:
		iterator(Link *l) : l(l) {}
		T *operator*() const { return l->owner; }
		Link *link() const { return l; }
		iterator &operator++()
		{
			l = l->next;
			return *this;
		}
		bool operator==(const iterator &o) const = default;

	private:
		Link *l;
	};

	iterator begin() { return iterator(root.next); }
	iterator end() { return iterator(&root); }

private:
	Link root;
};
