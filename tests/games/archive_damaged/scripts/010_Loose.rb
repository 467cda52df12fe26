# The game's archive has a damaged end: its last entry runs past the end of the file. The archive
# still opens, the intact entry is served, and reading the entry cut short raises instead of
# handing out the part that is there.
note = load_data('Data/Note.kwdata')
check_equal('intact', note)
puts "Intact entry: #{note}"
cut = check_raises(IOError) { load_data('Data/Zcut.kwdata') }
check(cut.message.start_with?('Data/Zcut.kwdata is cut short'), cut.message)
puts 'Loose scripts ran'
finish_test
