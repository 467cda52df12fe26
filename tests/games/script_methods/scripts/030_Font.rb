# Font: the class-wide flags reach new fonts; a font's own flags and outline colour read back.
flags = %i[italic outline shadow pixel]
check_readback(flags.map { |f| [Font, :"default_#{f}", !Font.send(:"default_#{f}"), !Font.send(:"default_#{f}")] })
made = Font.new
check_equal(flags.map { |f| Font.send(:"default_#{f}") }, flags.map { |f| made.send(f) }, 'a new font takes the defaults')
flags.each { |f| Font.send(:"default_#{f}=", !Font.send(:"default_#{f}")) }

font = Font.new
check_readback(%i[pixel outline shadow].map { |f| [font, f, !font.send(f), !font.send(f)] })
outline = Color.new(10, 20, 30, 40)
check_readback([[font, :out_color, outline, outline]])
check(!font.out_color.equal?(outline), 'the font keeps its own colour object')
