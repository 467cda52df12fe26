# The sound files the music classes below play.
write_silent_sounds(*%w[Audio/BGM/Field.wav Audio/BGS/Wind.wav])

# Formulas and predicates of version 3.
klass = Saga::Class.new
check_equal([0, 50, 5296, 2_547_133], [1, 2, 10, 99].map { |lv| klass.exp_for_level(lv) }, 'exp_for_level')
klass.exp_params = [10, 0, 0, 10]
check_equal(10, klass.exp_for_level(2), 'basis 10, no extra: 10 * 1 * 6 / 6.008')

# Damage#eval: a the user, b the target, v the variables.
damage = Saga::UsableItem::Damage.new
[
  # formula, type, result
  ['a * 2 - b', 1, 17],
  ['a * 2 - b', 3, -17],
  ['a * 2 - b', 4, -17],
  ['a * 2 - b', 5, 17],
  ['b - a', 1, 0],
  ['b - a', 3, 0],
  ['v[1] * 10', 2, 50],
  ['2.5', 1, 2.5],
  ["raise 'no'", 1, 0],
  ['1 +', 1, 0],
  ['undefined_name', 1, 0],
  ['nil', 1, 0],
  ['"text"', 1, 0],
].each do |formula, type, result|
  damage.formula = formula
  damage.type = type
  check_equal(result, damage.eval(10, 3, [0, 5]), "eval #{formula.inspect} type #{type}")
end
damage.formula = 'exit 3'
check_raises(SystemExit) { damage.eval(1, 1, []) }
damage.formula = 'raise ZEPHReset'
check_raises(ZEPHReset) { damage.eval(1, 1, []) }

{ none?: [0], to_hp?: [1, 3, 5], to_mp?: [2, 4, 6], recover?: [3, 4], drain?: [5, 6] }.each do |predicate, types|
  got = (0..7).select { |t| damage.type = t; damage.public_send(predicate) }
  check_equal(types, got, predicate.to_s)
end
check_equal([1, 1, 1, -1, -1, 1, 1], (0..6).map { |t| damage.type = t; damage.sign }, 'sign')

item = Saga::UsableItem.new
{
  for_opponent?: [1, 2, 3, 4, 5, 6], for_friend?: [7, 8, 9, 10, 11], for_dead_friend?: [9, 10],
  for_user?: [11], for_one?: [1, 3, 7, 9, 11], for_random?: [3, 4, 5, 6], for_all?: [2, 8, 10],
  need_selection?: [1, 7, 9]
}.each do |predicate, scopes|
  got = (0..12).select { |s| item.scope = s; item.public_send(predicate) }
  check_equal(scopes, got, predicate.to_s)
end
check_equal([0, 0, 0, 1, 2, 3, 4, 0, 0], (0..8).map { |s| item.scope = s; item.number_of_targets }, 'number_of_targets')
check_equal([[0, 1], [0, 2]], [:battle_ok?, :menu_ok?].map { |m| (0..3).select { |o| item.occasion = o; item.public_send(m) } })
check_equal([[0], [1], [2]], [:certain?, :physical?, :magical?].map { |m| (0..3).select { |h| item.hit_type = h; item.public_send(m) } })
check(!item.respond_to?(:for_two?) && !item.respond_to?(:dual?), 'no version 2 predicates')
it = Saga::Item.new
check_equal([2], (0..3).select { |i| it.itype_id = i; it.key_item? }, 'key_item?')
anim = Saga::Animation.new
check_equal([3], (0..3).select { |p| anim.position = p; anim.to_screen? }, 'to_screen?')
event = Saga::CommonEvent.new
check_equal([[1], [2]], [:autorun?, :parallel?].map { |m| (0..3).select { |t| event.trigger = t; event.public_send(m) } })

weapon = Saga::Weapon.new
weapon.params = [1, 2, 3, 4, 5, 6, 7, 8]
check_equal(3 + 5 + 36, weapon.performance, 'weapon performance')
armor = Saga::Armor.new
armor.params = [1, 2, 3, 4, 5, 6, 7, 8]
check_equal(4 + 6 + 36, armor.performance, 'armor performance')

# The last played music is a copy with a position of its own.
last = Saga::BGM.last
check_equal([Saga::BGM, '', 100, 100], [last.class, last.name, last.volume, last.pitch], 'BGM.last at first')
field = Saga::BGM.new('Field', 80, 90)
field.play(0)
copy = Saga::BGM.last
check(!copy.equal?(field) && copy.name == 'Field' && copy.volume == 80, 'last is a copy of the played BGM')
field.volume = 20
field.name = 'Changed'
check_equal(['Field', 80], [Saga::BGM.last.name, Saga::BGM.last.volume], 'later changes stay out')
if defined?(Audio)
  # Runs once the sound system exists: the position follows the channel.
  check_equal(Audio.bgm_pos, Saga::BGM.last.pos, 'pos follows Audio.bgm_pos')
end
Saga::BGM.new.play
check(Saga::BGM.last.name.empty?, 'an empty name stops and forgets')
wind = Saga::BGS.new('Wind')
wind.pos = 4
wind.replay
check(!Saga::BGS.last.equal?(wind) && Saga::BGS.last.name == 'Wind', 'BGS replay plays a copy')
Saga::BGS.stop
check(Saga::BGS.last.name.empty?, 'a stop forgets')
Saga::SE.new('').play
Saga::ME.new('').play

# Data files keep the records whole, features and damage included.
skill = Saga::Skill.new
skill.damage.formula = 'a.atk * 4 - b.def * 2'
skill.effects << Saga::UsableItem::Effect.new(21, 2, 1.0, 0)
klass.learnings << Saga::Class::Learning.new
save_data([skill, klass, Saga::Enemy.new, Saga::System.new], 'records.kqdata')
loaded = load_data('records.kqdata')
check_equal(deep_shape([skill, klass, Saga::Enemy.new, Saga::System.new]), deep_shape(loaded), 'through save_data')
check_equal('a.atk * 4 - b.def * 2', loaded[0].damage.formula)
