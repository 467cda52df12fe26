#include "core/EngineState.h"
#include "core/base/Exception.h"
#include "render/screen/Scene.h"
#include "render/screen/SceneElement.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace
{

// Records its draws into a shared log, so a test sees the drawing order.
class Probe : public SceneElement
{
public:
	Probe(Scene &s, std::string name, int z = 0, int sortY = 0, std::vector<std::string> *log = nullptr)
	    : SceneElement(s, z, sortY), name(std::move(name)), log(log)
	{
	}
	void checkDisposed() const override
	{
		if (disposed)
			throw Exception(Exception::ZEPHError, "disposed %s", "sprite");
	}
	void draw() override
	{
		if (log)
			log->push_back(name);
	}
	void sceneAreaChanged(const SceneArea &a) override
	{
		seenArea = a;
		++areaCalls;
	}
	void zChanged() override { ++zCalls; }
	void visibleChanged() override { ++visibleCalls; }

	std::string name;
	std::vector<std::string> *log;
	bool disposed = false;
	SceneArea seenArea;
	int areaCalls = 0, zCalls = 0, visibleCalls = 0;
};

class TestScene : public Scene
{
public:
	void setArea(const SceneArea &a)
	{
		sceneArea = a;
		broadcastGeometry();
	}
};

class SceneOrder : public ::testing::TestWithParam<int>
{
protected:
	void SetUp() override
	{
		savedVersion = g_apiVersion;
		g_apiVersion = GetParam();
		g_state = &state;
	}
	void TearDown() override
	{
		g_state = nullptr;
		g_apiVersion = savedVersion;
	}

	std::vector<std::string> order()
	{
		log.clear();
		scene.drawElements();
		return log;
	}

	EngineState state;
	int savedVersion = 0;
	std::vector<std::string> log;
	TestScene scene;
};

using Names = std::vector<std::string>;

TEST_P(SceneOrder, EqualZUsesSortKeyOnlyAfterVersionOne)
{
	Probe a(scene, "a", 0, 50, &log);
	Probe b(scene, "b", 0, 10, &log);
	Probe c(scene, "c", 0, 10, &log);
	if (GetParam() == 1)
		EXPECT_EQ(order(), (Names{"a", "b", "c"}));
	else
		EXPECT_EQ(order(), (Names{"b", "c", "a"}));
}

TEST_P(SceneOrder, ZPlusParentZDecidesFirst)
{
	Probe a(scene, "a", 5, 0, &log);
	Probe b(scene, "b", 1, 99, &log);
	Probe c(scene, "c", -3, 0, &log);
	EXPECT_EQ(order(), (Names{"c", "b", "a"}));
	c.setParentZ(10); // 7: now in front of a (5)
	EXPECT_EQ(order(), (Names{"b", "a", "c"}));
	EXPECT_EQ(c.zCalls, 0) << "a parent z change is not a z change";
}

TEST_P(SceneOrder, ExtremeZValuesDoNotOverflowTheSum)
{
	Probe a(scene, "a", INT32_MAX, 0, &log);
	Probe b(scene, "b", INT32_MIN, 0, &log);
	a.setParentZ(INT32_MAX);
	b.setParentZ(-1);
	EXPECT_EQ(order(), (Names{"b", "a"}));
}

TEST_P(SceneOrder, ReSortedElementKeepsItsAgeAmongEqualKeys)
{
	Probe a(scene, "a", 0, 0, &log);
	Probe b(scene, "b", 0, 0, &log);
	a.setZ(3);
	a.setZ(0); // back to the equal key: the older element is still drawn first
	EXPECT_EQ(order(), (Names{"a", "b"}));
	EXPECT_EQ(a.zCalls, 2);
}

TEST_P(SceneOrder, SettingTheSameZDoesNotMove)
{
	Probe a(scene, "a", 0, 0, &log);
	Probe b(scene, "b", 0, 0, &log);
	b.setZ(0);
	EXPECT_EQ(order(), (Names{"a", "b"}));
	EXPECT_EQ(b.zCalls, 0);
}

// Many elements whose keys change between draws, as moving sprites do every frame: after each
// re-sort every neighbour pair in drawing order must agree with the element comparison, and
// elements that tie on z and key keep their age order.
TEST_P(SceneOrder, ManyChangingKeysAlwaysDrawInComparisonOrder)
{
	std::vector<std::unique_ptr<Probe>> probes;
	for (int i = 0; i < 300; ++i)
		probes.push_back(std::make_unique<Probe>(scene, std::to_string(i), i % 3, (i * 37) % 11, &log));
	uint32_t seed = 12345;
	auto next = [&seed](int range) {
		seed = seed * 1664525u + 1013904223u;
		return int((seed >> 8) % uint32_t(range));
	};
	for (int round = 0; round < 6; ++round)
	{
		for (auto &p : probes)
		{
			if (next(2))
				p->setSortY(next(7) - 3);
			if (next(3) == 0)
				p->setZ(next(5) - 2);
			if (next(4) == 0)
				p->setParentZ(next(3));
		}
		// Elements replaced between two sorts, in later rounds at the addresses just freed: the
		// order remembered from the last sort no longer holds.
		if (round >= 2)
			for (size_t k = size_t(round); k < probes.size(); k += 23)
			{
				if (round % 2)
					probes[k].reset();
				probes[k] = std::make_unique<Probe>(scene, std::to_string(k), next(3), next(11), &log);
			}
		const Names drawn = order();
		ASSERT_EQ(drawn.size(), probes.size());
		for (size_t k = 1; k < drawn.size(); ++k)
		{
			const Probe &before = *probes[std::stoul(drawn[k - 1])];
			const Probe &after = *probes[std::stoul(drawn[k])];
			EXPECT_FALSE(after.sortsBefore(before))
			    << "round " << round << ": " << drawn[k] << " drawn after " << drawn[k - 1];
		}
	}
}

TEST_P(SceneOrder, SortKeyChangeMovesOnlyInLaterVersions)
{
	Probe a(scene, "a", 0, 0, &log);
	Probe b(scene, "b", 0, 5, &log);
	a.setSortY(9);
	if (GetParam() == 1)
		EXPECT_EQ(order(), (Names{"a", "b"}));
	else
		EXPECT_EQ(order(), (Names{"b", "a"}));
}

TEST_P(SceneOrder, InvisibleAndParentInvisibleAreNotDrawn)
{
	Probe a(scene, "a", 0, 0, &log);
	Probe b(scene, "b", 1, 0, &log);
	Probe c(scene, "c", 2, 0, &log);
	a.setVisible(false);
	b.setParentVisible(false);
	EXPECT_EQ(order(), (Names{"c"}));
	c.setVisible(true);
	EXPECT_EQ(c.visibleCalls, 1) << "the hook runs even when the value is unchanged";
}

TEST_P(SceneOrder, AddElementFromSearchesFromTheStart)
{
	Probe a(scene, "a", 0, 0, &log);
	Probe b(scene, "b", 10, 0, &log);
	Probe c(scene, "c", 20, 0, &log);
	b.removeFromScene();
	// Created in ascending order: searching from `a` finds the place between a and c.
	scene.addElementFrom(b, a);
	EXPECT_EQ(order(), (Names{"a", "b", "c"}));

	// A start element that is not a member falls back to a search from the head.
	Probe d(scene, "d", 15, 0, &log);
	d.removeFromScene();
	b.removeFromScene();
	scene.addElementFrom(d, b);
	EXPECT_EQ(order(), (Names{"a", "d", "c"}));
}

TEST_P(SceneOrder, ElementsAddedAfterAKeyChangeStillDrawInOrder)
{
	Probe a(scene, "a", 10, 0, &log);
	Probe b(scene, "b", 20, 0, &log);
	b.setZ(0); // the list waits for its sort
	Probe c(scene, "c", 5, 0, &log);
	Probe d(scene, "d", 30, 0, &log);
	c.removeFromScene();
	scene.addElementFrom(c, d); // a start past its place must not strand it
	EXPECT_EQ(order(), (Names{"b", "c", "a", "d"}));
}

INSTANTIATE_TEST_SUITE_P(ApiVersions, SceneOrder, ::testing::Values(1, 2, 3));

class SceneLifetime : public ::testing::Test
{
protected:
	void SetUp() override { g_state = &state; }
	void TearDown() override { g_state = nullptr; }
	EngineState state;
};

TEST_F(SceneLifetime, ElementsOutliveTheirSceneSafely)
{
	std::vector<std::string> log;
	auto scene = std::make_unique<TestScene>();
	Probe a(*scene, "a", 0, 0, &log);
	Probe b(*scene, "b", 1, 0, &log);
	scene.reset();
	EXPECT_EQ(a.scene(), nullptr);
	EXPECT_FALSE(a.isLinked());
	// Setters that re-sort have no scene to sort in and must not touch the dead one.
	a.setZ(5);
	b.setParentZ(3);
	a.setSortY(2);
	a.removeFromScene();
	EXPECT_EQ(a.z(), 5);
}

TEST_F(SceneLifetime, RemovedElementIsNotReAddedByReSorting)
{
	std::vector<std::string> log;
	TestScene scene;
	Probe a(scene, "a", 0, 0, &log);
	Probe b(scene, "b", 0, 0, &log);
	a.removeFromScene();
	a.setZ(4);
	a.setSortY(1);
	scene.reorderElement(a);
	scene.drawElements();
	EXPECT_EQ(log, (std::vector<std::string>{"b"}));
	EXPECT_EQ(scene.elementCount(), 1u);
}

TEST_F(SceneLifetime, DestroyedElementLeavesTheList)
{
	std::vector<std::string> log;
	TestScene scene;
	Probe a(scene, "a", 0, 0, &log);
	{
		Probe b(scene, "b", 0, 0, &log);
		EXPECT_EQ(scene.elementCount(), 2u);
	}
	scene.drawElements();
	EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(SceneLifetime, MoveToSceneJoinsInOrderAndLearnsTheArea)
{
	std::vector<std::string> log;
	TestScene first, second;
	SceneArea area{{10, 20, 100, 50}, {3, 4}};
	second.setArea(area);
	Probe a(first, "a", 5, 0, &log);
	Probe b(second, "b", 9, 0, &log);
	a.moveToScene(second);
	EXPECT_EQ(first.elementCount(), 0u);
	EXPECT_EQ(a.scene(), &second);
	EXPECT_EQ(a.seenArea, area);
	second.drawElements();
	EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(SceneLifetime, BroadcastReachesEveryElement)
{
	TestScene scene;
	Probe a(scene, "a"), b(scene, "b");
	SceneArea area{{0, 0, 64, 32}, {1, 2}};
	scene.setArea(area);
	EXPECT_EQ(a.seenArea, area);
	EXPECT_EQ(b.seenArea, area);
	EXPECT_EQ(a.areaCalls, 1);
}

TEST_F(SceneLifetime, AccessorsOfADisposedElementThrow)
{
	TestScene scene;
	Probe a(scene, "a");
	a.disposed = true;
	EXPECT_THROW(a.z(), Exception);
	EXPECT_THROW(a.setZ(1), Exception);
	EXPECT_THROW(a.visible(), Exception);
	EXPECT_THROW(a.setVisible(true), Exception);
	EXPECT_THROW(a.parentZ(), Exception);
	EXPECT_THROW(a.setParentZ(1), Exception);
	EXPECT_THROW(a.parentVisible(), Exception);
	EXPECT_THROW(a.setParentVisible(true), Exception);
	EXPECT_EQ(a.zCalls, 0);
	EXPECT_EQ(a.visibleCalls, 0);
}

} // namespace
