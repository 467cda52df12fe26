# The sound files the music classes below play.
write_silent_sounds(*%w[Audio/BGM/Field.wav Audio/BGM/Town.wav Audio/BGS/Wind.wav Audio/SE/Cursor.wav])

# Predicates by scope and occasion.
SCOPES = {
  for_opponent?: [1, 2, 3, 4, 5, 6], for_friend?: [7, 8, 9, 10, 11], for_dead_friend?: [9, 10],
  for_user?: [11], for_one?: [1, 3, 4, 7, 9, 11], for_two?: [5], for_three?: [6],
  for_random?: [4, 5, 6], for_all?: [2, 8, 10], dual?: [3], need_selection?: [1, 3, 7, 9]
}.freeze
item = Saga::UsableItem.new
SCOPES.each do |predicate, scopes|
  got = (0..12).select { |s| item.scope = s; item.public_send(predicate) }
  check_equal(scopes, got, predicate.to_s)
end
{ battle_ok?: [0, 1], menu_ok?: [0, 2] }.each do |predicate, occasions|
  got = (0..3).select { |o| item.occasion = o; item.public_send(predicate) }
  check_equal(occasions, got, predicate.to_s)
end
action = Saga::Enemy::Action.new
check_equal([false, true, false], [0, 1, 2].map { |k| action.kind = k; action.skill? }, 'skill?')

# The music classes: the last one played is that very object; a stop forgets it.
last = Saga::BGM.last
check_equal([Saga::BGM, '', 100, 100], [last.class, last.name, last.volume, last.pitch], 'BGM.last at first')
check_equal(Saga::BGS, Saga::BGS.last.class)
field = Saga::BGM.new('Field', 80, 90)
field.play
check(Saga::BGM.last.equal?(field), 'last is the played object')
field.volume = 50
check_equal(50, Saga::BGM.last.volume, 'later changes show')
Saga::BGM.new.play
check(!Saga::BGM.last.equal?(field) && Saga::BGM.last.name.empty?, 'an empty name stops and forgets')
wind = Saga::BGS.new('Wind')
wind.play
check(Saga::BGS.last.equal?(wind), 'BGS too')
check(Saga::BGM.last.name.empty?, 'each class keeps its own last')
Saga::BGS.fade(100)
check(!Saga::BGS.last.equal?(wind), 'a fade forgets')
Saga::BGM.new('Town').play
Saga::BGM.stop
check(Saga::BGM.last.name.empty?, 'a stop forgets')
# Without a sound system the others only do nothing (the sound tests play them for real).
check_equal(nil, Saga::SE.new('').play)
Saga::SE.new('Cursor').play
Saga::ME.new('').play
Saga::ME.stop
Saga::SE.stop
check(!Saga::ME.respond_to?(:last) && !Saga::SE.respond_to?(:fade), 'ME has no last, SE no fade')

# Data files keep the records whole.
system = Saga::System.new
system.passages[100] = 0x0F
system.title_bgm = Saga::BGM.new('Title', 70)
system.terms.gold = 'G'
save_data([system, Saga::Enemy.new, Saga::Skill.new], 'records.kqdata')
loaded = load_data('records.kqdata')
check_equal(deep_shape([system, Saga::Enemy.new, Saga::Skill.new]), deep_shape(loaded), 'through save_data')
check_equal(0x0F, loaded[0].passages[100])
check_equal(Saga::BGM, loaded[0].title_bgm.class)
