# Every record class of version 3: superclass and the attributes of a new object, in order.
bgm = 'BGM("",100,100)'
command = 'EventCommand(0,0,[])'
def base(features = '')
  "id:0 name:\"\" icon_index:0 description:\"\" features:[#{features}] note:\"\""
end
def feature(*values)
  "BaseItem::Feature(#{values.join(',')})"
end
usable = 'occasion:0 speed:0 success_rate:100 repeats:1 tp_gain:0 hit_type:0 animation_id:0 ' \
         'damage:UsableItem::Damage effects:[]'
params8 = 'params:[0,0,0,0,0,0,0,0]'
check_record_table([
  [Saga::Map, Object, [2, 3],
   'display_name:"" tileset_id:1 width:2 height:3 scroll_type:0 specify_battleback:false ' \
   "battleback_floor_name:\"\" battleback_wall_name:\"\" autoplay_bgm:false bgm:#{bgm} " \
   'autoplay_bgs:false bgs:BGS("",80,100) disable_dashing:false encounter_list:[] encounter_step:30 ' \
   'parallax_name:"" parallax_loop_x:false parallax_loop_y:false parallax_sx:0 parallax_sy:0 ' \
   'parallax_show:false note:"" data:T2x3x4 events:{}'],
  [Saga::Map::Encounter, Object, [], 'troop_id:1 weight:10 region_set:[]'],
  [Saga::MapInfo, Object, [], 'name:"" parent_id:0 order:0 expanded:false scroll_x:0 scroll_y:0'],
  [Saga::Event, Object, [4, 5], 'id:0 name:"" x:4 y:5 pages:[Event::Page]'],
  [Saga::Event::Page, Object, [],
   'condition:Event::Page::Condition graphic:Event::Page::Graphic move_type:0 move_speed:3 ' \
   'move_frequency:3 move_route:MoveRoute walk_anime:true step_anime:false direction_fix:false ' \
   "through:false priority_type:0 trigger:0 list:[#{command}]"],
  [Saga::Event::Page::Condition, Object, [],
   'switch1_valid:false switch2_valid:false variable_valid:false self_switch_valid:false ' \
   'item_valid:false actor_valid:false switch1_id:1 switch2_id:1 variable_id:1 variable_value:0 ' \
   'self_switch_ch:"A" item_id:1 actor_id:1'],
  [Saga::Event::Page::Graphic, Object, [], 'tile_id:0 character_name:"" character_index:0 direction:2 pattern:0'],
  [Saga::EventCommand, Object, [], 'code:0 indent:0 parameters:[]'],
  [Saga::MoveRoute, Object, [], 'repeat:true skippable:false wait:false list:[MoveCommand(0,[])]'],
  [Saga::MoveCommand, Object, [], 'code:0 parameters:[]'],
  [Saga::BaseItem, Object, [], base],
  [Saga::BaseItem::Feature, Object, [], 'code:0 data_id:0 value:0'],
  [Saga::BaseItem::Feature, Object, [22, 1, 0.5], 'code:22 data_id:1 value:0.5'],
  [Saga::Actor, Saga::BaseItem, [],
   "#{base} nickname:\"\" class_id:1 initial_level:1 max_level:99 character_name:\"\" " \
   'character_index:0 face_name:"" face_index:0 equips:[0,0,0,0,0]'],
  [Saga::Class, Saga::BaseItem, [],
   base([feature(23, 0, 1), feature(22, 0, 0.95), feature(22, 1, 0.05), feature(22, 2, 0.04),
         feature(41, 1, 0), feature(51, 1, 0), feature(52, 1, 0)].join(',')) +
   ' exp_params:[30,20,30,30] params:T8x100x1 learnings:[]'],
  [Saga::Class::Learning, Object, [], 'level:1 skill_id:1 note:""'],
  [Saga::UsableItem, Saga::BaseItem, [], "#{base} scope:0 #{usable}"],
  [Saga::UsableItem::Damage, Object, [], 'type:0 element_id:0 formula:"0" variance:20 critical:false'],
  [Saga::UsableItem::Effect, Object, [], 'code:0 data_id:0 value1:0 value2:0'],
  [Saga::UsableItem::Effect, Object, [11, 0, 0.5, 10], 'code:11 data_id:0 value1:0.5 value2:10'],
  [Saga::Skill, Saga::UsableItem, [],
   "#{base} scope:1 #{usable} stype_id:1 mp_cost:0 tp_cost:0 message1:\"\" message2:\"\" " \
   'required_wtype_id1:0 required_wtype_id2:0'],
  [Saga::Item, Saga::UsableItem, [], "#{base} scope:7 #{usable} itype_id:1 price:0 consumable:true"],
  [Saga::EquipItem, Saga::BaseItem, [], "#{base} price:0 etype_id:0 #{params8}"],
  [Saga::Weapon, Saga::EquipItem, [],
   "#{base([feature(31, 1, 0), feature(22, 0, 0)].join(','))} price:0 etype_id:0 #{params8} wtype_id:0 animation_id:0"],
  [Saga::Armor, Saga::EquipItem, [], "#{base(feature(22, 1, 0))} price:0 etype_id:1 #{params8} atype_id:0"],
  [Saga::Enemy, Saga::BaseItem, [],
   "#{base([feature(22, 0, 0.95), feature(22, 1, 0.05), feature(31, 1, 0)].join(','))} " \
   'battler_name:"" battler_hue:0 params:[100,0,10,10,10,10,10,10] exp:0 gold:0 ' \
   "drop_items:[#{(['Enemy::DropItem(0,1,1)'] * 3).join(',')}] actions:[Enemy::Action]"],
  [Saga::Enemy::DropItem, Object, [], 'kind:0 data_id:1 denominator:1'],
  [Saga::Enemy::Action, Object, [], 'skill_id:1 condition_type:0 condition_param1:0 condition_param2:0 rating:5'],
  [Saga::State, Saga::BaseItem, [],
   "#{base} restriction:0 priority:50 remove_at_battle_end:false remove_by_restriction:false " \
   'auto_removal_timing:0 min_turns:1 max_turns:1 remove_by_damage:false chance_by_damage:100 ' \
   'remove_by_walking:false steps_to_remove:100 message1:"" message2:"" message3:"" message4:""'],
  [Saga::Troop, Object, [],
   "id:0 name:\"\" members:[] pages:[Troop::Page(Troop::Page::Condition,0,[#{command}])]"],
  [Saga::Troop::Member, Object, [], 'enemy_id:1 x:0 y:0 hidden:false'],
  [Saga::Troop::Page, Object, [], "condition:Troop::Page::Condition span:0 list:[#{command}]"],
  [Saga::Troop::Page::Condition, Object, [],
   'turn_ending:false turn_valid:false enemy_valid:false actor_valid:false switch_valid:false ' \
   'turn_a:0 turn_b:0 enemy_index:0 enemy_hp:50 actor_id:1 actor_hp:50 switch_id:1'],
  [Saga::Animation, Object, [],
   'id:0 name:"" animation1_name:"" animation1_hue:0 animation2_name:"" animation2_hue:0 ' \
   'position:1 frame_max:1 frames:[Animation::Frame(0,T0x0x1)] timings:[]'],
  [Saga::Animation::Frame, Object, [], 'cell_max:0 cell_data:T0x0x1'],
  [Saga::Animation::Timing, Object, [],
   'frame:0 se:SE("",80,100) flash_scope:0 flash_color:C(255,255,255,255) flash_duration:5'],
  [Saga::Tileset, Object, [],
   "id:0 mode:1 name:\"\" tileset_names:[#{([%q("")] * 9).join(',')}] flags:T8192x1x1 note:\"\""],
  [Saga::CommonEvent, Object, [], "id:0 name:\"\" trigger:0 switch_id:1 list:[#{command}]"],
  [Saga::System, Object, [],
   'game_title:"" version_id:0 japanese:true party_members:[1] currency_unit:"" elements:[nil,""] ' \
   'skill_types:[nil,""] weapon_types:[nil,""] armor_types:[nil,""] switches:[nil,""] ' \
   'variables:[nil,""] boat:System::Vehicle ship:System::Vehicle airship:System::Vehicle ' \
   'title1_name:"" title2_name:"" opt_draw_title:true opt_use_midi:false opt_transparent:false ' \
   'opt_followers:true opt_slip_death:false opt_floor_death:false opt_display_tp:true ' \
   "opt_extra_exp:false window_tone:Tn(0,0,0,0) title_bgm:#{bgm} battle_bgm:#{bgm} " \
   'battle_end_me:ME("",100,100) gameover_me:ME("",100,100) ' \
   "sounds:[#{(['SE("",100,100)'] * 24).join(',')}] test_battlers:[] test_troop_id:1 " \
   'start_map_id:1 start_x:0 start_y:0 terms:System::Terms battleback1_name:"" ' \
   'battleback2_name:"" battler_name:"" battler_hue:0 edit_map_id:1'],
  [Saga::System::Vehicle, Object, [],
   "character_name:\"\" character_index:0 bgm:#{bgm} start_map_id:0 start_x:0 start_y:0"],
  [Saga::System::Terms, Object, [],
   "basic:[#{([%q("")] * 8).join(',')}] params:[#{([%q("")] * 8).join(',')}] " \
   "etypes:[#{([%q("")] * 5).join(',')}] commands:[#{([%q("")] * 23).join(',')}]"],
  [Saga::System::TestBattler, Object, [], 'actor_id:1 level:1 equips:[0,0,0,0,0]'],
  [Saga::AudioFile, Object, [], 'name:"" volume:100 pitch:100'],
  [Saga::BGM, Saga::AudioFile, [], 'name:"" volume:100 pitch:100'],
  [Saga::BGS, Saga::AudioFile, [], 'name:"" volume:100 pitch:100'],
  [Saga::ME, Saga::AudioFile, [], 'name:"" volume:100 pitch:100'],
  [Saga::SE, Saga::AudioFile, [], 'name:"" volume:100 pitch:100'],
])

map = Saga::Map.new(1, 1)
check_equal([nil, nil], [map.battleback1_name, map.battleback2_name], 'a new map has no battleback names')
check(!map.respond_to?(:battleback_floor_name) && !map.respond_to?(:battleback_wall_name), 'stored names have no accessors')
klass = Saga::Class.new
check_equal([450, 90, 16, 16, 16, 16, 32, 32], (0..7).map { |r| klass.params[r, 1] }, 'level 1 params')
check_equal([5350, 1070, 138, 138, 138, 138, 277, 277], (0..7).map { |r| klass.params[r, 99] }, 'level 99 params')
flags = Saga::Tileset.new.flags
check_equal([0x10, 0, 0, 0x0F, 0x0F, 0, 0, 0x0F, 0x0F], [0, 1, 2047, 2048, 2815, 2816, 4351, 4352, 8191].map { |i| flags[i] }, 'tileset flags')
check_equal(Saga::Troop::Page, Saga::Troop.new.pages[0].class)
