#pragma once
// One piece of cached GL state. `current` always equals what GL holds, so a change reaches the
// driver only when the value really differs. Drawing routines bracket their own settings with
// saveAndSet / restore.
#include <cstddef>
#include <vector>

template <typename T> class GLProperty
{
public:
	const T &get() const { return current; }

	void set(const T &value)
	{
		if (value == current)
			return;
		current = value;
		sendToGL(current);
	}

	void saveAndSet(const T &value)
	{
		saved.push_back(current);
		set(value);
	}

	// Puts back the value of the matching saveAndSet. An unpaired restore is a caller bug; it
	// does nothing rather than read past the stack.
	void restore()
	{
		if (saved.empty())
			return;
		T top = saved.back();
		saved.pop_back();
		set(top);
	}

	// Stores and sends a value without the change test: the initial state, where GL's own value
	// is not known to match `current`.
	void force(const T &value)
	{
		current = value;
		sendToGL(current);
	}

	// Sends the cached value again, after code outside the cache changed the GL state directly
	// (custom blend settings) or GL lost it (a new window size resets nothing, but some drivers
	// need the viewport re-issued).
	void refresh() { sendToGL(current); }

	size_t savedDepth() const { return saved.size(); }

protected:
	// Owners destroy each property as its concrete type; never through this base.
	~GLProperty() = default;

	virtual void sendToGL(const T &value) = 0;

	T current{};
	std::vector<T> saved;
};
