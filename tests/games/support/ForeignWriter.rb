# What the data writers of the record class tests share: the byte forms of Table, Color and
# Rect, and records made of plain objects, all without the runtime. Each writer runs as a
# separate program at build time, as another tool would write game data.

class Table
  def initialize(x, y = 1, z = 1, cells = nil)
    @x, @y, @z = x, y, z
    @cells = cells || Array.new(x * y * z, 0)
  end

  def _dump(_level)
    [[@x, @y, @z].count { |d| d > 1 }.clamp(1, 3), @x, @y, @z, @cells.size].pack('l<5') + @cells.pack('s<*')
  end
end

class Color
  def initialize(*rgba)
    @rgba = rgba
  end

  def _dump(_level)
    @rgba.map(&:to_f).pack('E4')
  end
end

class Rect
  def initialize(*xywh)
    @xywh = xywh
  end

  def _dump(_level)
    @xywh.pack('l<4')
  end
end

# Classes of these names (nested ones as "Outer::Inner", after their outer class) under Saga.
def define_record_classes(*names)
  names.each do |name|
    *outer, last = name.split('::')
    outer.inject(Saga) { |m, n| m.const_get(n) }.const_set(last, ::Class.new)
  end
end

def record(klass, attributes)
  object = klass.allocate
  attributes.each { |name, value| object.instance_variable_set("@#{name}", value) }
  object
end

# The data file: [records, expectations], each expectation [record index, reader path, value].
def write_foreign_data(path, records, expectations)
  File.binwrite(path, Marshal.dump([records, expectations]))
end

module Saga; end
