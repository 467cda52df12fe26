# A reset stops every sound: the music of the run before is not heard in the next.
$runs = ($runs || 0) + 1
if $runs == 1
  Audio.bgm_play('Audio/BGM/theme')
  Audio.bgs_play('Audio/BGS/rain')
  Audio.me_play('Audio/ME/fanfare')
  Audio.se_play('Audio/SE/blip')
  60.times { Graphics.update }
  check(Audio.bgs_pos > 0.0, 'the background sound plays before the reset')
  raise ZEPHReset
end

check_equal(0.0, Audio.bgm_pos, 'bgm after the reset')
check_equal(0.0, Audio.bgs_pos, 'bgs after the reset')
Audio.bgm_play('Audio/BGM/theme')
30.times { Graphics.update }
check(Audio.bgm_pos > 0.0, 'music plays again after the reset')
finish_test
