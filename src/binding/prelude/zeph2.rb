# The record classes of API version 2 game data, and the music and sound classes that play
# themselves.
#
# The data files are Marshal dumps of these classes: Marshal restores an object by its class path
# and its instance variable names, and writes the variables in the order the constructor sets
# them. So the class paths, the superclasses, the attribute names and the order of assignments in
# each constructor (a subclass's own after its superclass's) are the file format, and must not
# change.
module Saga
  class Map
    attr_accessor :width, :height, :scroll_type, :autoplay_bgm, :bgm, :autoplay_bgs, :bgs,
                  :disable_dashing, :encounter_list, :encounter_step, :parallax_name,
                  :parallax_loop_x, :parallax_loop_y, :parallax_sx, :parallax_sy, :parallax_show,
                  :data, :events

    def initialize(width, height)
      @width = width
      @height = height
      @scroll_type = 0
      @autoplay_bgm = false
      @bgm = Saga::AudioFile.new
      @autoplay_bgs = false
      @bgs = Saga::AudioFile.new('', 80)
      @disable_dashing = false
      @encounter_list = []
      @encounter_step = 30
      @parallax_name = ''
      @parallax_loop_x = false
      @parallax_loop_y = false
      @parallax_sx = 0
      @parallax_sy = 0
      @parallax_show = false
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

  class Area
    attr_accessor :id, :name, :map_id, :rect, :encounter_list, :order

    def initialize
      @id = 0
      @name = ''
      @map_id = 0
      @rect = Rect.new(0, 0, 0, 0)
      @encounter_list = []
      @order = 0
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
                    :walk_anime, :step_anime, :direction_fix, :through, :priority_type, :trigger,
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
        @priority_type = 0
        @trigger = 0
        @list = [Saga::EventCommand.new]
      end

      class Condition
        attr_accessor :switch1_valid, :switch2_valid, :variable_valid, :self_switch_valid,
                      :item_valid, :actor_valid, :switch1_id, :switch2_id, :variable_id,
                      :variable_value, :self_switch_ch, :item_id, :actor_id

        def initialize
          @switch1_valid = false
          @switch2_valid = false
          @variable_valid = false
          @self_switch_valid = false
          @item_valid = false
          @actor_valid = false
          @switch1_id = 1
          @switch2_id = 1
          @variable_id = 1
          @variable_value = 0
          @self_switch_ch = 'A'
          @item_id = 1
          @actor_id = 1
        end
      end

      class Graphic
        attr_accessor :tile_id, :character_name, :character_index, :direction, :pattern

        def initialize
          @tile_id = 0
          @character_name = ''
          @character_index = 0
          @direction = 2
          @pattern = 0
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
    attr_accessor :repeat, :skippable, :wait, :list

    def initialize
      @repeat = true
      @skippable = false
      @wait = false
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
    attr_accessor :id, :name, :class_id, :initial_level, :exp_basis, :exp_inflation,
                  :character_name, :character_index, :face_name, :face_index, :parameters,
                  :weapon_id, :armor1_id, :armor2_id, :armor3_id, :armor4_id, :two_swords_style,
                  :fix_equipment, :auto_battle, :super_guard, :pharmacology, :critical_bonus

    def initialize
      @id = 0
      @name = ''
      @class_id = 1
      @initial_level = 1
      @exp_basis = 25
      @exp_inflation = 35
      @character_name = ''
      @character_index = 0
      @face_name = ''
      @face_index = 0
      @parameters = Table.new(6, 100)
      (1..99).each do |i|
        @parameters[0, i] = 400 + i * 50
        @parameters[1, i] = 80 + i * 10
        @parameters[2, i] = 15 + i * 5 / 4
        @parameters[3, i] = 15 + i * 5 / 4
        @parameters[4, i] = 20 + i * 5 / 2
        @parameters[5, i] = 20 + i * 5 / 2
      end
      @weapon_id = 0
      @armor1_id = 0
      @armor2_id = 0
      @armor3_id = 0
      @armor4_id = 0
      @two_swords_style = false
      @fix_equipment = false
      @auto_battle = false
      @super_guard = false
      @pharmacology = false
      @critical_bonus = false
    end
  end

  class Class
    attr_accessor :id, :name, :position, :weapon_set, :armor_set, :element_ranks, :state_ranks,
                  :learnings, :skill_name_valid, :skill_name

    def initialize
      @id = 0
      @name = ''
      @position = 0
      @weapon_set = []
      @armor_set = []
      @element_ranks = Table.new(1)
      @state_ranks = Table.new(1)
      @learnings = []
      @skill_name_valid = false
      @skill_name = ''
    end

    class Learning
      attr_accessor :level, :skill_id

      def initialize
        @level = 1
        @skill_id = 1
      end
    end
  end

  class BaseItem
    attr_accessor :id, :name, :icon_index, :description, :note

    def initialize
      @id = 0
      @name = ''
      @icon_index = 0
      @description = ''
      @note = ''
    end
  end

  class UsableItem < Saga::BaseItem
    attr_accessor :scope, :occasion, :speed, :animation_id, :common_event_id, :base_damage,
                  :variance, :atk_f, :spi_f, :physical_attack, :damage_to_mp, :absorb_damage,
                  :ignore_defense, :element_set, :plus_state_set, :minus_state_set

    def initialize
      super
      @scope = 0
      @occasion = 0
      @speed = 0
      @animation_id = 0
      @common_event_id = 0
      @base_damage = 0
      @variance = 20
      @atk_f = 0
      @spi_f = 0
      @physical_attack = false
      @damage_to_mp = false
      @absorb_damage = false
      @ignore_defense = false
      @element_set = []
      @plus_state_set = []
      @minus_state_set = []
    end

    def for_opponent?
      [1, 2, 3, 4, 5, 6].include?(@scope)
    end

    def for_friend?
      [7, 8, 9, 10, 11].include?(@scope)
    end

    def for_dead_friend?
      [9, 10].include?(@scope)
    end

    def for_user?
      @scope == 11
    end

    def for_one?
      [1, 3, 4, 7, 9, 11].include?(@scope)
    end

    def for_two?
      @scope == 5
    end

    def for_three?
      @scope == 6
    end

    def for_random?
      [4, 5, 6].include?(@scope)
    end

    def for_all?
      [2, 8, 10].include?(@scope)
    end

    def dual?
      @scope == 3
    end

    def need_selection?
      [1, 3, 7, 9].include?(@scope)
    end

    def battle_ok?
      [0, 1].include?(@occasion)
    end

    def menu_ok?
      [0, 2].include?(@occasion)
    end
  end

  class Skill < Saga::UsableItem
    attr_accessor :mp_cost, :hit, :message1, :message2

    def initialize
      super
      @scope = 1
      @mp_cost = 0
      @hit = 100
      @message1 = ''
      @message2 = ''
    end
  end

  class Item < Saga::UsableItem
    attr_accessor :price, :consumable, :hp_recovery_rate, :hp_recovery, :mp_recovery_rate,
                  :mp_recovery, :parameter_type, :parameter_points

    def initialize
      super
      @scope = 7
      @price = 0
      @consumable = true
      @hp_recovery_rate = 0
      @hp_recovery = 0
      @mp_recovery_rate = 0
      @mp_recovery = 0
      @parameter_type = 0
      @parameter_points = 0
    end
  end

  class Weapon < Saga::BaseItem
    attr_accessor :animation_id, :price, :hit, :atk, :def, :spi, :agi, :two_handed, :fast_attack,
                  :dual_attack, :critical_bonus, :element_set, :state_set

    def initialize
      super
      @animation_id = 0
      @price = 0
      @hit = 95
      @atk = 0
      @def = 0
      @spi = 0
      @agi = 0
      @two_handed = false
      @fast_attack = false
      @dual_attack = false
      @critical_bonus = false
      @element_set = []
      @state_set = []
    end
  end

  class Armor < Saga::BaseItem
    attr_accessor :kind, :price, :eva, :atk, :def, :spi, :agi, :prevent_critical, :half_mp_cost,
                  :double_exp_gain, :auto_hp_recover, :element_set, :state_set

    def initialize
      super
      @kind = 0
      @price = 0
      @eva = 0
      @atk = 0
      @def = 0
      @spi = 0
      @agi = 0
      @prevent_critical = false
      @half_mp_cost = false
      @double_exp_gain = false
      @auto_hp_recover = false
      @element_set = []
      @state_set = []
    end
  end

  class Enemy
    attr_accessor :id, :name, :battler_name, :battler_hue, :maxhp, :maxmp, :atk, :def, :spi, :agi,
                  :hit, :eva, :exp, :gold, :drop_item1, :drop_item2, :levitate, :has_critical,
                  :element_ranks, :state_ranks, :actions, :note

    def initialize
      @id = 0
      @name = ''
      @battler_name = ''
      @battler_hue = 0
      @maxhp = 10
      @maxmp = 10
      @atk = 10
      @def = 10
      @spi = 10
      @agi = 10
      @hit = 95
      @eva = 5
      @exp = 0
      @gold = 0
      @drop_item1 = Saga::Enemy::DropItem.new
      @drop_item2 = Saga::Enemy::DropItem.new
      @levitate = false
      @has_critical = false
      @element_ranks = Table.new(1)
      @state_ranks = Table.new(1)
      @actions = [Saga::Enemy::Action.new]
      @note = ''
    end

    class DropItem
      attr_accessor :kind, :item_id, :weapon_id, :armor_id, :denominator

      def initialize
        @kind = 0
        @item_id = 1
        @weapon_id = 1
        @armor_id = 1
        @denominator = 1
      end
    end

    class Action
      attr_accessor :kind, :basic, :skill_id, :condition_type, :condition_param1,
                    :condition_param2, :rating

      def initialize
        @kind = 0
        @basic = 0
        @skill_id = 1
        @condition_type = 0
        @condition_param1 = 0
        @condition_param2 = 0
        @rating = 5
      end

      def skill?
        @kind == 1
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
        attr_accessor :turn_ending, :turn_valid, :enemy_valid, :actor_valid, :switch_valid,
                      :turn_a, :turn_b, :enemy_index, :enemy_hp, :actor_id, :actor_hp, :switch_id

        def initialize
          @turn_ending = false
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
    attr_accessor :id, :name, :icon_index, :restriction, :priority, :atk_rate, :def_rate,
                  :spi_rate, :agi_rate, :nonresistance, :offset_by_opposite, :slip_damage,
                  :reduce_hit_ratio, :battle_only, :release_by_damage, :hold_turn,
                  :auto_release_prob, :message1, :message2, :message3, :message4, :element_set,
                  :state_set, :note

    def initialize
      @id = 0
      @name = ''
      @icon_index = 0
      @restriction = 0
      @priority = 5
      @atk_rate = 100
      @def_rate = 100
      @spi_rate = 100
      @agi_rate = 100
      @nonresistance = false
      @offset_by_opposite = false
      @slip_damage = false
      @reduce_hit_ratio = false
      @battle_only = true
      @release_by_damage = false
      @hold_turn = 0
      @auto_release_prob = 0
      @message1 = ''
      @message2 = ''
      @message3 = ''
      @message4 = ''
      @element_set = []
      @state_set = []
      @note = ''
    end
  end

  class Animation
    attr_accessor :id, :name, :animation1_name, :animation1_hue, :animation2_name,
                  :animation2_hue, :position, :frame_max, :frames, :timings

    def initialize
      @id = 0
      @name = ''
      @animation1_name = ''
      @animation1_hue = 0
      @animation2_name = ''
      @animation2_hue = 0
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
      attr_accessor :frame, :se, :flash_scope, :flash_color, :flash_duration

      def initialize
        @frame = 0
        @se = Saga::AudioFile.new('', 80)
        @flash_scope = 0
        @flash_color = Color.new(255, 255, 255, 255)
        @flash_duration = 5
      end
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
    attr_accessor :game_title, :version_id, :party_members, :elements, :switches, :variables,
                  :passages, :boat, :ship, :airship, :title_bgm, :battle_bgm, :battle_end_me,
                  :gameover_me, :sounds, :test_battlers, :test_troop_id, :start_map_id, :start_x,
                  :start_y, :terms, :battler_name, :battler_hue, :edit_map_id

    def initialize
      @game_title = ''
      @version_id = 0
      @party_members = [1]
      @elements = [nil, '']
      @switches = [nil, '']
      @variables = [nil, '']
      @passages = Table.new(8192)
      @boat = Saga::System::Vehicle.new
      @ship = Saga::System::Vehicle.new
      @airship = Saga::System::Vehicle.new
      @title_bgm = Saga::BGM.new
      @battle_bgm = Saga::BGM.new
      @battle_end_me = Saga::ME.new
      @gameover_me = Saga::ME.new
      @sounds = Array.new(20) { Saga::AudioFile.new }
      @test_battlers = []
      @test_troop_id = 1
      @start_map_id = 1
      @start_x = 0
      @start_y = 0
      @terms = Saga::System::Terms.new
      @battler_name = ''
      @battler_hue = 0
      @edit_map_id = 1
    end

    class Vehicle
      attr_accessor :character_name, :character_index, :bgm, :start_map_id, :start_x, :start_y

      def initialize
        @character_name = ''
        @character_index = 0
        @bgm = Saga::AudioFile.new
        @start_map_id = 0
        @start_x = 0
        @start_y = 0
      end
    end

    class Terms
      attr_accessor :level, :level_a, :hp, :hp_a, :mp, :mp_a, :atk, :def, :spi, :agi, :weapon,
                    :armor1, :armor2, :armor3, :armor4, :weapon1, :weapon2, :attack, :skill,
                    :guard, :item, :equip, :status, :save, :game_end, :fight, :escape, :new_game,
                    :continue, :shutdown, :to_title, :cancel, :gold

      def initialize
        @level = ''
        @level_a = ''
        @hp = ''
        @hp_a = ''
        @mp = ''
        @mp_a = ''
        @atk = ''
        @def = ''
        @spi = ''
        @agi = ''
        @weapon = ''
        @armor1 = ''
        @armor2 = ''
        @armor3 = ''
        @armor4 = ''
        @weapon1 = ''
        @weapon2 = ''
        @attack = ''
        @skill = ''
        @guard = ''
        @item = ''
        @equip = ''
        @status = ''
        @save = ''
        @game_end = ''
        @fight = ''
        @escape = ''
        @new_game = ''
        @continue = ''
        @shutdown = ''
        @to_title = ''
        @cancel = ''
        @gold = ''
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

  # The music classes play through Audio; where it is missing (audio disabled) they only keep
  # their records.
  # BGM and BGS: the last one played is kept (the very object), a stop or fade forgets it.
  { BGM: ['bgm', 'Audio/BGM/'], BGS: ['bgs', 'Audio/BGS/'] }.each do |name, (channel, folder)|
    klass = ::Class.new(Saga::AudioFile)
    const_set(name, klass)
    klass.class_variable_set(:@@last, klass.new)
    klass.define_method(:play) do
      if @name.empty?
        Audio.public_send("#{channel}_stop") if defined?(::Audio)
        klass.class_variable_set(:@@last, klass.new)
      else
        Audio.public_send("#{channel}_play", folder + @name, @volume, @pitch) if defined?(::Audio)
        klass.class_variable_set(:@@last, self)
      end
    end
    klass.define_singleton_method(:stop) do
      Audio.public_send("#{channel}_stop") if defined?(::Audio)
      class_variable_set(:@@last, new)
    end
    klass.define_singleton_method(:fade) do |time|
      Audio.public_send("#{channel}_fade", time) if defined?(::Audio)
      class_variable_set(:@@last, new)
    end
    klass.define_singleton_method(:last) { class_variable_get(:@@last) }
  end

  class ME < Saga::AudioFile
    def play
      return unless defined?(::Audio)

      if @name.empty?
        Audio.me_stop
      else
        Audio.me_play('Audio/ME/' + @name, @volume, @pitch)
      end
    end

    def self.stop
      Audio.me_stop if defined?(::Audio)
    end

    def self.fade(time)
      Audio.me_fade(time) if defined?(::Audio)
    end
  end

  class SE < Saga::AudioFile
    def play
      Audio.se_play('Audio/SE/' + @name, @volume, @pitch) if !@name.empty? && defined?(::Audio)
    end

    def self.stop
      Audio.se_stop if defined?(::Audio)
    end
  end
end
