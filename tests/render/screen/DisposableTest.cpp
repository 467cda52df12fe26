#include "core/base/Exception.h"
#include "render/screen/DisposableList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class Thing : public Disposable
{
public:
	Thing(DisposableList &list, std::string name, std::vector<std::string> &log) : name(std::move(name)), log(log)
	{
		list.add(*this);
	}
	const char *typeName() const override { return "sprite"; }
	int nativeFrees = 0;

private:
	void disposeNative() override
	{
		++nativeFrees;
		log.push_back(name);
	}
	std::string name;
	std::vector<std::string> &log;
};

using Names = std::vector<std::string>;

TEST(Disposable, DisposeFreesOnceAndEmitsOnce)
{
	DisposableList list;
	Names log;
	Thing t(list, "t", log);
	int emitted = 0;
	t.disposed.connect([&] { ++emitted; });
	EXPECT_NO_THROW(t.checkDisposed());
	t.dispose();
	t.dispose();
	EXPECT_EQ(t.nativeFrees, 1);
	EXPECT_EQ(emitted, 1);
	EXPECT_TRUE(t.isDisposed());
	// Disposed objects stay members until destroyed or a reset empties the list.
	EXPECT_TRUE(t.isRegistered());
	try
	{
		t.checkDisposed();
		FAIL() << "no error";
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(e.kind, Exception::ZEPHError);
		EXPECT_STREQ(e.message(), "disposed sprite");
	}
}

TEST(Disposable, DestroyedObjectLeavesTheLiveList)
{
	DisposableList list;
	Names log;
	Thing a(list, "a", log);
	{
		Thing b(list, "b", log);
		EXPECT_EQ(list.size(), 2u);
	}
	EXPECT_EQ(list.size(), 1u);
}

TEST(DisposableList, DisposeAllGoesInRegistrationOrderAndEmpties)
{
	DisposableList list;
	Names log;
	Thing a(list, "a", log), b(list, "b", log), c(list, "c", log);
	b.dispose();
	log.clear();
	list.disposeAll();
	EXPECT_EQ(log, (Names{"a", "c"}));
	EXPECT_TRUE(list.empty());
	EXPECT_TRUE(a.isDisposed() && b.isDisposed() && c.isDisposed());
	EXPECT_FALSE(a.isRegistered());
	EXPECT_EQ(b.nativeFrees, 1);
}

TEST(DisposableList, HandlersMayDisposeDestroyAndCreateObjects)
{
	DisposableList list;
	Names log;
	auto a = std::make_unique<Thing>(list, "a", log);
	auto b = std::make_unique<Thing>(list, "b", log);
	auto c = std::make_unique<Thing>(list, "c", log);
	auto d = std::make_unique<Thing>(list, "d", log);
	std::unique_ptr<Thing> created;

	// a's handler disposes c and destroys b, which are both still waiting in the walk; d's
	// handler makes a new object, which must stay listed and alive.
	a->disposed.connect([&] {
		c->dispose();
		b.reset();
	});
	d->disposed.connect([&] { created = std::make_unique<Thing>(list, "new", log); });

	list.disposeAll();
	EXPECT_EQ(log, (Names{"a", "c", "d"}));
	EXPECT_EQ(c->nativeFrees, 1);
	ASSERT_TRUE(created);
	EXPECT_FALSE(created->isDisposed());
	EXPECT_TRUE(created->isRegistered());
	EXPECT_EQ(list.size(), 1u);
}

TEST(DisposableList, ObjectsOutliveTheList)
{
	Names log;
	auto list = std::make_unique<DisposableList>();
	Thing a(*list, "a", log);
	list.reset();
	EXPECT_FALSE(a.isRegistered());
}

} // namespace
