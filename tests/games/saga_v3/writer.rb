# Writes version-3 game data as a separate tool would: plain objects that only share the record
# classes' names and attribute names, and the byte forms of Table and Tone. Run by the build:
#   ruby writer.rb OUTPUT
require_relative '../support/ForeignWriter'

define_record_classes(*%w[Map BaseItem UsableItem Skill Class AudioFile BGM BGS Map::Encounter
                         BaseItem::Feature UsableItem::Damage UsableItem::Effect Class::Learning])

def feature(code, data_id, value)
  record(Saga::BaseItem::Feature, code: code, data_id: data_id, value: value)
end

skill = record(Saga::Skill,
               id: 12, name: 'Fire', icon_index: 96, description: 'Burns one foe.',
               features: [feature(22, 1, 0.1)], note: '<element: fire>',
               scope: 1, occasion: 1, speed: 5, success_rate: 95, repeats: 2, tp_gain: 10, hit_type: 2,
               animation_id: 57,
               damage: record(Saga::UsableItem::Damage, type: 1, element_id: 3,
                              formula: '200 + a.mat * 2 - b.mdf * 2', variance: 15, critical: true),
               effects: [record(Saga::UsableItem::Effect, code: 21, data_id: 4, value1: 0.5, value2: 0)],
               stype_id: 1, mp_cost: 8, tp_cost: 0, message1: ' casts Fire!', message2: '',
               required_wtype_id1: 0, required_wtype_id2: 0)

klass = record(Saga::Class,
               id: 2, name: 'Mage', icon_index: 0, description: '', features: [feature(23, 0, 1)], note: '',
               exp_params: [25, 15, 20, 35], params: Table.new(8, 100, 1, (0...800).to_a),
               learnings: [record(Saga::Class::Learning, level: 3, skill_id: 12, note: 'early')])

map = record(Saga::Map,
             display_name: 'Harbour', tileset_id: 4, width: 2, height: 2, scroll_type: 1,
             specify_battleback: true, battleback_floor_name: 'Sand', battleback_wall_name: 'Sea',
             autoplay_bgm: true, bgm: record(Saga::BGM, name: 'Port', volume: 90, pitch: 100),
             autoplay_bgs: false, bgs: record(Saga::BGS, name: '', volume: 80, pitch: 100),
             disable_dashing: true,
             encounter_list: [record(Saga::Map::Encounter, troop_id: 3, weight: 5, region_set: [1, 2])],
             encounter_step: 20, parallax_name: 'Sky', parallax_loop_x: true, parallax_loop_y: false,
             parallax_sx: 2, parallax_sy: -1, parallax_show: true, note: 'map note',
             data: Table.new(2, 2, 4, (1..16).to_a), events: {})

records = [skill, klass, map]
expectations = [
  [0, 'id', 12], [0, 'name', 'Fire'], [0, 'icon_index', 96], [0, 'description', 'Burns one foe.'],
  [0, 'features.0.code', 22], [0, 'features.0.data_id', 1], [0, 'features.0.value', 0.1],
  [0, 'note', '<element: fire>'], [0, 'scope', 1], [0, 'occasion', 1], [0, 'speed', 5],
  [0, 'success_rate', 95], [0, 'repeats', 2], [0, 'tp_gain', 10], [0, 'hit_type', 2], [0, 'animation_id', 57],
  [0, 'damage.type', 1], [0, 'damage.element_id', 3], [0, 'damage.formula', '200 + a.mat * 2 - b.mdf * 2'],
  [0, 'damage.variance', 15], [0, 'damage.critical', true], [0, 'effects.0.code', 21],
  [0, 'effects.0.data_id', 4], [0, 'effects.0.value1', 0.5], [0, 'effects.0.value2', 0],
  [0, 'stype_id', 1], [0, 'mp_cost', 8], [0, 'tp_cost', 0], [0, 'message1', ' casts Fire!'],
  [0, 'message2', ''], [0, 'required_wtype_id1', 0], [0, 'required_wtype_id2', 0],
  [0, 'magical?', true], [0, 'for_one?', true], [0, 'damage.to_hp?', true],
  [1, 'id', 2], [1, 'name', 'Mage'], [1, 'features.0.code', 23], [1, 'exp_params', [25, 15, 20, 35]],
  [1, 'params', 'T8x100x1'], [1, 'learnings.0.level', 3], [1, 'learnings.0.skill_id', 12],
  [1, 'learnings.0.note', 'early'],
  [2, 'display_name', 'Harbour'], [2, 'tileset_id', 4], [2, 'width', 2], [2, 'height', 2],
  [2, 'scroll_type', 1], [2, 'specify_battleback', true], [2, 'autoplay_bgm', true], [2, 'bgm.name', 'Port'],
  [2, 'bgm.volume', 90], [2, 'bgs.volume', 80], [2, 'disable_dashing', true],
  [2, 'encounter_list.0.troop_id', 3], [2, 'encounter_list.0.weight', 5],
  [2, 'encounter_list.0.region_set', [1, 2]], [2, 'encounter_step', 20], [2, 'parallax_name', 'Sky'],
  [2, 'parallax_loop_x', true], [2, 'parallax_loop_y', false], [2, 'parallax_sx', 2], [2, 'parallax_sy', -1],
  [2, 'parallax_show', true], [2, 'note', 'map note'], [2, 'data', 'T2x2x4'], [2, 'events', {}],
]
write_foreign_data(ARGV[0], records, expectations)
