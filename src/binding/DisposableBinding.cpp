#include "binding/DisposableBinding.h"

namespace disposable_binding
{
void disposeChildren(VALUE self)
{
	const VALUE children = rb_iv_get(self, "children");
	if (!RB_TYPE_P(children, T_ARRAY))
		return;
	// The length is read again each round: a child's dispose may change the list.
	for (long i = 0; i < RARRAY_LEN(children); ++i)
	{
		const VALUE child = rb_ary_entry(children, i);
		protectedCall([child] { return rb_funcall(child, rb_intern("dispose_alias_"), 0); });
	}
}
} // namespace disposable_binding
