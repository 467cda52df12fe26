# Writes version-1 game data as a separate tool would: plain objects that only share the record
# classes' names and attribute names, and the byte forms of Table and Color. Run by the build:
#   ruby writer.rb OUTPUT
require_relative '../support/ForeignWriter'

define_record_classes(*%w[Map Event EventCommand MoveRoute MoveCommand Actor Animation AudioFile System
                         Event::Page Event::Page::Condition Event::Page::Graphic Animation::Frame
                         Animation::Timing System::Words])

def audio(name, volume, pitch)
  record(Saga::AudioFile, name: name, volume: volume, pitch: pitch)
end

actor = record(Saga::Actor,
               id: 7, name: 'Aluxes', class_id: 2, initial_level: 3, final_level: 50, exp_basis: 35,
               exp_inflation: 40, character_name: '001-Fighter01', character_hue: 20,
               battler_name: '001-Fighter01b', battler_hue: 30, parameters: Table.new(6, 100, 1, (0...600).to_a),
               weapon_id: 1, armor1_id: 2, armor2_id: 3, armor3_id: 4, armor4_id: 5, weapon_fix: true,
               armor1_fix: false, armor2_fix: true, armor3_fix: false, armor4_fix: true)

page = record(Saga::Event::Page,
              condition: record(Saga::Event::Page::Condition,
                                switch1_valid: true, switch2_valid: false, variable_valid: true,
                                self_switch_valid: false, switch1_id: 4, switch2_id: 5, variable_id: 6,
                                variable_value: 7, self_switch_ch: 'B'),
              graphic: record(Saga::Event::Page::Graphic,
                              tile_id: 400, character_name: 'chest', character_hue: 10, direction: 8,
                              pattern: 1, opacity: 128, blend_type: 1),
              move_type: 1, move_speed: 4, move_frequency: 5,
              move_route: record(Saga::MoveRoute, repeat: false, skippable: true,
                                 list: [record(Saga::MoveCommand, code: 12, parameters: [3])]),
              walk_anime: false, step_anime: true, direction_fix: true, through: true,
              always_on_top: true, trigger: 2,
              list: [record(Saga::EventCommand, code: 101, indent: 1, parameters: ['Hello'])])
event = record(Saga::Event, id: 3, name: 'Chest', x: 9, y: 11, pages: [page])
map = record(Saga::Map,
             tileset_id: 2, width: 3, height: 2, autoplay_bgm: true, bgm: audio('Town', 90, 110),
             autoplay_bgs: true, bgs: audio('Wind', 70, 95), encounter_list: [1, 2], encounter_step: 25,
             data: Table.new(3, 2, 3, (1..18).to_a), events: { 3 => event })

timing = record(Saga::Animation::Timing, frame: 2, se: audio('Slash', 80, 120), flash_scope: 1,
                flash_color: Color.new(255, 128, 0, 200), flash_duration: 6, condition: 1)
animation = record(Saga::Animation, id: 5, name: 'Hit', animation_name: 'hit', animation_hue: 60,
                   position: 3, frame_max: 4,
                   frames: [record(Saga::Animation::Frame, cell_max: 1, cell_data: Table.new(1, 8, 1, (1..8).to_a))],
                   timings: [timing])

words = record(Saga::System::Words, %w[gold hp sp str dex agi int atk pdef mdef weapon armor1 armor2
                                        armor3 armor4 attack skill guard item equip].map { |w| [w, w.upcase] }.to_h)
records = [actor, map, animation, words]
expectations = [
  [0, 'id', 7], [0, 'name', 'Aluxes'], [0, 'class_id', 2], [0, 'initial_level', 3], [0, 'final_level', 50],
  [0, 'exp_basis', 35], [0, 'exp_inflation', 40], [0, 'character_name', '001-Fighter01'],
  [0, 'character_hue', 20], [0, 'battler_name', '001-Fighter01b'], [0, 'battler_hue', 30],
  [0, 'parameters', 'T6x100x1'], [0, 'weapon_id', 1], [0, 'armor1_id', 2], [0, 'armor2_id', 3],
  [0, 'armor3_id', 4], [0, 'armor4_id', 5], [0, 'weapon_fix', true], [0, 'armor1_fix', false],
  [0, 'armor2_fix', true], [0, 'armor3_fix', false], [0, 'armor4_fix', true],
  [1, 'tileset_id', 2], [1, 'width', 3], [1, 'height', 2], [1, 'autoplay_bgm', true], [1, 'bgm.name', 'Town'],
  [1, 'bgm.volume', 90], [1, 'bgm.pitch', 110], [1, 'autoplay_bgs', true], [1, 'bgs.name', 'Wind'],
  [1, 'encounter_list', [1, 2]], [1, 'encounter_step', 25], [1, 'data', 'T3x2x3'],
  [1, 'events.3.id', 3], [1, 'events.3.name', 'Chest'], [1, 'events.3.x', 9], [1, 'events.3.y', 11],
  [1, 'events.3.pages.0.condition.switch1_valid', true], [1, 'events.3.pages.0.condition.variable_value', 7],
  [1, 'events.3.pages.0.condition.self_switch_ch', 'B'], [1, 'events.3.pages.0.graphic.tile_id', 400],
  [1, 'events.3.pages.0.graphic.character_name', 'chest'], [1, 'events.3.pages.0.graphic.opacity', 128],
  [1, 'events.3.pages.0.graphic.blend_type', 1], [1, 'events.3.pages.0.move_type', 1],
  [1, 'events.3.pages.0.move_route.repeat', false], [1, 'events.3.pages.0.move_route.list.0.code', 12],
  [1, 'events.3.pages.0.move_route.list.0.parameters', [3]], [1, 'events.3.pages.0.always_on_top', true],
  [1, 'events.3.pages.0.trigger', 2], [1, 'events.3.pages.0.list.0.code', 101],
  [1, 'events.3.pages.0.list.0.indent', 1], [1, 'events.3.pages.0.list.0.parameters', ['Hello']],
  [2, 'animation_name', 'hit'], [2, 'animation_hue', 60], [2, 'position', 3], [2, 'frame_max', 4],
  [2, 'frames.0.cell_max', 1], [2, 'frames.0.cell_data', 'T1x8x1'], [2, 'timings.0.frame', 2],
  [2, 'timings.0.se.name', 'Slash'], [2, 'timings.0.se.pitch', 120], [2, 'timings.0.flash_scope', 1],
  [2, 'timings.0.flash_color', 'C(255,128,0,200)'], [2, 'timings.0.flash_duration', 6],
  [2, 'timings.0.condition', 1],
  [3, 'gold', 'GOLD'], [3, 'hp', 'HP'], [3, 'armor3', 'ARMOR3'], [3, 'equip', 'EQUIP'],
]
write_foreign_data(ARGV[0], records, expectations)
