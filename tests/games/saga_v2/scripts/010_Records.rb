# Every record class of version 2: superclass and the attributes of a new object, in order.
se80 = 'AudioFile("",80,100)'
se100 = 'AudioFile("",100,100)'
command = 'EventCommand(0,0,[])'
base = 'id:0 name:"" icon_index:0 description:"" note:""'
usable = 'occasion:0 speed:0 animation_id:0 common_event_id:0 base_damage:0 variance:20 atk_f:0 ' \
         'spi_f:0 physical_attack:false damage_to_mp:false absorb_damage:false ignore_defense:false ' \
         'element_set:[] plus_state_set:[] minus_state_set:[]'
check_record_table([
  [Saga::Map, Object, [2, 3],
   "width:2 height:3 scroll_type:0 autoplay_bgm:false bgm:#{se100} autoplay_bgs:false bgs:#{se80} " \
   'disable_dashing:false encounter_list:[] encounter_step:30 parallax_name:"" parallax_loop_x:false ' \
   'parallax_loop_y:false parallax_sx:0 parallax_sy:0 parallax_show:false data:T2x3x3 events:{}'],
  [Saga::MapInfo, Object, [], 'name:"" parent_id:0 order:0 expanded:false scroll_x:0 scroll_y:0'],
  [Saga::Area, Object, [], 'id:0 name:"" map_id:0 rect:R(0,0,0,0) encounter_list:[] order:0'],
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
  [Saga::EventCommand, Object, [101, 2, ['x']], 'code:101 indent:2 parameters:["x"]'],
  [Saga::MoveRoute, Object, [], 'repeat:true skippable:false wait:false list:[MoveCommand(0,[])]'],
  [Saga::MoveCommand, Object, [], 'code:0 parameters:[]'],
  [Saga::Actor, Object, [],
   'id:0 name:"" class_id:1 initial_level:1 exp_basis:25 exp_inflation:35 character_name:"" ' \
   'character_index:0 face_name:"" face_index:0 parameters:T6x100x1 weapon_id:0 armor1_id:0 ' \
   'armor2_id:0 armor3_id:0 armor4_id:0 two_swords_style:false fix_equipment:false ' \
   'auto_battle:false super_guard:false pharmacology:false critical_bonus:false'],
  [Saga::Class, Object, [],
   'id:0 name:"" position:0 weapon_set:[] armor_set:[] element_ranks:T1x1x1 state_ranks:T1x1x1 ' \
   'learnings:[] skill_name_valid:false skill_name:""'],
  [Saga::Class::Learning, Object, [], 'level:1 skill_id:1'],
  [Saga::BaseItem, Object, [], base],
  [Saga::UsableItem, Saga::BaseItem, [], "#{base} scope:0 #{usable}"],
  [Saga::Skill, Saga::UsableItem, [], "#{base} scope:1 #{usable} mp_cost:0 hit:100 message1:\"\" message2:\"\""],
  [Saga::Item, Saga::UsableItem, [],
   "#{base} scope:7 #{usable} price:0 consumable:true hp_recovery_rate:0 hp_recovery:0 " \
   'mp_recovery_rate:0 mp_recovery:0 parameter_type:0 parameter_points:0'],
  [Saga::Weapon, Saga::BaseItem, [],
   "#{base} animation_id:0 price:0 hit:95 atk:0 def:0 spi:0 agi:0 two_handed:false " \
   'fast_attack:false dual_attack:false critical_bonus:false element_set:[] state_set:[]'],
  [Saga::Armor, Saga::BaseItem, [],
   "#{base} kind:0 price:0 eva:0 atk:0 def:0 spi:0 agi:0 prevent_critical:false " \
   'half_mp_cost:false double_exp_gain:false auto_hp_recover:false element_set:[] state_set:[]'],
  [Saga::Enemy, Object, [],
   'id:0 name:"" battler_name:"" battler_hue:0 maxhp:10 maxmp:10 atk:10 def:10 spi:10 agi:10 ' \
   'hit:95 eva:5 exp:0 gold:0 drop_item1:Enemy::DropItem drop_item2:Enemy::DropItem levitate:false ' \
   'has_critical:false element_ranks:T1x1x1 state_ranks:T1x1x1 actions:[Enemy::Action] note:""'],
  [Saga::Enemy::DropItem, Object, [], 'kind:0 item_id:1 weapon_id:1 armor_id:1 denominator:1'],
  [Saga::Enemy::Action, Object, [],
   'kind:0 basic:0 skill_id:1 condition_type:0 condition_param1:0 condition_param2:0 rating:5'],
  [Saga::Troop, Object, [],
   "id:0 name:\"\" members:[] pages:[Troop::Page(Troop::Page::Condition,0,[#{command}])]"],
  [Saga::Troop::Member, Object, [], 'enemy_id:1 x:0 y:0 hidden:false immortal:false'],
  [Saga::Troop::Page, Object, [], "condition:Troop::Page::Condition span:0 list:[#{command}]"],
  [Saga::Troop::Page::Condition, Object, [],
   'turn_ending:false turn_valid:false enemy_valid:false actor_valid:false switch_valid:false ' \
   'turn_a:0 turn_b:0 enemy_index:0 enemy_hp:50 actor_id:1 actor_hp:50 switch_id:1'],
  [Saga::State, Object, [],
   'id:0 name:"" icon_index:0 restriction:0 priority:5 atk_rate:100 def_rate:100 spi_rate:100 ' \
   'agi_rate:100 nonresistance:false offset_by_opposite:false slip_damage:false ' \
   'reduce_hit_ratio:false battle_only:true release_by_damage:false hold_turn:0 ' \
   'auto_release_prob:0 message1:"" message2:"" message3:"" message4:"" element_set:[] state_set:[] note:""'],
  [Saga::Animation, Object, [],
   'id:0 name:"" animation1_name:"" animation1_hue:0 animation2_name:"" animation2_hue:0 ' \
   'position:1 frame_max:1 frames:[Animation::Frame(0,T0x0x1)] timings:[]'],
  [Saga::Animation::Frame, Object, [], 'cell_max:0 cell_data:T0x0x1'],
  [Saga::Animation::Timing, Object, [],
   "frame:0 se:#{se80} flash_scope:0 flash_color:C(255,255,255,255) flash_duration:5"],
  [Saga::CommonEvent, Object, [], "id:0 name:\"\" trigger:0 switch_id:1 list:[#{command}]"],
  [Saga::System, Object, [],
   'game_title:"" version_id:0 party_members:[1] elements:[nil,""] switches:[nil,""] ' \
   'variables:[nil,""] passages:T8192x1x1 boat:System::Vehicle ship:System::Vehicle ' \
   'airship:System::Vehicle title_bgm:BGM("",100,100) battle_bgm:BGM("",100,100) ' \
   "battle_end_me:ME(\"\",100,100) gameover_me:ME(\"\",100,100) sounds:[#{([se100] * 20).join(',')}] " \
   'test_battlers:[] test_troop_id:1 start_map_id:1 start_x:0 start_y:0 terms:System::Terms ' \
   'battler_name:"" battler_hue:0 edit_map_id:1'],
  [Saga::System::Vehicle, Object, [],
   "character_name:\"\" character_index:0 bgm:#{se100} start_map_id:0 start_x:0 start_y:0"],
  [Saga::System::Terms, Object, [],
   %w[level level_a hp hp_a mp mp_a atk def spi agi weapon armor1 armor2 armor3 armor4 weapon1
      weapon2 attack skill guard item equip status save game_end fight escape new_game continue
      shutdown to_title cancel gold].map { |w| "#{w}:\"\"" }.join(' ')],
  [Saga::System::TestBattler, Object, [],
   'actor_id:1 level:1 weapon_id:0 armor1_id:0 armor2_id:0 armor3_id:0 armor4_id:0'],
  [Saga::AudioFile, Object, [], 'name:"" volume:100 pitch:100'],
  [Saga::BGM, Saga::AudioFile, [], 'name:"" volume:100 pitch:100'],
  [Saga::BGS, Saga::AudioFile, [], 'name:"" volume:100 pitch:100'],
  [Saga::ME, Saga::AudioFile, [], 'name:"" volume:100 pitch:100'],
  [Saga::SE, Saga::AudioFile, ['s', 90], 'name:"s" volume:90 pitch:100'],
])
check(!defined?(Saga::Cache) && !defined?(Saga::Sprite) && !defined?(Saga::Weather) && !defined?(Saga::Tileset),
      'version 2 has no cache, sprite, weather or tileset')

actor = Saga::Actor.new
check_equal([450, 90, 16, 16, 22, 22], (0..5).map { |r| actor.parameters[r, 1] }, 'level 1 parameters')
check_equal([5350, 1070, 138, 138, 267, 267], (0..5).map { |r| actor.parameters[r, 99] }, 'level 99 parameters')
check_equal(0, actor.parameters[0, 0])
check_equal(Saga::Troop::Page, Saga::Troop.new.pages[0].class)
