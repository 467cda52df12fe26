#include "core/input/BindingRecord.h"

#include "core/base/LittleEndian.h"

namespace
{
BindingRecord make(int32_t kind, int32_t target)
{
	BindingRecord record;
	record.kind = kind;
	record.target = target;
	return record;
}
} // namespace

int32_t BindingRecord::scancode() const { return int32_t(getLE32(source)); }

BindingRecord BindingRecord::key(int32_t scancode, int32_t target)
{
	BindingRecord record = make(Key, target);
	putLE32(record.source, uint32_t(scancode));
	return record;
}

BindingRecord BindingRecord::joyButton(uint8_t button, int32_t target)
{
	BindingRecord record = make(JoyButton, target);
	record.source[0] = button;
	return record;
}

BindingRecord BindingRecord::joyAxis(uint8_t axis, int32_t direction, int32_t target)
{
	BindingRecord record = make(JoyAxis, target);
	record.source[0] = axis;
	record.direction = direction;
	return record;
}

BindingRecord BindingRecord::joyHat(uint8_t hat, uint8_t position, int32_t target)
{
	BindingRecord record = make(JoyHat, target);
	record.source[0] = hat;
	record.source[1] = position;
	return record;
}

void BindingRecord::store(uint8_t out[StoredSize]) const
{
	putLE32(out, uint32_t(kind));
	for (int i = 0; i < 4; ++i)
		out[4 + i] = source[i];
	putLE32(out + 8, uint32_t(direction));
	putLE32(out + 12, uint32_t(target));
}

BindingRecord BindingRecord::load(const uint8_t in[StoredSize])
{
	BindingRecord record;
	record.kind = int32_t(getLE32(in));
	for (int i = 0; i < 4; ++i)
		record.source[i] = in[4 + i];
	record.direction = int32_t(getLE32(in + 8));
	record.target = int32_t(getLE32(in + 12));
	return record;
}
