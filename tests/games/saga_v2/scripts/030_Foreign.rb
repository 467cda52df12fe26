# Data written by a separate tool loads into the record classes with every attribute in place.
records, expectations = load_data('Data/Foreign.kqdata')
check_foreign_data(records, expectations)
check_equal([0, 1, 2], (0..2).map { |i| records[1].element_ranks[i] }, 'table cells')
check_equal(Rect.new(3, 4, 10, 6), records[0].rect)
check_equal(Saga::UsableItem, records[2].class.superclass)
finish_test
