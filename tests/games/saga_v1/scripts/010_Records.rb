# Every record class of version 1: superclass and the attributes of a new object, in order.
se80 = 'AudioFile("",80,100)'
se100 = 'AudioFile("",100,100)'
command = 'EventCommand(0,0,[])'
check_record_table([
  [Saga::Map, Object, [2, 3],
   "tileset_id:1 width:2 height:3 autoplay_bgm:false bgm:#{se100} autoplay_bgs:false bgs:#{se80} " \
   'encounter_list:[] encounter_step:30 data:T2x3x3 events:{}'],
  [Saga::MapInfo, Object, [], 'name:"" parent_id:0 order:0 expanded:false scroll_x:0 scroll_y:0'],
  [Saga::Event, Object, [4, 5], 'id:0 name:"" x:4 y:5 pages:[Event::Page]'],
  [Saga::Event::Page, Object, [],
   'condition:Event::Page::Condition graphic:Event::Page::Graphic move_type:0 move_speed:3 ' \
   'move_frequency:3 move_route:MoveRoute(true,false,[MoveCommand(0,[])]) walk_anime:true ' \
   "step_anime:false direction_fix:false through:false always_on_top:false trigger:0 list:[#{command}]"],
  [Saga::Event::Page::Condition, Object, [],
   'switch1_valid:false switch2_valid:false variable_valid:false self_switch_valid:false ' \
   'switch1_id:1 switch2_id:1 variable_id:1 variable_value:0 self_switch_ch:"A"'],
  [Saga::Event::Page::Graphic, Object, [],
   'tile_id:0 character_name:"" character_hue:0 direction:2 pattern:0 opacity:255 blend_type:0'],
  [Saga::EventCommand, Object, [], 'code:0 indent:0 parameters:[]'],
  [Saga::MoveRoute, Object, [], 'repeat:true skippable:false list:[MoveCommand(0,[])]'],
  [Saga::MoveCommand, Object, [], 'code:0 parameters:[]'],
  [Saga::Actor, Object, [],
   'id:0 name:"" class_id:1 initial_level:1 final_level:99 exp_basis:30 exp_inflation:30 ' \
   'character_name:"" character_hue:0 battler_name:"" battler_hue:0 parameters:T6x100x1 weapon_id:0 ' \
   'armor1_id:0 armor2_id:0 armor3_id:0 armor4_id:0 weapon_fix:false armor1_fix:false ' \
   'armor2_fix:false armor3_fix:false armor4_fix:false'],
  [Saga::Class, Object, [],
   'id:0 name:"" position:0 weapon_set:[] armor_set:[] element_ranks:T1x1x1 state_ranks:T1x1x1 learnings:[]'],
  [Saga::Class::Learning, Object, [], 'level:1 skill_id:1'],
  [Saga::Skill, Object, [],
   'id:0 name:"" icon_name:"" description:"" scope:0 occasion:1 animation1_id:0 animation2_id:0 ' \
   "menu_se:#{se80} common_event_id:0 sp_cost:0 power:0 atk_f:0 eva_f:0 str_f:0 dex_f:0 agi_f:0 " \
   'int_f:100 hit:100 pdef_f:0 mdef_f:100 variance:15 element_set:[] plus_state_set:[] minus_state_set:[]'],
  [Saga::Item, Object, [],
   'id:0 name:"" icon_name:"" description:"" scope:0 occasion:0 animation1_id:0 animation2_id:0 ' \
   "menu_se:#{se80} common_event_id:0 price:0 consumable:true parameter_type:0 parameter_points:0 " \
   'recover_hp_rate:0 recover_hp:0 recover_sp_rate:0 recover_sp:0 hit:100 pdef_f:0 mdef_f:0 ' \
   'variance:0 element_set:[] plus_state_set:[] minus_state_set:[]'],
  [Saga::Weapon, Object, [],
   'id:0 name:"" icon_name:"" description:"" animation1_id:0 animation2_id:0 price:0 atk:0 pdef:0 ' \
   'mdef:0 str_plus:0 dex_plus:0 agi_plus:0 int_plus:0 element_set:[] plus_state_set:[] minus_state_set:[]'],
  [Saga::Armor, Object, [],
   'id:0 name:"" icon_name:"" description:"" kind:0 auto_state_id:0 price:0 pdef:0 mdef:0 eva:0 ' \
   'str_plus:0 dex_plus:0 agi_plus:0 int_plus:0 guard_element_set:[] guard_state_set:[]'],
  [Saga::Enemy, Object, [],
   'id:0 name:"" battler_name:"" battler_hue:0 maxhp:500 maxsp:500 str:50 dex:50 agi:50 int:50 ' \
   'atk:100 pdef:100 mdef:100 eva:0 animation1_id:0 animation2_id:0 element_ranks:T1x1x1 ' \
   'state_ranks:T1x1x1 actions:[Enemy::Action] exp:0 gold:0 item_id:0 weapon_id:0 armor_id:0 treasure_prob:100'],
  [Saga::Enemy::Action, Object, [],
   'kind:0 basic:0 skill_id:1 condition_turn_a:0 condition_turn_b:1 condition_hp:100 ' \
   'condition_level:1 condition_switch_id:0 rating:5'],
  [Saga::Troop, Object, [],
   "id:0 name:\"\" members:[] pages:[Troop::Page(Troop::Page::Condition,0,[#{command}])]"],
  [Saga::Troop::Member, Object, [], 'enemy_id:1 x:0 y:0 hidden:false immortal:false'],
  [Saga::Troop::Page, Object, [], "condition:Troop::Page::Condition span:0 list:[#{command}]"],
  [Saga::Troop::Page::Condition, Object, [],
   'turn_valid:false enemy_valid:false actor_valid:false switch_valid:false turn_a:0 turn_b:0 ' \
   'enemy_index:0 enemy_hp:50 actor_id:1 actor_hp:50 switch_id:1'],
  [Saga::State, Object, [],
   'id:0 name:"" animation_id:0 restriction:0 nonresistance:false zero_hp:false cant_get_exp:false ' \
   'cant_evade:false slip_damage:false rating:5 hit_rate:100 maxhp_rate:100 maxsp_rate:100 ' \
   'str_rate:100 dex_rate:100 agi_rate:100 int_rate:100 atk_rate:100 pdef_rate:100 mdef_rate:100 ' \
   'eva:0 battle_only:true hold_turn:0 auto_release_prob:0 shock_release_prob:0 ' \
   'guard_element_set:[] plus_state_set:[] minus_state_set:[]'],
  [Saga::Animation, Object, [],
   'id:0 name:"" animation_name:"" animation_hue:0 position:1 frame_max:1 ' \
   'frames:[Animation::Frame(0,T0x0x1)] timings:[]'],
  [Saga::Animation::Frame, Object, [], 'cell_max:0 cell_data:T0x0x1'],
  [Saga::Animation::Timing, Object, [],
   "frame:0 se:#{se80} flash_scope:0 flash_color:C(255,255,255,255) flash_duration:5 condition:0"],
  [Saga::Tileset, Object, [],
   'id:0 name:"" tileset_name:"" autotile_names:["","","","","","",""] panorama_name:"" ' \
   'panorama_hue:0 fog_name:"" fog_hue:0 fog_opacity:64 fog_blend_type:0 fog_zoom:200 fog_sx:0 ' \
   'fog_sy:0 battleback_name:"" passages:T384x1x1 priorities:T384x1x1 terrain_tags:T384x1x1'],
  [Saga::CommonEvent, Object, [], "id:0 name:\"\" trigger:0 switch_id:1 list:[#{command}]"],
  [Saga::System, Object, [],
   'magic_number:0 party_members:[1] elements:[nil,""] switches:[nil,""] variables:[nil,""] ' \
   'windowskin_name:"" title_name:"" gameover_name:"" battle_transition:"" ' \
   "title_bgm:#{se100} battle_bgm:#{se100} battle_end_me:#{se100} gameover_me:#{se100} " +
   %w[cursor decision cancel buzzer equip shop save load battle_start escape actor_collapse enemy_collapse]
     .map { |s| "#{s}_se:#{se80} " }.join +
   'words:System::Words test_battlers:[] test_troop_id:1 start_map_id:1 start_x:0 start_y:0 ' \
   'battleback_name:"" battler_name:"" battler_hue:0 edit_map_id:1'],
  [Saga::System::Words, Object, [],
   %w[gold hp sp str dex agi int atk pdef mdef weapon armor1 armor2 armor3 armor4 attack skill guard item equip]
     .map { |w| "#{w}:\"\"" }.join(' ')],
  [Saga::System::TestBattler, Object, [],
   'actor_id:1 level:1 weapon_id:0 armor1_id:0 armor2_id:0 armor3_id:0 armor4_id:0'],
  [Saga::AudioFile, Object, [], 'name:"" volume:100 pitch:100'],
  [Saga::AudioFile, Object, ['x', 50, 150], 'name:"x" volume:50 pitch:150'],
], [Saga::Sprite, Saga::Weather])
check(Saga::Cache.instance_of?(Module), 'Saga::Cache is a module')
check_equal(Sprite, Saga::Sprite.superclass)
check_equal(Object, Saga::Weather.superclass)

# Values the constructors compute.
actor = Saga::Actor.new
check_equal([0, 550, 545, 545], [actor.parameters[0, 0], actor.parameters[0, 1], actor.parameters[2, 99], actor.parameters[5, 99]])
check_equal(5450, actor.parameters[1, 99])
check_equal(5, Saga::Tileset.new.priorities[0])
check_equal(0, Saga::Tileset.new.priorities[1])
check_equal(Saga::Troop::Page, Saga::Troop.new.pages[0].class)
# Each object gets lists of its own.
a, b = Saga::Skill.new, Saga::Skill.new
a.element_set << 1
check_equal([], b.element_set, 'lists are not shared')
check(!a.name.equal?(b.name), 'texts are not shared')
check(!defined?(Saga::BGM) && !defined?(Saga::UsableItem), 'no version 2 or 3 classes')
