# A list of commands in a window: Up and Down move the cursor one entry a press (and repeat
# while held), the confirm key picks the entry, the cancel key backs out. The scene reads the
# result of `update` once a frame, after the main loop's Input.update.
class DemoCommandWindow
  LINE_HEIGHT = 24

  attr_reader :index

  # `name` tags the log lines ("title cursor 1 (Continue)").
  def initialize(name, x, y, width, entries)
    @name = name
    @entries = entries
    @enabled = Array.new(entries.size, true)
    @window = Demo.window(x, y, width, entries.size)
    @index = 0
    refresh
  end

  def enable(i, on)
    @enabled[i] = on
    refresh
  end

  def relabel(entries)
    @entries = entries
    refresh
  end

  def entry = @entries[@index]
  def window = @window

  def visible=(on)
    @window.visible = on
    @window.active = on
  end

  # nil while nothing is chosen; :cancel for the cancel key; else the chosen entry, or :disabled
  # for an entry that cannot be chosen now.
  def update
    @window.update
    return nil unless @window.active

    if Input.repeat?(Input::DOWN)
      select((@index + 1) % @entries.size)
    elsif Input.repeat?(Input::UP)
      select((@index - 1) % @entries.size)
    elsif Input.trigger?(Input::C)
      return choose
    elsif Input.trigger?(Input::B)
      Demo.cursor_sound
      return :cancel
    end
    nil
  end

  def dispose
    @window.contents.dispose
    @window.dispose
  end

  private

  def choose
    if @enabled[@index]
      Demo.ok_sound
      entry
    else
      Demo.buzzer_sound
      :disabled
    end
  end

  def select(i)
    @index = i
    Demo.cursor_sound
    Demo.log("#{@name} cursor #{i} (#{entry})")
    move_cursor
  end

  def move_cursor
    @window.cursor_rect = Rect.new(0, @index * LINE_HEIGHT, @window.contents.width, LINE_HEIGHT)
  end

  def refresh
    c = @window.contents
    c.clear
    @entries.each_with_index do |e, i|
      c.font.color = @enabled[i] ? Color.new(255, 255, 255) : Color.new(255, 255, 255, 110)
      c.draw_text(6, i * LINE_HEIGHT, c.width - 12, LINE_HEIGHT, e)
    end
    move_cursor
  end
end
