# Short readable forms of record objects, to hold them against the expected tables of the record
# class tests. Linked into the scripts of those tests.

# A nested record of at most this many attributes shows its values, a larger one its class alone
# (its own row in the table checks it).
SHAPE_INLINE = 3

def shape(v)
  case v
  when Table then "T#{v.xsize}x#{v.ysize}x#{v.zsize}"
  when Color then "C(#{[v.red, v.green, v.blue, v.alpha].map(&:to_i).join(',')})"
  when Tone then "Tn(#{[v.red, v.green, v.blue, v.gray].map(&:to_i).join(',')})"
  when Rect then "R(#{[v.x, v.y, v.width, v.height].join(',')})"
  when Array then "[#{v.map { |e| shape(e) }.join(',')}]"
  when Hash then "{#{v.map { |k, e| "#{shape(k)}=>#{shape(e)}" }.join(',')}}"
  when String, Integer, Float, true, false, nil then v.inspect
  else
    name = v.class.name.sub(/\ASaga::/, '')
    ivars = v.instance_variables
    return name if ivars.size > SHAPE_INLINE

    "#{name}(#{ivars.map { |n| shape(v.instance_variable_get(n)) }.join(',')})"
  end
end

# "name:value ..." of every instance variable, in their order.
def record_shape(object)
  object.instance_variables.map { |n| "#{n.to_s.delete('@')}:#{shape(object.instance_variable_get(n))}" }.join(' ')
end

# Every class under Saga, nested ones too.
def saga_classes(mod = Saga)
  mod.constants.sort.flat_map do |c|
    value = mod.const_get(c)
    next [] unless value.is_a?(Module) && value.name.start_with?("#{mod.name}::")

    (value.is_a?(Class) ? [value] : []) + saga_classes(value)
  end
end

# Checks each row [class, superclass, constructor arguments, expected shape], and that the rows
# name every record class (`others` are the classes tested elsewhere).
def check_record_table(rows, others = [])
  rows.each do |klass, superclass, args, expected|
    check_equal(superclass, klass.superclass, "#{klass} superclass")
    object = klass.new(*args)
    check_equal(expected, record_shape(object), klass.name)
    check_equal(deep_shape(object), deep_shape(Marshal.load(Marshal.dump(object))), "#{klass} round trip")
    # Every attribute has a reader and a writer of its name.
    object.instance_variables.each do |n|
      name = n.to_s.delete('@')
      next if klass == Saga::Map && name.start_with?('battleback_')

      check(object.respond_to?(name) && object.respond_to?("#{name}="), "#{klass}##{name} accessors")
    end
  end
  missing = saga_classes - rows.map(&:first) - others
  check_equal([], missing, 'classes without a row')
end

# Every attribute, nested records and table cells included: two objects with the same deep shape
# hold the same data.
def deep_shape(v)
  case v
  when Array then "[#{v.map { |e| deep_shape(e) }.join(',')}]"
  when Hash then "{#{v.map { |k, e| "#{deep_shape(k)}=>#{deep_shape(e)}" }.join(',')}}"
  when Table
    cells = (0...v.zsize).flat_map { |z| (0...v.ysize).flat_map { |y| (0...v.xsize).map { |x| v[x, y, z] } } }
    "#{shape(v)}:#{cells.join(',')}"
  when Color, Tone, Rect, String, Integer, Float, true, false, nil then shape(v)
  else
    ivars = v.instance_variables.map { |n| "#{n}=#{deep_shape(v.instance_variable_get(n))}" }
    "#{v.class.name}{#{ivars.join(' ')}}"
  end
end

# Data written by a separate tool (see writer.rb of the test): `objects` loaded from its data
# file, `expectations` a list of [object index, reader path, value]. Every reader path gives its
# value, and every loaded record has exactly the attributes of a new one of its class.
def check_foreign_data(objects, expectations)
  expectations.each do |index, path, value|
    got = path.split('.').inject(objects[index]) { |o, step| step =~ /\A\d+\z/ ? o[step.to_i] : o.public_send(step) }
    got = shape(got) if [Table, Color, Tone, Rect].any? { |k| got.is_a?(k) }
    check_equal(value, got, "#{objects[index].class}.#{path}")
  end
  each_record(objects) do |record|
    fresh = case record
            when Saga::Map then record.class.new(1, 1)
            when Saga::Event then record.class.new(0, 0)
            else record.class.new
            end
    check_equal(fresh.instance_variables.sort, record.instance_variables.sort, "#{record.class} attributes")
  end
end

def each_record(v, &block)
  case v
  when Array then v.each { |e| each_record(e, &block) }
  when Hash then v.each_value { |e| each_record(e, &block) }
  else
    return unless v.class.name.to_s.start_with?('Saga::')

    yield v
    v.instance_variables.each { |n| each_record(v.instance_variable_get(n), &block) }
  end
end
