# Data written by a separate tool loads into the record classes with every attribute in place.
records, expectations = load_data('Data/Foreign.kqdata')
check_foreign_data(records, expectations)
skill, klass, map = records
check_equal([Saga::Skill, Saga::UsableItem::Damage, Saga::BaseItem::Feature],
            [skill.class, skill.damage.class, skill.features[0].class])
check_equal(7 + 99 * 8, klass.params[7, 99], 'class params cells')
check_equal(16, map.data[1, 1, 3])
check_equal(Saga::BGM, map.bgm.class)
check_equal(klass.exp_for_level(5), Saga::Class.new.tap { |c| c.exp_params = [25, 15, 20, 35] }.exp_for_level(5))
finish_test
