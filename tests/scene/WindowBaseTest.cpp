// The accessors both window classes share through WindowBase: once the window is disposed each
// of them raises the disposed error instead of reading the freed private part.
#include "SceneFixture.h"

#include "core/base/Exception.h"
#include "render/value/Rect.h"
#include "scene/window/Window.h"
#include "scene/window/WindowQo.h"

#include <functional>
#include <type_traits>

namespace
{
struct Access
{
	const char *name;
	std::function<void(WindowBase &)> call;
};

const Access Shared[] = {
    {"windowskin", [](WindowBase &w) { w.windowskin(); }},
    {"contents", [](WindowBase &w) { w.contents(); }},
    {"setContents", [](WindowBase &w) { w.setContents(nullptr); }},
    {"cursorRect", [](WindowBase &w) { w.cursorRect(); }},
    {"cursorRectHandle", [](WindowBase &w) { w.cursorRectHandle(); }},
    {"setCursorRect", [](WindowBase &w) { w.setCursorRect(Rect(1, 2, 3, 4)); }},
    {"active", [](WindowBase &w) { w.active(); }},
    {"pause", [](WindowBase &w) { w.pause(); }},
    {"setPause", [](WindowBase &w) { w.setPause(true); }},
    {"x", [](WindowBase &w) { w.x(); }},
    {"y", [](WindowBase &w) { w.y(); }},
    {"ox", [](WindowBase &w) { w.ox(); }},
    {"oy", [](WindowBase &w) { w.oy(); }},
    {"setX", [](WindowBase &w) { w.setX(1); }},
    {"setY", [](WindowBase &w) { w.setY(1); }},
    {"setOX", [](WindowBase &w) { w.setOX(1); }},
    {"setOY", [](WindowBase &w) { w.setOY(1); }},
    {"opacity", [](WindowBase &w) { w.opacity(); }},
    {"backOpacity", [](WindowBase &w) { w.backOpacity(); }},
    {"contentsOpacity", [](WindowBase &w) { w.contentsOpacity(); }},
    {"setContentsOpacity", [](WindowBase &w) { w.setContentsOpacity(1); }},
};

// Each class under the API version it serves.
template <class Class> class WindowBaseDisposed : public SceneFixture
{
protected:
	void SetUp() override { startEngine(std::is_same_v<Class, Window> ? 1 : 2); }
};
using WindowClasses = ::testing::Types<Window, WindowQo>;
TYPED_TEST_SUITE(WindowBaseDisposed, WindowClasses);

TYPED_TEST(WindowBaseDisposed, EverySharedAccessorRaises)
{
	TypeParam w;
	w.dispose();
	for (const Access &a : Shared)
	{
		try
		{
			a.call(w);
			ADD_FAILURE() << a.name << " answered a disposed window";
		}
		catch (const Exception &e)
		{
			EXPECT_STREQ(e.message(), "disposed window") << a.name;
		}
	}
}
} // namespace
