# The options: the music and sound volumes (Left and Right change the chosen one by ten), and the
# keys of the confirm and cancel buttons. The player changes the keys in the runtime's own
# key-binding window, which F1 opens at any time.
class DemoOptionsScene
  VOLUMES = %i[music sound].freeze

  def initialize
    @menu = DemoCommandWindow.new('options', 112, 70, 320, labels)
    @help = Demo.window(112, 190, 320, 4)
    c = @help.contents
    c.font.size = 16
    lines = ['Left and Right change the chosen volume.',
             "Confirm: #{key_names(Input::C)}",
             "Cancel: #{key_names(Input::B)}",
             'F1 opens the key-binding window.']
    lines.each_with_index { |l, i| c.draw_text(6, i * 24, c.width - 12, 24, l) }
    Demo.log('scene options')
  end

  def update
    case @menu.update
    when 'Back', :cancel
      dispose
      return DemoTitleScene.new
    end
    change(10) if Input.repeat?(Input::RIGHT)
    change(-10) if Input.repeat?(Input::LEFT)
    self
  end

  private

  def labels
    ["Music volume: #{Demo.options[:music]}", "Sound volume: #{Demo.options[:sound]}", 'Back']
  end

  def key_names(button)
    Input.get_keys_from_flag(button).map { |k| Input.get_key_name(k) }.join(', ')
  end

  def change(by)
    which = VOLUMES[@menu.index]
    return unless which

    Demo.options[which] = (Demo.options[which] + by).clamp(0, 100)
    @menu.relabel(labels)
    # The same music at another volume only changes its gain; it does not start again.
    which == :music ? Demo.play_music : Demo.cursor_sound
    Demo.log("options #{which} volume #{Demo.options[which]}")
  end

  def dispose
    @menu.dispose
    @help.contents.dispose
    @help.dispose
  end
end
