# The record classes of API version 1 game data, the bitmap cache, the battle sprite and the
# weather effect.
#
# The data files are Marshal dumps of these classes: Marshal restores an object by its class path
# and its instance variable names, and writes the variables in the order the constructor sets
# them. So the class paths, the superclasses, the attribute names and the order of assignments in
# each constructor are the file format, and must not change.
module Saga
  class Map
    attr_accessor :tileset_id, :width, :height, :autoplay_bgm, :bgm, :autoplay_bgs, :bgs,
                  :encounter_list, :encounter_step, :data, :events

    def initialize(width, height)
      @tileset_id = 1
      @width = width
      @height = height
      @autoplay_bgm = false
      @bgm = Saga::AudioFile.new
      @autoplay_bgs = false
      @bgs = Saga::AudioFile.new('', 80)
      @encounter_list = []
      @encounter_step = 30
      @data = Table.new(width, height, 3)
      @events = {}
    end
  end

  class MapInfo
    attr_accessor :name, :parent_id, :order, :expanded, :scroll_x, :scroll_y

    def initialize
      @name = ''
      @parent_id = 0
      @order = 0
      @expanded = false
      @scroll_x = 0
      @scroll_y = 0
    end
  end

  class Event
    attr_accessor :id, :name, :x, :y, :pages

    def initialize(x, y)
      @id = 0
      @name = ''
      @x = x
      @y = y
      @pages = [Saga::Event::Page.new]
    end

    class Page
      attr_accessor :condition, :graphic, :move_type, :move_speed, :move_frequency, :move_route,
                    :walk_anime, :step_anime, :direction_fix, :through, :always_on_top, :trigger,
                    :list

      def initialize
        @condition = Saga::Event::Page::Condition.new
        @graphic = Saga::Event::Page::Graphic.new
        @move_type = 0
        @move_speed = 3
        @move_frequency = 3
        @move_route = Saga::MoveRoute.new
        @walk_anime = true
        @step_anime = false
        @direction_fix = false
        @through = false
        @always_on_top = false
        @trigger = 0
        @list = [Saga::EventCommand.new]
      end

      class Condition
        attr_accessor :switch1_valid, :switch2_valid, :variable_valid, :self_switch_valid,
                      :switch1_id, :switch2_id, :variable_id, :variable_value, :self_switch_ch

        def initialize
          @switch1_valid = false
          @switch2_valid = false
          @variable_valid = false
          @self_switch_valid = false
          @switch1_id = 1
          @switch2_id = 1
          @variable_id = 1
          @variable_value = 0
          @self_switch_ch = 'A'
        end
      end

      class Graphic
        attr_accessor :tile_id, :character_name, :character_hue, :direction, :pattern, :opacity,
                      :blend_type

        def initialize
          @tile_id = 0
          @character_name = ''
          @character_hue = 0
          @direction = 2
          @pattern = 0
          @opacity = 255
          @blend_type = 0
        end
      end
    end
  end

  class EventCommand
    attr_accessor :code, :indent, :parameters

    def initialize(code = 0, indent = 0, parameters = [])
      @code = code
      @indent = indent
      @parameters = parameters
    end
  end

  class MoveRoute
    attr_accessor :repeat, :skippable, :list

    def initialize
      @repeat = true
      @skippable = false
      @list = [Saga::MoveCommand.new]
    end
  end

  class MoveCommand
    attr_accessor :code, :parameters

    def initialize(code = 0, parameters = [])
      @code = code
      @parameters = parameters
    end
  end

  class Actor
    attr_accessor :id, :name, :class_id, :initial_level, :final_level, :exp_basis, :exp_inflation,
                  :character_name, :character_hue, :battler_name, :battler_hue, :parameters,
                  :weapon_id, :armor1_id, :armor2_id, :armor3_id, :armor4_id, :weapon_fix,
                  :armor1_fix, :armor2_fix, :armor3_fix, :armor4_fix

    def initialize
      @id = 0
      @name = ''
      @class_id = 1
      @initial_level = 1
      @final_level = 99
      @exp_basis = 30
      @exp_inflation = 30
      @character_name = ''
      @character_hue = 0
      @battler_name = ''
      @battler_hue = 0
      @parameters = Table.new(6, 100)
      (1..99).each do |i|
        @parameters[0, i] = 500 + i * 50
        @parameters[1, i] = 500 + i * 50
        @parameters[2, i] = 50 + i * 5
        @parameters[3, i] = 50 + i * 5
        @parameters[4, i] = 50 + i * 5
        @parameters[5, i] = 50 + i * 5
      end
      @weapon_id = 0
      @armor1_id = 0
      @armor2_id = 0
      @armor3_id = 0
      @armor4_id = 0
      @weapon_fix = false
      @armor1_fix = false
      @armor2_fix = false
      @armor3_fix = false
      @armor4_fix = false
    end
  end

  class Class
    attr_accessor :id, :name, :position, :weapon_set, :armor_set, :element_ranks, :state_ranks,
                  :learnings

    def initialize
      @id = 0
      @name = ''
      @position = 0
      @weapon_set = []
      @armor_set = []
      @element_ranks = Table.new(1)
      @state_ranks = Table.new(1)
      @learnings = []
    end

    class Learning
      attr_accessor :level, :skill_id

      def initialize
        @level = 1
        @skill_id = 1
      end
    end
  end

  class Skill
    attr_accessor :id, :name, :icon_name, :description, :scope, :occasion, :animation1_id,
                  :animation2_id, :menu_se, :common_event_id, :sp_cost, :power, :atk_f, :eva_f,
                  :str_f, :dex_f, :agi_f, :int_f, :hit, :pdef_f, :mdef_f, :variance,
                  :element_set, :plus_state_set, :minus_state_set

    def initialize
      @id = 0
      @name = ''
      @icon_name = ''
      @description = ''
      @scope = 0
      @occasion = 1
      @animation1_id = 0
      @animation2_id = 0
      @menu_se = Saga::AudioFile.new('', 80)
      @common_event_id = 0
      @sp_cost = 0
      @power = 0
      @atk_f = 0
      @eva_f = 0
      @str_f = 0
      @dex_f = 0
      @agi_f = 0
      @int_f = 100
      @hit = 100
      @pdef_f = 0
      @mdef_f = 100
      @variance = 15
      @element_set = []
      @plus_state_set = []
      @minus_state_set = []
    end
  end

  class Item
    attr_accessor :id, :name, :icon_name, :description, :scope, :occasion, :animation1_id,
                  :animation2_id, :menu_se, :common_event_id, :price, :consumable,
                  :parameter_type, :parameter_points, :recover_hp_rate, :recover_hp,
                  :recover_sp_rate, :recover_sp, :hit, :pdef_f, :mdef_f, :variance,
                  :element_set, :plus_state_set, :minus_state_set

    def initialize
      @id = 0
      @name = ''
      @icon_name = ''
      @description = ''
      @scope = 0
      @occasion = 0
      @animation1_id = 0
      @animation2_id = 0
      @menu_se = Saga::AudioFile.new('', 80)
      @common_event_id = 0
      @price = 0
      @consumable = true
      @parameter_type = 0
      @parameter_points = 0
      @recover_hp_rate = 0
      @recover_hp = 0
      @recover_sp_rate = 0
      @recover_sp = 0
      @hit = 100
      @pdef_f = 0
      @mdef_f = 0
      @variance = 0
      @element_set = []
      @plus_state_set = []
      @minus_state_set = []
    end
  end

  class Weapon
    attr_accessor :id, :name, :icon_name, :description, :animation1_id, :animation2_id, :price,
                  :atk, :pdef, :mdef, :str_plus, :dex_plus, :agi_plus, :int_plus, :element_set,
                  :plus_state_set, :minus_state_set

    def initialize
      @id = 0
      @name = ''
      @icon_name = ''
      @description = ''
      @animation1_id = 0
      @animation2_id = 0
      @price = 0
      @atk = 0
      @pdef = 0
      @mdef = 0
      @str_plus = 0
      @dex_plus = 0
      @agi_plus = 0
      @int_plus = 0
      @element_set = []
      @plus_state_set = []
      @minus_state_set = []
    end
  end

  class Armor
    attr_accessor :id, :name, :icon_name, :description, :kind, :auto_state_id, :price, :pdef,
                  :mdef, :eva, :str_plus, :dex_plus, :agi_plus, :int_plus, :guard_element_set,
                  :guard_state_set

    def initialize
      @id = 0
      @name = ''
      @icon_name = ''
      @description = ''
      @kind = 0
      @auto_state_id = 0
      @price = 0
      @pdef = 0
      @mdef = 0
      @eva = 0
      @str_plus = 0
      @dex_plus = 0
      @agi_plus = 0
      @int_plus = 0
      @guard_element_set = []
      @guard_state_set = []
    end
  end

  class Enemy
    attr_accessor :id, :name, :battler_name, :battler_hue, :maxhp, :maxsp, :str, :dex, :agi, :int,
                  :atk, :pdef, :mdef, :eva, :animation1_id, :animation2_id, :element_ranks,
                  :state_ranks, :actions, :exp, :gold, :item_id, :weapon_id, :armor_id,
                  :treasure_prob

    def initialize
      @id = 0
      @name = ''
      @battler_name = ''
      @battler_hue = 0
      @maxhp = 500
      @maxsp = 500
      @str = 50
      @dex = 50
      @agi = 50
      @int = 50
      @atk = 100
      @pdef = 100
      @mdef = 100
      @eva = 0
      @animation1_id = 0
      @animation2_id = 0
      @element_ranks = Table.new(1)
      @state_ranks = Table.new(1)
      @actions = [Saga::Enemy::Action.new]
      @exp = 0
      @gold = 0
      @item_id = 0
      @weapon_id = 0
      @armor_id = 0
      @treasure_prob = 100
    end

    class Action
      attr_accessor :kind, :basic, :skill_id, :condition_turn_a, :condition_turn_b, :condition_hp,
                    :condition_level, :condition_switch_id, :rating

      def initialize
        @kind = 0
        @basic = 0
        @skill_id = 1
        @condition_turn_a = 0
        @condition_turn_b = 1
        @condition_hp = 100
        @condition_level = 1
        @condition_switch_id = 0
        @rating = 5
      end
    end
  end

  class Troop
    attr_accessor :id, :name, :members, :pages

    def initialize
      @id = 0
      @name = ''
      @members = []
      @pages = [Saga::Troop::Page.new]
    end

    class Member
      attr_accessor :enemy_id, :x, :y, :hidden, :immortal

      def initialize
        @enemy_id = 1
        @x = 0
        @y = 0
        @hidden = false
        @immortal = false
      end
    end

    class Page
      attr_accessor :condition, :span, :list

      def initialize
        @condition = Saga::Troop::Page::Condition.new
        @span = 0
        @list = [Saga::EventCommand.new]
      end

      class Condition
        attr_accessor :turn_valid, :enemy_valid, :actor_valid, :switch_valid, :turn_a, :turn_b,
                      :enemy_index, :enemy_hp, :actor_id, :actor_hp, :switch_id

        def initialize
          @turn_valid = false
          @enemy_valid = false
          @actor_valid = false
          @switch_valid = false
          @turn_a = 0
          @turn_b = 0
          @enemy_index = 0
          @enemy_hp = 50
          @actor_id = 1
          @actor_hp = 50
          @switch_id = 1
        end
      end
    end
  end

  class State
    attr_accessor :id, :name, :animation_id, :restriction, :nonresistance, :zero_hp, :cant_get_exp,
                  :cant_evade, :slip_damage, :rating, :hit_rate, :maxhp_rate, :maxsp_rate,
                  :str_rate, :dex_rate, :agi_rate, :int_rate, :atk_rate, :pdef_rate, :mdef_rate,
                  :eva, :battle_only, :hold_turn, :auto_release_prob, :shock_release_prob,
                  :guard_element_set, :plus_state_set, :minus_state_set

    def initialize
      @id = 0
      @name = ''
      @animation_id = 0
      @restriction = 0
      @nonresistance = false
      @zero_hp = false
      @cant_get_exp = false
      @cant_evade = false
      @slip_damage = false
      @rating = 5
      @hit_rate = 100
      @maxhp_rate = 100
      @maxsp_rate = 100
      @str_rate = 100
      @dex_rate = 100
      @agi_rate = 100
      @int_rate = 100
      @atk_rate = 100
      @pdef_rate = 100
      @mdef_rate = 100
      @eva = 0
      @battle_only = true
      @hold_turn = 0
      @auto_release_prob = 0
      @shock_release_prob = 0
      @guard_element_set = []
      @plus_state_set = []
      @minus_state_set = []
    end
  end

  class Animation
    attr_accessor :id, :name, :animation_name, :animation_hue, :position, :frame_max, :frames,
                  :timings

    def initialize
      @id = 0
      @name = ''
      @animation_name = ''
      @animation_hue = 0
      @position = 1
      @frame_max = 1
      @frames = [Saga::Animation::Frame.new]
      @timings = []
    end

    class Frame
      attr_accessor :cell_max, :cell_data

      def initialize
        @cell_max = 0
        @cell_data = Table.new(0, 0)
      end
    end

    class Timing
      attr_accessor :frame, :se, :flash_scope, :flash_color, :flash_duration, :condition

      def initialize
        @frame = 0
        @se = Saga::AudioFile.new('', 80)
        @flash_scope = 0
        @flash_color = Color.new(255, 255, 255, 255)
        @flash_duration = 5
        @condition = 0
      end
    end
  end

  class Tileset
    attr_accessor :id, :name, :tileset_name, :autotile_names, :panorama_name, :panorama_hue,
                  :fog_name, :fog_hue, :fog_opacity, :fog_blend_type, :fog_zoom, :fog_sx, :fog_sy,
                  :battleback_name, :passages, :priorities, :terrain_tags

    def initialize
      @id = 0
      @name = ''
      @tileset_name = ''
      @autotile_names = [''] * 7
      @panorama_name = ''
      @panorama_hue = 0
      @fog_name = ''
      @fog_hue = 0
      @fog_opacity = 64
      @fog_blend_type = 0
      @fog_zoom = 200
      @fog_sx = 0
      @fog_sy = 0
      @battleback_name = ''
      @passages = Table.new(384)
      @priorities = Table.new(384)
      @terrain_tags = Table.new(384)
      @priorities[0] = 5
    end
  end

  class CommonEvent
    attr_accessor :id, :name, :trigger, :switch_id, :list

    def initialize
      @id = 0
      @name = ''
      @trigger = 0
      @switch_id = 1
      @list = [Saga::EventCommand.new]
    end
  end

  class System
    attr_accessor :magic_number, :party_members, :elements, :switches, :variables,
                  :windowskin_name, :title_name, :gameover_name, :battle_transition, :title_bgm,
                  :battle_bgm, :battle_end_me, :gameover_me, :cursor_se, :decision_se,
                  :cancel_se, :buzzer_se, :equip_se, :shop_se, :save_se, :load_se,
                  :battle_start_se, :escape_se, :actor_collapse_se, :enemy_collapse_se, :words,
                  :test_battlers, :test_troop_id, :start_map_id, :start_x, :start_y,
                  :battleback_name, :battler_name, :battler_hue, :edit_map_id

    def initialize
      @magic_number = 0
      @party_members = [1]
      @elements = [nil, '']
      @switches = [nil, '']
      @variables = [nil, '']
      @windowskin_name = ''
      @title_name = ''
      @gameover_name = ''
      @battle_transition = ''
      @title_bgm = Saga::AudioFile.new
      @battle_bgm = Saga::AudioFile.new
      @battle_end_me = Saga::AudioFile.new
      @gameover_me = Saga::AudioFile.new
      @cursor_se = Saga::AudioFile.new('', 80)
      @decision_se = Saga::AudioFile.new('', 80)
      @cancel_se = Saga::AudioFile.new('', 80)
      @buzzer_se = Saga::AudioFile.new('', 80)
      @equip_se = Saga::AudioFile.new('', 80)
      @shop_se = Saga::AudioFile.new('', 80)
      @save_se = Saga::AudioFile.new('', 80)
      @load_se = Saga::AudioFile.new('', 80)
      @battle_start_se = Saga::AudioFile.new('', 80)
      @escape_se = Saga::AudioFile.new('', 80)
      @actor_collapse_se = Saga::AudioFile.new('', 80)
      @enemy_collapse_se = Saga::AudioFile.new('', 80)
      @words = Saga::System::Words.new
      @test_battlers = []
      @test_troop_id = 1
      @start_map_id = 1
      @start_x = 0
      @start_y = 0
      @battleback_name = ''
      @battler_name = ''
      @battler_hue = 0
      @edit_map_id = 1
    end

    class Words
      attr_accessor :gold, :hp, :sp, :str, :dex, :agi, :int, :atk, :pdef, :mdef, :weapon, :armor1,
                    :armor2, :armor3, :armor4, :attack, :skill, :guard, :item, :equip

      def initialize
        @gold = ''
        @hp = ''
        @sp = ''
        @str = ''
        @dex = ''
        @agi = ''
        @int = ''
        @atk = ''
        @pdef = ''
        @mdef = ''
        @weapon = ''
        @armor1 = ''
        @armor2 = ''
        @armor3 = ''
        @armor4 = ''
        @attack = ''
        @skill = ''
        @guard = ''
        @item = ''
        @equip = ''
      end
    end

    class TestBattler
      attr_accessor :actor_id, :level, :weapon_id, :armor1_id, :armor2_id, :armor3_id, :armor4_id

      def initialize
        @actor_id = 1
        @level = 1
        @weapon_id = 0
        @armor1_id = 0
        @armor2_id = 0
        @armor3_id = 0
        @armor4_id = 0
      end
    end
  end

  class AudioFile
    attr_accessor :name, :volume, :pitch

    def initialize(name = '', volume = 100, pitch = 100)
      @name = name
      @volume = volume
      @pitch = pitch
    end
  end

  # Bitmaps by file: a path, [path, hue] for a recoloured copy, [file, tile id, hue] for one tile.
  # A bitmap disposed since (by the game or by a reset) is loaded again on the next request.
  module Cache
    @cache = {}

    def self.load_bitmap(folder_name, filename, hue = 0)
      path = folder_name + filename
      unless cached?(path)
        @cache[path] = filename.empty? ? Bitmap.new(32, 32) : Bitmap.new(path)
      end
      return @cache[path] if hue == 0

      key = [path, hue]
      unless cached?(key)
        @cache[key] = @cache[path].clone
        @cache[key].hue_change(hue)
      end
      @cache[key]
    end

    # One function a picture folder; those of the recoloured kinds take a hue.
    {
      animation: ['Graphics/Animations/', true], autotile: ['Graphics/Autotiles/', false],
      battleback: ['Graphics/Battlebacks/', false], battler: ['Graphics/Battlers/', true],
      character: ['Graphics/Characters/', true], fog: ['Graphics/Fogs/', true],
      gameover: ['Graphics/Gameovers/', false], icon: ['Graphics/Icons/', false],
      panorama: ['Graphics/Panoramas/', true], picture: ['Graphics/Pictures/', false],
      tileset: ['Graphics/Tilesets/', false], title: ['Graphics/Titles/', false],
      windowskin: ['Graphics/Windowskins/', false]
    }.each do |name, (folder, takes_hue)|
      if takes_hue
        define_singleton_method(name) { |filename, hue| load_bitmap(folder, filename, hue) }
      else
        define_singleton_method(name) { |filename| load_bitmap(folder, filename) }
      end
    end

    def self.tile(filename, tile_id, hue)
      key = [filename, tile_id, hue]
      unless cached?(key)
        @cache[key] = Bitmap.new(32, 32)
        x = (tile_id - 384) % 8 * 32
        y = (tile_id - 384) / 8 * 32
        rect = Rect.new(x, y, 32, 32)
        @cache[key].blt(0, 0, tileset(filename), rect)
        @cache[key].hue_change(hue)
      end
      @cache[key]
    end

    # Forgets every bitmap without disposing any: sprites may still show them.
    def self.clear
      @cache = {}
      GC.start
    end

    def self.cached?(key)
      @cache.include?(key) && !@cache[key].disposed?
    end
    private_class_method :cached?
  end

  # A battler: flashes, fades and collapses, shows damage numbers, and plays animations (each
  # cell a plain sprite over an animation sheet of 5 x n cells of 192 x 192).
  class Sprite < ::Sprite
    # Screen-wide animations started since the last update of any battler: a second battler
    # starting the same one in the same frame shows nothing for it.
    @@_animations = []
    # Animation bitmap => how many running animations show it.
    @@_reference_count = {}

    def initialize(viewport = nil)
      super(viewport)
      @_whiten_duration = 0
      @_appear_duration = 0
      @_escape_duration = 0
      @_collapse_duration = 0
      @_damage_duration = 0
      @_animation_duration = 0
      @_blink = false
    end

    def dispose
      dispose_damage
      dispose_animation
      dispose_loop_animation
      super
    end

    def whiten
      start_effect(0, Color.new(255, 255, 255, 128), 255)
      @_whiten_duration = 16
    end

    def appear
      start_effect(0, Color.new(0, 0, 0, 0), 0)
      @_appear_duration = 16
    end

    def escape
      start_effect(0, Color.new(0, 0, 0, 0), 255)
      @_escape_duration = 32
    end

    def collapse
      start_effect(1, Color.new(255, 64, 64, 255), 255)
      @_collapse_duration = 48
    end

    def damage(value, critical)
      dispose_damage
      text = value.is_a?(Numeric) ? value.abs.to_s : value.to_s
      bitmap = Bitmap.new(160, 48)
      bitmap.font.name = 'Arial Black'
      bitmap.font.size = 32
      bitmap.font.color = Color.new(0, 0, 0)
      [[-1, 11], [1, 11], [-1, 13], [1, 13]].each { |dx, dy| bitmap.draw_text(dx, dy, 160, 36, text, 1) }
      bitmap.font.color = value.is_a?(Numeric) && value < 0 ? Color.new(176, 255, 144) : Color.new(255, 255, 255)
      bitmap.draw_text(0, 12, 160, 36, text, 1)
      if critical
        bitmap.font.size = 20
        bitmap.font.color = Color.new(0, 0, 0)
        [[-1, -1], [1, -1], [-1, 1], [1, 1]].each { |dx, dy| bitmap.draw_text(dx, dy, 160, 20, 'CRITICAL', 1) }
        bitmap.font.color = Color.new(255, 255, 255)
        bitmap.draw_text(0, 0, 160, 20, 'CRITICAL', 1)
      end
      @_damage_sprite = ::Sprite.new(viewport)
      @_damage_sprite.bitmap = bitmap
      @_damage_sprite.ox = 80
      @_damage_sprite.oy = 20
      @_damage_sprite.x = x
      @_damage_sprite.y = y - oy / 2
      @_damage_sprite.z = 3000
      @_damage_duration = 40
    end

    def animation(animation, hit)
      dispose_animation
      @_animation = animation
      return if @_animation.nil?

      @_animation_hit = hit
      @_animation_duration = @_animation.frame_max
      bitmap = take_animation_bitmap(@_animation)
      @_animation_sprites = []
      if @_animation.position != 3 || !@@_animations.include?(animation)
        @_animation_sprites = cell_sprites(bitmap)
        @@_animations.push(animation) unless @@_animations.include?(animation)
      end
      update_animation
    end

    def loop_animation(animation)
      return if animation == @_loop_animation

      dispose_loop_animation
      @_loop_animation = animation
      return if @_loop_animation.nil?

      @_loop_animation_index = 0
      @_loop_animation_sprites = cell_sprites(take_animation_bitmap(@_loop_animation))
      update_loop_animation
    end

    def dispose_damage
      return if @_damage_sprite.nil?

      @_damage_sprite.bitmap.dispose
      @_damage_sprite.dispose
      @_damage_sprite = nil
      @_damage_duration = 0
    end

    def dispose_animation
      return if @_animation_sprites.nil?

      release_cell_sprites(@_animation_sprites)
      @_animation_sprites = nil
      @_animation = nil
      # An animation ended early (another one, or nil, replacing it) would otherwise leave its
      # frames counted, and effect? true for good: a battle waiting on it would never go on.
      @_animation_duration = 0
    end

    def dispose_loop_animation
      return if @_loop_animation_sprites.nil?

      release_cell_sprites(@_loop_animation_sprites)
      @_loop_animation_sprites = nil
      @_loop_animation = nil
    end

    def blink_on
      return if @_blink

      @_blink = true
      @_blink_count = 0
    end

    def blink_off
      return unless @_blink

      @_blink = false
      self.color.set(0, 0, 0, 0)
    end

    def blink?
      @_blink
    end

    def effect?
      @_whiten_duration > 0 || @_appear_duration > 0 || @_escape_duration > 0 ||
        @_collapse_duration > 0 || @_damage_duration > 0 || @_animation_duration > 0
    end

    def update
      super
      if @_whiten_duration > 0
        @_whiten_duration -= 1
        self.color.alpha = 128 - (16 - @_whiten_duration) * 10
      end
      if @_appear_duration > 0
        @_appear_duration -= 1
        self.opacity = (16 - @_appear_duration) * 16
      end
      if @_escape_duration > 0
        @_escape_duration -= 1
        self.opacity = 256 - (32 - @_escape_duration) * 10
      end
      if @_collapse_duration > 0
        @_collapse_duration -= 1
        self.opacity = 256 - (48 - @_collapse_duration) * 6
      end
      update_damage if @_damage_duration > 0
      if @_animation && Graphics.frame_count.even?
        @_animation_duration -= 1
        update_animation
      end
      if @_loop_animation && Graphics.frame_count.even?
        update_loop_animation
        @_loop_animation_index = (@_loop_animation_index + 1) % @_loop_animation.frame_max
      end
      if @_blink
        @_blink_count = (@_blink_count + 1) % 32
        alpha = @_blink_count < 16 ? (16 - @_blink_count) * 6 : (@_blink_count - 16) * 6
        self.color.set(255, 255, 255, alpha)
      end
      @@_animations.clear
    end

    def update_animation
      if @_animation_duration > 0
        frame_index = @_animation.frame_max - @_animation_duration
        show_frame(@_animation, @_animation_sprites, frame_index, @_animation_hit)
      else
        dispose_animation
      end
    end

    def update_loop_animation
      show_frame(@_loop_animation, @_loop_animation_sprites, @_loop_animation_index, true)
    end

    def animation_set_sprites(sprites, cell_data, position)
      16.times do |i|
        sprite = sprites[i]
        next if sprite.nil?

        pattern = cell_data[i, 0]
        if pattern.nil? || pattern == -1
          sprite.visible = false
          next
        end
        sprite.visible = true
        sprite.src_rect.set(pattern % 5 * 192, pattern / 5 * 192, 192, 192)
        place_cell(sprite, position)
        sprite.x += cell_data[i, 1]
        sprite.y += cell_data[i, 2]
        sprite.z = 2000
        sprite.ox = 96
        sprite.oy = 96
        sprite.zoom_x = cell_data[i, 3] / 100.0
        sprite.zoom_y = cell_data[i, 3] / 100.0
        sprite.angle = cell_data[i, 4]
        sprite.mirror = (cell_data[i, 5] == 1)
        sprite.opacity = cell_data[i, 6] * self.opacity / 255.0
        sprite.blend_type = cell_data[i, 7]
      end
    end

    def animation_process_timing(timing, hit)
      return unless timing.condition == 0 || (timing.condition == 1 && hit == true) ||
                    (timing.condition == 2 && hit == false)

      se = timing.se
      Audio.se_play('Audio/SE/' + se.name, se.volume, se.pitch) if se.name != '' && defined?(::Audio)
      case timing.flash_scope
      when 1
        flash(timing.flash_color, timing.flash_duration * 2)
      when 2
        viewport.flash(timing.flash_color, timing.flash_duration * 2) if viewport
      when 3
        flash(nil, timing.flash_duration * 2)
      end
    end

    def x=(x)
      dx = x - self.x
      move_cells(dx, 0) if dx != 0
      super
    end

    def y=(y)
      dy = y - self.y
      move_cells(0, dy) if dy != 0
      super
    end

    private

    def start_effect(blend_type, color, opacity)
      self.blend_type = blend_type
      self.color = color
      self.opacity = opacity
      @_whiten_duration = 0
      @_appear_duration = 0
      @_escape_duration = 0
      @_collapse_duration = 0
    end

    def update_damage
      @_damage_duration -= 1
      case @_damage_duration
      when 38..39 then @_damage_sprite.y -= 4
      when 36..37 then @_damage_sprite.y -= 2
      when 34..35 then @_damage_sprite.y += 2
      when 28..33 then @_damage_sprite.y += 4
      end
      @_damage_sprite.opacity = 256 - (12 - @_damage_duration) * 32
      dispose_damage if @_damage_duration == 0
    end

    def take_animation_bitmap(animation)
      bitmap = Saga::Cache.animation(animation.animation_name, animation.animation_hue)
      @@_reference_count[bitmap] = (@@_reference_count[bitmap] || 0) + 1
      bitmap
    end

    def cell_sprites(bitmap)
      Array.new(16) do
        sprite = ::Sprite.new(viewport)
        sprite.bitmap = bitmap
        sprite.visible = false
        sprite
      end
    end

    # The last animation showing a bitmap disposes it; the cache then loads it afresh.
    def release_cell_sprites(sprites)
      bitmap = sprites[0]&.bitmap
      if bitmap
        count = (@@_reference_count[bitmap] || 1) - 1
        if count > 0
          @@_reference_count[bitmap] = count
        else
          @@_reference_count.delete(bitmap)
          bitmap.dispose
        end
      end
      sprites.each(&:dispose)
    end

    def show_frame(animation, sprites, frame_index, hit)
      frame = animation.frames[frame_index]
      animation_set_sprites(sprites, frame.cell_data, animation.position) if frame
      animation.timings.each do |timing|
        animation_process_timing(timing, hit) if timing.frame == frame_index
      end
    end

    def place_cell(sprite, position)
      if position == 3
        if viewport
          sprite.x = viewport.rect.width / 2
          sprite.y = viewport.rect.height - 160
        else
          sprite.x = 320
          sprite.y = 240
        end
        return
      end
      sprite.x = x - ox + src_rect.width / 2
      sprite.y = y - oy + src_rect.height / 2
      sprite.y -= src_rect.height / 4 if position == 0
      sprite.y += src_rect.height / 4 if position == 2
    end

    def move_cells(dx, dy)
      [@_animation_sprites, @_loop_animation_sprites].each do |sprites|
        sprites&.each do |sprite|
          sprite.x += dx
          sprite.y += dy
        end
      end
    end
  end

  # Rain (type 1), storm (2) or snow (3): up to 39 drops falling over the viewport.
  class Weather
    attr_reader :type, :max, :ox, :oy

    def initialize(viewport = nil)
      @type = 0
      @max = 0
      @ox = 0
      @oy = 0
      white = Color.new(255, 255, 255, 255)
      half_white = Color.new(255, 255, 255, 128)
      @rain_bitmap = Bitmap.new(7, 56)
      7.times { |i| @rain_bitmap.fill_rect(6 - i, i * 8, 1, 8, white) }
      @storm_bitmap = Bitmap.new(34, 64)
      32.times do |i|
        @storm_bitmap.fill_rect(33 - i, i * 2, 1, 2, half_white)
        @storm_bitmap.fill_rect(32 - i, i * 2, 1, 2, white)
        @storm_bitmap.fill_rect(31 - i, i * 2, 1, 2, half_white)
      end
      @snow_bitmap = Bitmap.new(6, 6)
      @snow_bitmap.fill_rect(0, 1, 6, 4, half_white)
      @snow_bitmap.fill_rect(1, 0, 4, 6, half_white)
      @snow_bitmap.fill_rect(1, 2, 4, 2, white)
      @snow_bitmap.fill_rect(2, 1, 2, 4, white)
      @sprites = Array.new(40) do
        sprite = Saga::Sprite.new(viewport)
        sprite.z = 1000
        sprite.visible = false
        sprite.opacity = 0
        sprite
      end
    end

    def dispose
      @sprites.each(&:dispose)
      @rain_bitmap.dispose
      @storm_bitmap.dispose
      @snow_bitmap.dispose
    end

    def type=(type)
      return if @type == type

      @type = type
      bitmap = case @type
               when 1 then @rain_bitmap
               when 2 then @storm_bitmap
               when 3 then @snow_bitmap
               end
      # Drops are the sprites 1 to 40 of the 40 (0 to 39): the first never falls.
      (1..40).each do |i|
        sprite = @sprites[i]
        next if sprite.nil?

        sprite.visible = (i <= @max)
        sprite.bitmap = bitmap
      end
    end

    def ox=(ox)
      return if @ox == ox

      @ox = ox
      @sprites.each { |sprite| sprite.ox = @ox }
    end

    def oy=(oy)
      return if @oy == oy

      @oy = oy
      @sprites.each { |sprite| sprite.oy = @oy }
    end

    def max=(max)
      return if @max == max

      @max = max.clamp(0, 40)
      (1..40).each do |i|
        sprite = @sprites[i]
        sprite.visible = (i <= @max) if sprite
      end
    end

    def update
      return if @type == 0

      (1..@max).each do |i|
        sprite = @sprites[i]
        break if sprite.nil?

        case @type
        when 1
          fall(sprite, -2, 16, 8)
        when 2
          fall(sprite, -8, 16, 12)
        when 3
          fall(sprite, -2, 8, 8)
        end
        x = sprite.x - @ox
        y = sprite.y - @oy
        next unless sprite.opacity < 64 || x < -50 || x > 750 || y < -300 || y > 500

        sprite.x = rand(800) - 50 + @ox
        sprite.y = rand(800) - 200 + @oy
        sprite.opacity = 255
      end
    end

    private

    def fall(sprite, dx, dy, fade)
      sprite.x += dx
      sprite.y += dy
      sprite.opacity -= fade
    end
  end
end
