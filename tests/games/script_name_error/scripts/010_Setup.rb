# Runs first: the error below must name the script it happens in, not this one.
$setup_done = true
# Scripts run at the top level: a top-level method is visible inside classes.
def top_level_helper; 5; end
class Scene_Probe; def self.value; top_level_helper; end; end
check_equal(5, Scene_Probe.value, 'top-level method from a class')
