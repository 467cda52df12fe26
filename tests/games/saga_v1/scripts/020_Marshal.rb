# Data written by a separate tool loads into the record classes with every attribute in place.
records, expectations = load_data('Data/Foreign.kqdata')
check_foreign_data(records, expectations)
actor, map = records
check_equal([0, 1, 6, 599], [actor.parameters[0, 0], actor.parameters[1, 0], actor.parameters[0, 1], actor.parameters[5, 99]])
check_equal([1, 18], [map.data[0, 0, 0], map.data[2, 1, 2]])
check_equal(Color.new(255, 128, 0, 200), records[2].timings[0].flash_color)

# A map built here goes through save_data and load_data unchanged.
map = Saga::Map.new(4, 3)
map.data[3, 2, 1] = 77
event = Saga::Event.new(1, 2)
event.pages[0].list << Saga::EventCommand.new(101, 0, ['text'])
event.pages[0].graphic.character_name = 'hero'
map.events[1] = event
map.bgm = Saga::AudioFile.new('Field', 80, 90)
save_data(map, 'map_roundtrip.kqdata')
again = load_data('map_roundtrip.kqdata')
check_equal(Saga::Map, again.class)
check_equal(deep_shape(map), deep_shape(again), 'map through save_data')
check_equal(77, again.data[3, 2, 1])
check_equal('hero', again.events[1].pages[0].graphic.character_name)
