# Writes version-2 game data as a separate tool would: plain objects that only share the record
# classes' names and attribute names, and the byte forms of Table and Rect. Run by the build:
#   ruby writer.rb OUTPUT
require_relative '../support/ForeignWriter'

define_record_classes(*%w[Area Enemy Skill Enemy::DropItem Enemy::Action])

area = record(Saga::Area, id: 2, name: 'Forest', map_id: 5, rect: Rect.new(3, 4, 10, 6),
                          encounter_list: [1, 4], order: 7)
drop = ->(kind, id) { record(Saga::Enemy::DropItem, kind: kind, item_id: id, weapon_id: id + 1, armor_id: id + 2, denominator: 4) }
enemy = record(Saga::Enemy,
               id: 1, name: 'Slime', battler_name: 'Slime', battler_hue: 90, maxhp: 250, maxmp: 30,
               atk: 12, def: 8, spi: 6, agi: 9, hit: 90, eva: 4, exp: 6, gold: 10,
               drop_item1: drop.(1, 3), drop_item2: drop.(2, 7), levitate: true, has_critical: false,
               element_ranks: Table.new(3, 1, 1, [0, 1, 2]), state_ranks: Table.new(2, 1, 1, [3, 4]),
               actions: [record(Saga::Enemy::Action, kind: 1, basic: 0, skill_id: 33, condition_type: 2,
                                                     condition_param1: 10, condition_param2: 50, rating: 7)],
               note: 'soft')
skill = record(Saga::Skill,
               id: 33, name: 'Heal', icon_index: 128, description: 'Restores HP.', note: '',
               scope: 7, occasion: 0, speed: 0, animation_id: 40, common_event_id: 0, base_damage: -300,
               variance: 20, atk_f: 0, spi_f: 100, physical_attack: false, damage_to_mp: false,
               absorb_damage: false, ignore_defense: true, element_set: [], plus_state_set: [],
               minus_state_set: [1], mp_cost: 5, hit: 100, message1: ' casts Heal!', message2: '')

records = [area, enemy, skill]
expectations = [
  [0, 'id', 2], [0, 'name', 'Forest'], [0, 'map_id', 5], [0, 'rect', 'R(3,4,10,6)'],
  [0, 'encounter_list', [1, 4]], [0, 'order', 7],
  [1, 'id', 1], [1, 'name', 'Slime'], [1, 'battler_hue', 90], [1, 'maxhp', 250], [1, 'maxmp', 30],
  [1, 'atk', 12], [1, 'def', 8], [1, 'spi', 6], [1, 'agi', 9], [1, 'hit', 90], [1, 'eva', 4],
  [1, 'exp', 6], [1, 'gold', 10], [1, 'drop_item1.kind', 1], [1, 'drop_item1.item_id', 3],
  [1, 'drop_item2.weapon_id', 8], [1, 'drop_item2.armor_id', 9], [1, 'drop_item2.denominator', 4],
  [1, 'levitate', true], [1, 'has_critical', false], [1, 'element_ranks', 'T3x1x1'],
  [1, 'state_ranks', 'T2x1x1'], [1, 'actions.0.kind', 1], [1, 'actions.0.skill?', true],
  [1, 'actions.0.skill_id', 33], [1, 'actions.0.condition_type', 2], [1, 'actions.0.condition_param2', 50],
  [1, 'actions.0.rating', 7], [1, 'note', 'soft'],
  [2, 'id', 33], [2, 'name', 'Heal'], [2, 'icon_index', 128], [2, 'description', 'Restores HP.'],
  [2, 'scope', 7], [2, 'for_friend?', true], [2, 'for_one?', true], [2, 'animation_id', 40],
  [2, 'base_damage', -300], [2, 'spi_f', 100], [2, 'ignore_defense', true], [2, 'minus_state_set', [1]],
  [2, 'mp_cost', 5], [2, 'hit', 100], [2, 'message1', ' casts Heal!'],
]
write_foreign_data(ARGV[0], records, expectations)
